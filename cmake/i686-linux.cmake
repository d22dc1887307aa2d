# Cross build of the native (POSIX) program for 32-bit x86 Linux with
# Debian's g++-i686-linux-gnu, for any processor from the i686 on, as the
# 32-bit Windows build is; run under qemu-i386 with the processor models
# of tests/processors. Large-file support, without which a folder search
# on a file system of 64-bit inode numbers fails with EOVERFLOW.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_C_FLAGS_INIT "-march=i686 -D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-march=i686 -D_FILE_OFFSET_BITS=64")
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
