# Debian i386 (i686), cross-built from this machine (see debian-cross.cmake).
set(triple i686-linux-gnu)
set(multiarch i386-linux-gnu)   # where Debian keeps its libraries: /usr/lib/i386-linux-gnu
set(processor i686)
set(qemu qemu-i386)
set(TICTACTOE_DEB_ARCH i386)   # the package's architecture, in Debian's name
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
