# SPDX-License-Identifier: MIT
# Code-page case tables and comparison, ANSI code page conversion, and the platform services they
# call: the system's on Windows, the generated stand-ins elsewhere.
list(APPEND WINTEXT_SOURCES
  charset/codepage.cpp
  charset/ansi.cpp
)
if(WIN32)
  list(APPEND WINTEXT_SOURCES platform/win32_codepage.cpp)
else()
  list(APPEND WINTEXT_SOURCES platform/standin_codepage.cpp)
endif()
