# SPDX-License-Identifier: MIT
# Cross build for 64-bit IBM Z Linux (big-endian, char unsigned) with Debian's
# g++-s390x-linux-gnu, tests run under qemu-s390x-static (package qemu-user-static).
set(WINTEXT_LINUX_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(WINTEXT_QEMU_NAME qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
