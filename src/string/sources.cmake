# SPDX-License-Identifier: MIT
list(APPEND WINTEXT_SOURCES
  string/caption.cpp
  string/entry.cpp
  string/string.cpp
)
