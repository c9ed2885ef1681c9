// SPDX-License-Identifier: MIT
// Case-insensitive comparison of path texts, as Windows file systems compare names: ordinal, by
// each UTF-16 unit's simple uppercase form. Narrow texts take part through their UTF-16 form in
// the ANSI code page, converted piece by piece on the stack.
#ifndef WINTEXT_SRC_PATH_FOLD_H
#define WINTEXT_SRC_PATH_FOLD_H

#include <stddef.h>

namespace wintext::internal {

// Three-way comparison (-1, 0, 1) of the count units at a and at b by their simple uppercase
// forms, each unit taken alone (charset::UpperUnitAlone in charset/unicode_case.h).
int CompareUnitsByTable(const unsigned short* a, const unsigned short* b, size_t count) noexcept;

// Three-way comparison (-1, 0, 1) of a[0, na) and b[0, nb) ignoring case; a range orders after
// its proper prefixes. Allocates nothing.
template <class Char>
int CompareIgnoreCase(const Char* a, size_t na, const Char* b, size_t nb) noexcept;

// How many of the first length bytes of ANSI text, at most most (most >= 4), make whole
// characters of the ANSI code page's shape: a double-byte character, or a UTF-8 sequence, is
// never split. At least 1 when length is not 0.
size_t AnsiWholeCharacters(const char* text, size_t length, size_t most) noexcept;

// FNV-1a over the uppercase forms of text[0, n)'s UTF-16 units: equal for ranges that compare
// equal by the table.
template <class Char>
size_t HashIgnoreCase(const Char* text, size_t n) noexcept;

// Three-way comparison (-1, 0, 1) ignoring case, as CompareIgnoreCase, of one character a[0, na)
// with another b[0, nb), each as the way of PathCharacters<Char>::ForCharacters divides text. Two
// ASCII units are folded here (every ANSI code page and UTF-16 agree on them, and so do the
// system and the table); anything else goes through CompareIgnoreCase.
template <class Char>
inline int CompareCharacterIgnoreCase(const Char* a, size_t na, const Char* b, size_t nb) noexcept {
  if (na == 1 && nb == 1) {
    // uncovered: compile-time — the unit width, fixed in each instantiation
    unsigned x = static_cast<unsigned>(a[0]) & (sizeof(Char) == 1 ? 0xFFu : 0xFFFFu);
    // uncovered: compile-time — the unit width, fixed in each instantiation
    unsigned y = static_cast<unsigned>(b[0]) & (sizeof(Char) == 1 ? 0xFFu : 0xFFFFu);
    if (x < 0x80 && y < 0x80) {
      if (x - 'a' < 26u) x -= 'a' - 'A';
      if (y - 'a' < 26u) y -= 'a' - 'A';
      return x < y ? -1 : (x > y ? 1 : 0);
    }
  }
  return CompareIgnoreCase(a, na, b, nb);
}

}  // namespace wintext::internal

#endif  // WINTEXT_SRC_PATH_FOLD_H
