// SPDX-License-Identifier: MIT
// A path's last element against a list of wildcard patterns, as the shell matches file names.
// One implementation over the character type: the name and the patterns are read character by
// character in the way of PathCharacters<Char>::ForCharacters (UTF-16 surrogate pairs, and the
// ANSI code page's double-byte characters and UTF-8 sequences, are one character each), so a
// byte inside a character is never taken for a wildcard or a ';', and '?' takes a whole one.
#include <wintext/path.h>

#include "charset/terminated.h"
#include "path/characters.h"
#include "path/fold.h"
#include "path/lexical.h"

namespace wintext {

namespace {

// Whether pattern[0, m) is "*.*", which matches every name, one without a dot too.
template <class Char>
bool IsEveryName(const Char* pattern, size_t m) noexcept {
  return m == 3 && pattern[0] == '*' && pattern[1] == '.' && pattern[2] == '*';
}

template <class Char>
bool Ascii(Char c) noexcept {
  // uncovered: compile-time — the unit width, fixed in each instantiation
  return (static_cast<unsigned>(c) & (sizeof(Char) == 1 ? 0xFFu : 0xFFFFu)) < 0x80;
}

// An ASCII character's uppercase form.
template <class Char>
unsigned FoldAscii(Char c) noexcept {
  const unsigned u = static_cast<unsigned>(c) & 0x7Fu;
  return u - 'a' < 26u ? u - ('a' - 'A') : u;
}

// Whether the whole of name[0, n) matches pattern[0, m); both begin and end on characters of
// the way. The usual greedy walk: on a mismatch the latest '*' takes one more character of the
// name and the walk goes on from there, so the time is at most n * m steps and nothing recurses.
template <class Char, class Way>
bool MatchesOne(const Char* name, size_t n, const Char* pattern, size_t m, Way way) noexcept {
  if (IsEveryName(pattern, m)) return true;
  constexpr size_t kNone = ~size_t(0);
  size_t i = 0;
  size_t j = 0;
  size_t star = kNone;  // the pattern just after the latest '*'
  size_t taken = 0;     // where the name stood when that '*' was reached, plus what it took
  while (i < n) {
    if (j == star && j < m && Ascii(pattern[j]) && pattern[j] != '*' && pattern[j] != '?') {
      // What follows the star begins with an ASCII character: the name's ASCII characters that
      // are not it cannot begin the rest's match, so the star takes them at once. (An ASCII
      // unit at a character's start is a character of its own in every way of dividing text.)
      const unsigned wanted = FoldAscii(pattern[j]);
      while (i < n && Ascii(name[i]) && FoldAscii(name[i]) != wanted) ++i;
      taken = i;
      if (i == n) break;
    }
    if (j < m) {
      if (pattern[j] == '*') {
        star = ++j;
        taken = i;
        continue;
      }
      const size_t next_i = way.Next(name, i);
      const size_t next_j = way.Next(pattern, j);
      if (pattern[j] == '?' || internal::CompareCharacterIgnoreCase(name + i, next_i - i,
                                                                    pattern + j, next_j - j) == 0) {
        i = next_i;
        j = next_j;
        continue;
      }
    }
    if (star == kNone) return false;
    taken = way.Next(name, taken);
    i = taken;
    j = star;
  }
  while (j < m && pattern[j] == '*') ++j;
  return j == m;
}

template <class Char, class Way>
bool MatchesList(const Char* name, size_t n, const Char* list, Way way) noexcept {
  const size_t total = charset::TerminatedLength(list);
  size_t at = 0;
  while (at < total) {
    while (at < total && list[at] == ' ') ++at;
    size_t end = at;
    while (end < total && list[end] != ';') end = way.Next(list, end);
    // A pattern begins at the start and after each ';' that something follows; an empty one
    // (before a ';', or of spaces alone) matches the empty name alone.
    if (MatchesOne(name, n, list + at, end - at, way)) return true;
    at = end < total ? end + 1 : end;
  }
  return false;
}

}  // namespace

template <class Char>
bool BasicPath<Char>::MatchesPattern(const Char* pattern) const noexcept {
  if (IsNull() || pattern == nullptr) return false;
  const Char* t = GetText();
  const size_t n = GetLength();
  const size_t start = internal::LastElementStart(t, n);
  return internal::PathCharacters<Char>::ForCharacters(
      [t, n, start, pattern](auto way) { return MatchesList(t + start, n - start, pattern, way); });
}

template bool BasicPath<char>::MatchesPattern(const char*) const noexcept;
template bool BasicPath<unsigned short>::MatchesPattern(const unsigned short*) const noexcept;

}  // namespace wintext
