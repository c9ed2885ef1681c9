# SPDX-License-Identifier: MIT
list(APPEND WINTEXT_SOURCES
  path/path.cpp
  path/truncate.cpp
  path/operations.cpp
  path/compare.cpp
  path/upper_table.cpp
)
# The ordinal comparison ignoring case: the system's on Windows, the generated table elsewhere.
if(WIN32)
  list(APPEND WINTEXT_SOURCES platform/win32_ordinal.cpp)
else()
  list(APPEND WINTEXT_SOURCES platform/standin_ordinal.cpp)
endif()
