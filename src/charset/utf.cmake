# SPDX-License-Identifier: MIT
# UTF-8 / UTF-16 conversion.
list(APPEND WINTEXT_SOURCES
  charset/utf.cpp
  charset/utf_measure.cpp
  charset/utf_kernels.cpp
)
