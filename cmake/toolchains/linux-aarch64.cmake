# SPDX-License-Identifier: MIT
# Cross build for 64-bit Arm Linux (char is unsigned there) with Debian's g++-aarch64-linux-gnu,
# tests run under qemu-aarch64-static (package qemu-user-static).
set(WINTEXT_LINUX_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(WINTEXT_QEMU_NAME qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
