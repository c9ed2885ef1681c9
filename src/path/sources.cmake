# SPDX-License-Identifier: MIT
list(APPEND WINTEXT_SOURCES
  path/path.cpp
  path/truncate.cpp
)
