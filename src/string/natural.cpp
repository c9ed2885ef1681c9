// SPDX-License-Identifier: MIT
// Strings in the order that Windows Explorer lists names: runs of digits compare as numbers, of
// any length; the other characters one by one, ignoring case as paths compare them. One
// implementation over the character type; narrow text is read by the ANSI code page's
// characters (a digit byte is never part of another character: the second bytes of double-byte
// characters and UTF-8's continuation bytes all lie above the digits).
#include <wintext/string.h>

#include "path/characters.h"
#include "path/fold.h"

namespace wintext {

namespace {

template <class Char>
bool IsDigit(Char c) noexcept {
  return c >= '0' && c <= '9';
}

// The digit run that begins at t[i] (a digit): its end, and where its value's digits begin
// (past the leading zeros; the end itself for a run of zeros alone).
template <class Char>
void MeasureNumber(const Char* t, size_t n, size_t i, size_t& significant, size_t& end) noexcept {
  while (i < n && t[i] == '0') ++i;
  significant = i;
  while (i < n && IsDigit(t[i])) ++i;
  end = i;
}

template <class Char, class Way>
int CompareNaturally(const Char* a, size_t na, const Char* b, size_t nb, Way way) noexcept {
  size_t i = 0;
  size_t j = 0;
  int zeros = 0;  // the first pair of equal numbers with different leading zeros
  while (i < na && j < nb) {
    const bool digit_a = IsDigit(a[i]);
    const bool digit_b = IsDigit(b[j]);
    if (digit_a && digit_b) {
      size_t value_a = 0;
      size_t end_a = 0;
      size_t value_b = 0;
      size_t end_b = 0;
      MeasureNumber(a, na, i, value_a, end_a);
      MeasureNumber(b, nb, j, value_b, end_b);
      // More significant digits: the larger number; as many: the first digit that differs.
      const size_t digits_a = end_a - value_a;
      const size_t digits_b = end_b - value_b;
      if (digits_a != digits_b) return digits_a < digits_b ? -1 : 1;
      for (size_t k = 0; k < digits_a; ++k) {
        if (a[value_a + k] != b[value_b + k]) return a[value_a + k] < b[value_b + k] ? -1 : 1;
      }
      const size_t zeros_a = value_a - i;
      const size_t zeros_b = value_b - j;
      if (zeros == 0 && zeros_a != zeros_b) zeros = zeros_a > zeros_b ? -1 : 1;
      i = end_a;
      j = end_b;
      continue;
    }
    if (digit_a) return -1;  // a number orders before any other character
    if (digit_b) return 1;
    const size_t next_i = way.Next(a, i);
    const size_t next_j = way.Next(b, j);
    const int order = internal::CompareCharacterIgnoreCase(a + i, next_i - i, b + j, next_j - j);
    if (order != 0) return order;
    i = next_i;
    j = next_j;
  }
  if (i < na) return 1;  // a text orders after its proper prefixes
  if (j < nb) return -1;
  return zeros;
}

}  // namespace

template <class Char>
int BasicString<Char>::CompareNatural(const BasicString& other) const noexcept {
  const Char* a = GetText();
  const Char* b = other.GetText();
  const size_t na = GetLength();
  const size_t nb = other.GetLength();
  return internal::PathCharacters<Char>::ForCharacters(
      [a, b, na, nb](auto way) { return CompareNaturally(a, na, b, nb, way); });
}

template int BasicString<char>::CompareNatural(const BasicString&) const noexcept;
template int BasicString<unsigned short>::CompareNatural(const BasicString&) const noexcept;

}  // namespace wintext
