# Cross-builds the Windows programs on Linux with Debian's mingw-w64 (GCC 12,
# the -posix variant, whose std::thread the stream road uses):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# The static zlib and libtiff scripts/build-windows-deps.sh cross-builds
# (-DQUORVEL_WINDOWS_DEPS=build-windows-deps/prefix), then the compiler's own.
set(CMAKE_FIND_ROOT_PATH ${QUORVEL_WINDOWS_DEPS} /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Under Wine, the tests and the programs they start.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
