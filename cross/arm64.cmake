# 64-bit ARM (Debian arm64: a Raspberry Pi 3, 4 or 5 with a 64-bit system).
set(SUITE_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
set(SUITE_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
