// Console output: the C runtime's formatted printing to standard output,
// remembering the first failure, so that a run whose output was lost does
// not end as if it had been delivered.
#ifndef STALVIK_CONSOLE_H
#define STALVIK_CONSOLE_H

// Prints as printf does; returns what printf returns.
int console_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Returns the C runtime error number of the first failed write to standard
// output, after delivering what is still buffered; 0 when all went out.
int console_failure();

#endif
