# SPDX-License-Identifier: MIT
# What the MinGW-w64 toolchain files share; not a toolchain file itself. The including file sets
# WINTEXT_MINGW_TRIPLE, CMAKE_SYSTEM_PROCESSOR and the compilers first.
#
# The C++ and GCC runtimes are linked statically (WINTEXT_MINGW_STATIC_RUNTIME: the flags that
# do it), so the DLL and the test programs need only system DLLs.
set(CMAKE_SYSTEM_NAME Windows)

# Lets the build find the prefixed binutils (objdump, nm, c++filt) for its checks.
set(CMAKE_C_COMPILER_TARGET ${WINTEXT_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${WINTEXT_MINGW_TRIPLE})
set(CMAKE_RC_COMPILER ${WINTEXT_MINGW_TRIPLE}-windres)

# Libraries, headers and package configurations come from the target's roots only; programs
# (python, the binutils) from the host. Keeps the host's GTest configuration out. A project that
# uses an installed wintext.dll adds its prefix as a root and as a prefix:
#   -DCMAKE_FIND_ROOT_PATH=<prefix> -DCMAKE_PREFIX_PATH=<prefix>
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${WINTEXT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT DEFINED WINTEXT_MINGW_STATIC_RUNTIME)
  set(WINTEXT_MINGW_STATIC_RUNTIME "-static-libgcc -static-libstdc++")
endif()
foreach(kind EXE SHARED MODULE)
  string(STRIP "${CMAKE_${kind}_LINKER_FLAGS_INIT} ${WINTEXT_MINGW_STATIC_RUNTIME}"
         CMAKE_${kind}_LINKER_FLAGS_INIT)
endforeach()

# Test programs run under Wine, in the prefix that the test run prepares and records in the build
# folder (see cmake/wine.sh and the wine_prefix fixture of tests/CMakeLists.txt). A 64-bit prefix
# runs 32-bit programs too.
get_filename_component(WINTEXT_WINE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../wine.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINTEXT_WINE_SCRIPT} run ${CMAKE_BINARY_DIR}/wine-prefix.txt)
