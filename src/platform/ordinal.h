// SPDX-License-Identifier: MIT
// The services behind the paths' case-insensitive comparison: an ordinal comparison of UTF-16
// units ignoring case, and the boundaries of whole characters in ANSI text.
//
// On Windows these are KERNEL32's CompareStringOrdinal (bIgnoreCase TRUE), GetACP and
// IsDBCSLeadByte (win32_ordinal.cpp); elsewhere the generated uppercase table answers, and the
// stand-in ANSI code page (Windows-1252) has one byte a character (standin_ordinal.cpp).
#ifndef WINTEXT_SRC_PLATFORM_ORDINAL_H
#define WINTEXT_SRC_PLATFORM_ORDINAL_H

#include <stddef.h>

namespace wintext::platform {

// The longest run of units that CompareUnitsIgnoreCase takes at once.
constexpr size_t kLongestOrdinalRun = size_t(1) << 20;

// Three-way comparison (-1, 0, 1) of the count units at a and at b, ignoring case ordinally;
// count <= kLongestOrdinalRun.
int CompareUnitsIgnoreCase(const unsigned short* a, const unsigned short* b, size_t count) noexcept;

// How many of the first length bytes of ANSI text, at most most (most >= 2), make whole
// characters: a double-byte character (or, in a UTF-8 code page, a sequence) is never split.
// At least 1 when length is not 0.
size_t AnsiWholeCharacters(const char* text, size_t length, size_t most) noexcept;

}  // namespace wintext::platform

#endif  // WINTEXT_SRC_PLATFORM_ORDINAL_H
