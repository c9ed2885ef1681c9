# SPDX-License-Identifier: MIT
# Cross build for 32-bit Windows with Debian's MinGW-w64 GCC (package mingw-w64), run under Wine
# (32-bit programs need the wine32:i386 package).
#
# The win32 thread-model compilers are used so that nothing links winpthread.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(WINTEXT_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${WINTEXT_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${WINTEXT_MINGW_TRIPLE}-g++-win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
