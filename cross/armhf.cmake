# 32-bit ARM with hardware floating point (Debian armhf: ARMv7, a 32-bit system on any Raspberry
# Pi from the 2 on). Its preset (cross-armhf) adds -Wno-psabi: GCC notes of some arguments (the
# tests' matcher lists) that their passing changed in GCC 7.1, which matters only when code built
# by an older compiler is linked in.
set(SUITE_CROSS_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static)
set(SUITE_DEBIAN_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
