# Cross-building for another Debian architecture with Debian's cross compilers
# (crossbuild-essential-ARCH) against that architecture's multiarch -dev packages,
# installed beside this machine's own (scripts/install-deps.sh cross-ARCH). Included
# by the toolchain file of each architecture, which sets `triple` (the compilers'
# prefix), `multiarch` (Debian's folder name for the architecture's libraries, which
# differs from the triple for i386), `processor` and `qemu`.
# Programs built here run through qemu-user: CMake puts it in front of the tests it
# starts, and the tests that start the game themselves are handed a wrapper that does
# the same (cmake/emulated_program.cmake), so no binfmt handler is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_LIBRARY_ARCHITECTURE ${multiarch})

set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
# The package is stripped by the cross binutils' strip, which knows the target's ELF.
find_program(CMAKE_STRIP ${triple}-strip REQUIRED)

# The libraries of that architecture are found in this machine's multiarch folders
# (/usr/lib/${multiarch}), as CMAKE_LIBRARY_ARCHITECTURE says; pkg-config reads that
# architecture's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${multiarch}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

find_program(TICTACTOE_QEMU ${qemu})
if(TICTACTOE_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TICTACTOE_QEMU})
endif()
