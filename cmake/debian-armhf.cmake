# Debian armhf (arm), cross-built from this machine (see debian-cross.cmake).
set(triple arm-linux-gnueabihf)
set(multiarch arm-linux-gnueabihf)   # where Debian keeps its libraries: /usr/lib/arm-linux-gnueabihf
set(processor arm)
set(qemu qemu-arm)
set(TICTACTOE_DEB_ARCH armhf)   # the package's architecture, in Debian's name
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
