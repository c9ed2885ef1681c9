# SPDX-License-Identifier: MIT
# UTF-8 / UTF-16 conversion.
list(APPEND WINTEXT_SOURCES
  charset/utf.cpp
  charset/utf_measure.cpp
  charset/kernels/portable.cpp
  charset/kernels/sse2.cpp
  charset/kernels/avx2.cpp
  charset/kernels/select.cpp
)
