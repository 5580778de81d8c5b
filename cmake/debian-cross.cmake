# The body of the cross toolchains for Debian's g++-<processor>-linux-gnu:
# set CMAKE_SYSTEM_PROCESSOR, then include this file.
set(CMAKE_SYSTEM_NAME Linux)
set(COILCALC_TARGET_ROOT /usr/${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
set(CMAKE_C_COMPILER ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu-g++)
# The cross toolchain's C library, and Debian's own packages of the target's
# architecture where some are installed (dpkg --add-architecture: their
# headers in /usr/include, their libraries in /usr/lib/<triple>), as MPFR
# for the tests can be.
set(CMAKE_FIND_ROOT_PATH ${COILCALC_TARGET_ROOT} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The tests run under qemu-user, with the target's C library from the cross
# toolchain's folder.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR} -L ${COILCALC_TARGET_ROOT})
