# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with clang and lld (packages clang, lld) over Debian's MinGW-w64
# headers, libraries and GCC runtime (package mingw-w64), run under Wine.
#
# clang finds the MinGW-w64 headers and libraries through the sysroot. The C++ library is the
# GCC runtime's libstdc++, from the win32 thread-model GCC (so that nothing links winpthread):
# its headers, and its folder for the start files and libraries.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WINTEXT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_SYSROOT /usr/${WINTEXT_MINGW_TRIPLE})

execute_process(COMMAND ${WINTEXT_MINGW_TRIPLE}-gcc-win32 -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS "${libgcc}")
  message(FATAL_ERROR "${WINTEXT_MINGW_TRIPLE}-gcc-win32 not found: install mingw-w64")
endif()
get_filename_component(gcc_runtime "${libgcc}" DIRECTORY)
set(cxx_headers ${gcc_runtime}/include/c++)
set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${cxx_headers} -isystem ${cxx_headers}/${WINTEXT_MINGW_TRIPLE} -isystem ${cxx_headers}/backward")
set(link_flags "-fuse-ld=lld -B${gcc_runtime} -L${gcc_runtime}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${link_flags}")
# clang 14 ignores -static-libstdc++ for MinGW targets: -static links every library from its
# archive instead (the system DLLs' import libraries are archives too).
set(WINTEXT_MINGW_STATIC_RUNTIME -static)
# The binary tools that the build's checks read the DLL with (they read GNU objdump's output);
# CMake finds the LLVM ones for the rest.
foreach(tool nm objdump)
  string(TOUPPER ${tool} name)
  set(CMAKE_${name} /usr/bin/${WINTEXT_MINGW_TRIPLE}-${tool})
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
