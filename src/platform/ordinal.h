// SPDX-License-Identifier: MIT
// The service behind the paths' case-insensitive comparison: an ordinal comparison of UTF-16
// units ignoring case. On Windows KERNEL32's CompareStringOrdinal (bIgnoreCase TRUE,
// win32_ordinal.cpp); elsewhere the generated uppercase table (standin_ordinal.cpp).
#ifndef WINTEXT_SRC_PLATFORM_ORDINAL_H
#define WINTEXT_SRC_PLATFORM_ORDINAL_H

#include <stddef.h>

namespace wintext::platform {

// The longest run of units that CompareUnitsIgnoreCase takes at once.
constexpr size_t kLongestOrdinalRun = size_t(1) << 20;

// Three-way comparison (-1, 0, 1) of the count units at a and at b, ignoring case ordinally;
// count <= kLongestOrdinalRun.
int CompareUnitsIgnoreCase(const unsigned short* a, const unsigned short* b, size_t count) noexcept;

}  // namespace wintext::platform

#endif  // WINTEXT_SRC_PLATFORM_ORDINAL_H
