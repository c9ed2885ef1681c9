# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with Debian's MinGW-w64 (package mingw-w64), run under Wine.
#
# The win32 thread-model compilers are used so that nothing links winpthread; the C++ and GCC
# runtimes are linked statically, so the DLL and the test programs need only system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(WINTEXT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${WINTEXT_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${WINTEXT_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${WINTEXT_MINGW_TRIPLE}-windres)
# Lets the build find the prefixed binutils (objdump, nm, c++filt) for its checks.
set(CMAKE_C_COMPILER_TARGET ${WINTEXT_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${WINTEXT_MINGW_TRIPLE})

# Libraries, headers and package configurations come from the target's roots only; programs
# (python, the binutils) from the host. Keeps the host's GTest configuration out. A project that
# uses an installed wintext.dll adds its prefix as a root and as a prefix:
#   -DCMAKE_FIND_ROOT_PATH=<prefix> -DCMAKE_PREFIX_PATH=<prefix>
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${WINTEXT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Test programs run under Wine, in the prefix that the test run prepares and records in the build
# folder (see cmake/wine.sh and the wine_prefix fixture of tests/CMakeLists.txt).
get_filename_component(WINTEXT_WINE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../wine.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINTEXT_WINE_SCRIPT} run ${CMAKE_BINARY_DIR}/wine-prefix.txt)
