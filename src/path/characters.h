// SPDX-License-Identifier: MIT
// Where the characters of a path's text begin, for the scans that must neither stop at a byte
// inside a character nor cut one. Four ways to divide a text into characters:
// - EachUnit: every unit is a character (single-byte code pages);
// - LeadBytes: a double-byte code page, where a lead byte and the byte after it are one
//   character, and that second byte may be 0x5C, the backslash;
// - Utf8Sequences: UTF-8 (code page 65001), a lead byte and its continuation bytes;
// - Surrogates: UTF-16, where a high and a low surrogate are one character.
// A backslash can be inside a character only in a double-byte code page, so the analysis and the
// joining use EachUnit for every other text, and only Truncate, which must not cut a character
// either, uses the other two.
//
// Each way has Starts(t, i): whether a character begins at unit i of the terminated text t, for
// 0 <= i <= its length (the terminator begins one), found from the units before i alone; and
// Next(t, i): where the next character begins, for a character that begins at i before the
// terminator. Next never steps past the terminator.
#ifndef WINTEXT_SRC_PATH_CHARACTERS_H
#define WINTEXT_SRC_PATH_CHARACTERS_H

#include <stddef.h>

#include "charset/case_tables.h"
#include "platform/code_page_services.h"

namespace wintext::internal {

struct EachUnit {
  template <class Char>
  static bool Starts(const Char* /*text*/, size_t /*i*/) noexcept {
    return true;
  }
  template <class Char>
  static size_t Next(const Char* /*text*/, size_t i) noexcept {
    return i + 1;
  }
};

struct LeadBytes {
  const unsigned char* lead;  // 256 entries, nonzero for a lead byte

  bool IsLead(char c) const noexcept { return lead[static_cast<unsigned char>(c)] != 0; }

  // The byte before a run of lead-valued bytes ends a character (it is a single byte or a second
  // byte), so the run pairs up from its start: i begins a character when the run of lead-valued
  // bytes just before it is of even length. A lead byte just before the terminator stands alone.
  bool Starts(const char* t, size_t i) const noexcept {
    if (t[i] == 0) return true;
    size_t run = 0;
    while (run < i && IsLead(t[i - 1 - run])) ++run;
    return run % 2 == 0;
  }
  size_t Next(const char* t, size_t i) const noexcept {
    return i + (IsLead(t[i]) && t[i + 1] != 0 ? 2 : 1);
  }
};

struct Utf8Sequences {
  static bool Continues(char c) noexcept { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
  // Units that a sequence beginning with c claims: 2 to 4 for the lead bytes C2-F4, else 1
  // (ASCII, a stray continuation byte, and the bytes that begin no well-formed sequence).
  static size_t Claimed(char c) noexcept {
    const unsigned b = static_cast<unsigned char>(c);
    if (b < 0xC2 || b > 0xF4) return 1;
    return b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  }

  // A sequence is its lead byte and the continuation bytes after it, up to the number it claims;
  // any other byte is a character of its own.
  static bool Starts(const char* t, size_t i) noexcept {
    if (!Continues(t[i])) return true;
    for (size_t back = 1; back <= 3 && back <= i; ++back) {
      const char c = t[i - back];
      if (!Continues(c)) return Claimed(c) <= back;
    }
    return true;  // three continuation bytes before it: no sequence reaches this far
  }
  static size_t Next(const char* t, size_t i) noexcept {
    const size_t end = i + Claimed(t[i]);
    size_t j = i + 1;
    while (j < end && Continues(t[j])) ++j;
    return j;
  }
};

struct Surrogates {
  static bool IsHigh(unsigned short u) noexcept { return (u & 0xFC00u) == 0xD800u; }
  static bool IsLow(unsigned short u) noexcept { return (u & 0xFC00u) == 0xDC00u; }
  static bool Starts(const unsigned short* t, size_t i) noexcept {
    return !(i > 0 && IsLow(t[i]) && IsHigh(t[i - 1]));
  }
  static size_t Next(const unsigned short* t, size_t i) noexcept {
    return i + (IsHigh(t[i]) && IsLow(t[i + 1]) ? 2 : 1);
  }
};

// The way to divide a path's text of each width: for the separators (the analysis and the
// joining), and for the characters that Truncate keeps whole. Narrow paths are in the ANSI code
// page; reading its shape builds the case tables if they are not built yet.
template <class Char>
struct PathCharacters;

template <>
struct PathCharacters<unsigned short> {
  template <class Action>
  static decltype(auto) ForSeparators(Action&& action) noexcept {
    return action(EachUnit());
  }
  template <class Action>
  static decltype(auto) ForCharacters(Action&& action) noexcept {
    return action(Surrogates());
  }
};

template <>
struct PathCharacters<char> {
  template <class Action>
  static decltype(auto) ForSeparators(Action&& action) noexcept {
    const platform::CodePageShape& shape = charset::AnsiShape();
    if (shape.form == platform::CodePageForm::kDoubleByte) return action(LeadBytes{shape.lead});
    return action(EachUnit());
  }
  template <class Action>
  static decltype(auto) ForCharacters(Action&& action) noexcept {
    const platform::CodePageShape& shape = charset::AnsiShape();
    switch (shape.form) {
      case platform::CodePageForm::kDoubleByte:
        return action(LeadBytes{shape.lead});
      case platform::CodePageForm::kUtf8:
        return action(Utf8Sequences());
      default:
        return action(EachUnit());
    }
  }
};

}  // namespace wintext::internal

#endif  // WINTEXT_SRC_PATH_CHARACTERS_H
