// Standard output through the C runtime. A failed write sets the stream's
// error flag; its error number is only known right then, so it is kept.
#include "console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace {

int first_failure = 0;

void note_failure() {
    if (!first_failure && std::ferror(stdout)) first_failure = errno ? errno : EIO;
}

}  // namespace

int console_print(const char* format, ...) {
    // A write error sets errno; an earlier, unrelated value must not pass for it.
    int saved = errno;
    errno = 0;
    std::va_list arguments;
    va_start(arguments, format);
    int printed = std::vprintf(format, arguments);
    va_end(arguments);
    note_failure();
    errno = saved;
    return printed;
}

int console_failure() {
    int saved = errno;
    errno = 0;
    if (std::fflush(stdout) != 0 && !first_failure) first_failure = errno ? errno : EIO;
    note_failure();
    errno = saved;
    return first_failure;
}
