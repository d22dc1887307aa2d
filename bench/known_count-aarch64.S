// A program for arm64 whose instruction count is known, to hold the
// counting plugin to: one instruction, a loop of two run 50,000 times, and
// three that exit, 100,004 in all. It needs no libc: link it with
// -nostdlib -static.
    .global _start
_start:
    mov x1, #50000
1:  subs x1, x1, #1
    b.ne 1b
    mov x0, #0
    mov x8, #93  // exit
    svc #0
