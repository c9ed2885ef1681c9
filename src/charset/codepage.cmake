# SPDX-License-Identifier: MIT
# Code-page case tables and comparison, ANSI code page conversion, and the platform services they
# call: the system's on Windows, the generated stand-ins elsewhere.
list(APPEND WINTEXT_SOURCES
  charset/codepage.cpp
  charset/ascii_fold_compare_avx2.cpp
  charset/ansi.cpp
)
# The AVX2 comparison loop is compiled for AVX2 (and chosen only where the CPU has it); the rest
# of the library stays at the baseline.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND
   CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set_source_files_properties(charset/ascii_fold_compare_avx2.cpp PROPERTIES COMPILE_OPTIONS -mavx2)
endif()
if(WIN32)
  list(APPEND WINTEXT_SOURCES platform/win32_codepage.cpp)
else()
  list(APPEND WINTEXT_SOURCES platform/standin_codepage.cpp)
endif()
