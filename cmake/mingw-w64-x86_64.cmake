# Cross-building for 64-bit Windows with Debian's mingw-w64, the posix flavour of its
# compilers (std::thread and std::mutex need it). Libraries are looked for only in the
# mingw-w64 sysroot and in the folders TICTACTOE_WINDOWS_DEPS lists (the ones
# scripts/build-windows.sh builds), never among this machine's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(TICTACTOE_WINDOWS_DEPS "" CACHE STRING "Install folders of libraries built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${TICTACTOE_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The program is one .exe that needs no DLL beyond Windows' own: the static zlib, not
# the import library of its DLL (which the platform's suffixes would find first).
set(ZLIB_USE_STATIC_LIBS ON)
