# SPDX-License-Identifier: MIT
# What the Linux cross toolchain files share; not a toolchain file itself. The including file sets
# WINTEXT_LINUX_TRIPLE (the Debian cross compilers' prefix), CMAKE_SYSTEM_PROCESSOR and
# WINTEXT_QEMU_NAME (qemu's name for the machine) first.
#
# The compilers are Debian's g++-<triple> and gcc-<triple>; the target's C and C++ libraries are
# in /usr/<triple>. Test programs run under qemu-user (package qemu-user-static) through
# CMAKE_CROSSCOMPILING_EMULATOR, which is told where those libraries are: nothing on the host is
# registered or changed (no binfmt entry), and the test programs start their death-test children
# through the same emulator (tests/support/test_main.cpp).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${WINTEXT_LINUX_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${WINTEXT_LINUX_TRIPLE}-g++)
# Lets the build find the prefixed binutils (objdump, nm, c++filt) for its checks.
set(CMAKE_C_COMPILER_TARGET ${WINTEXT_LINUX_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${WINTEXT_LINUX_TRIPLE})

# Libraries, headers and package configurations from the target's root only (the host's GTest,
# ICU and {fmt} are for the host); programs (python, the binutils, qemu) from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${WINTEXT_LINUX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# An absolute path: a death test's child is started with execv, which searches no PATH.
find_program(WINTEXT_QEMU NAMES ${WINTEXT_QEMU_NAME}-static ${WINTEXT_QEMU_NAME})
if(NOT WINTEXT_QEMU)
  set(WINTEXT_QEMU ${WINTEXT_QEMU_NAME}-static)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINTEXT_QEMU} -L /usr/${WINTEXT_LINUX_TRIPLE})
