// Peak resident memory of a command, without GNU time: runs it, waits for
// it, and prints the largest resident set of the finished child in KiB
// (getrusage RUSAGE_CHILDREN); with --user-seconds, the user time of the
// child and of the children it waited for, in seconds. The command's own
// output goes to /dev/null. Fails, with a message, when the command cannot
// run or does not exit 0.
//
//   peak_memory [--user-seconds] COMMAND [ARGUMENT...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    bool user_seconds = argc > 1 && std::strcmp(argv[1], "--user-seconds") == 0;
    if (user_seconds) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: peak_memory [--user-seconds] COMMAND [ARGUMENT...]\n");
        return 2;
    }
    pid_t child = fork();
    if (child < 0) {
        std::perror("peak_memory: fork");
        return 1;
    }
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 1);
        execvp(argv[1], argv + 1);
        std::perror("peak_memory: exec");
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        std::perror("peak_memory: waitpid");
        return 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "peak_memory: %s did not exit 0 (status %d)\n", argv[1], status);
        return 1;
    }
    struct rusage usage;
    if (getrusage(RUSAGE_CHILDREN, &usage) != 0 || usage.ru_maxrss <= 0) {
        std::fprintf(stderr, "peak_memory: no resource usage of %s\n", argv[1]);
        return 1;
    }
    if (user_seconds)
        std::printf("%.3f\n", double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6);
    else std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}
