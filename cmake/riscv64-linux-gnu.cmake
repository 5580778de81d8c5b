# Cross build for 64-bit RISC-V Linux with Debian's g++-riscv64-linux-gnu; the
# result runs under qemu-user with: qemu-riscv64 -L /usr/riscv64-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
