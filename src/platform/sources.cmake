# SPDX-License-Identifier: MIT
list(APPEND WINTEXT_SOURCES
  platform/memory.cpp
)
