# Cross build for 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu; the
# result runs under qemu-user with: qemu-aarch64 -L /usr/aarch64-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
