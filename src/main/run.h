// Run control: the command line, the run sequence and the exit status.
#ifndef STALVIK_RUN_H
#define STALVIK_RUN_H

// The built-in log file specification.
extern const char BUILT_IN_FILE_SPEC[];
// The file specification buffer, rewritten in place by the resolver.
extern char file_spec[1024];

// Runs stalvik over `argv`; returns the exit status.
int run_main(int argc, char** argv);

// Prints the usage screen.
void print_usage();

// Returns 0 after reading the options of `argv` into date_filter, or 1 at
// the first argument that is not one (date_filter is then undefined).
int read_options(int argc, char** argv);

#endif
