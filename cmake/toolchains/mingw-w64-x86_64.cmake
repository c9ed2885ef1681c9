# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with Debian's MinGW-w64 GCC (package mingw-w64), run under Wine.
#
# The win32 thread-model compilers are used so that nothing links winpthread.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WINTEXT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${WINTEXT_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${WINTEXT_MINGW_TRIPLE}-g++-win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
