# Debian arm64 (aarch64), cross-built from this machine (see debian-cross.cmake).
set(triple aarch64-linux-gnu)
set(multiarch aarch64-linux-gnu)   # where Debian keeps its libraries: /usr/lib/aarch64-linux-gnu
set(processor aarch64)
set(qemu qemu-aarch64)
set(TICTACTOE_DEB_ARCH arm64)   # the package's architecture, in Debian's name
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
