// SPDX-License-Identifier: MIT
// The lexical pieces of path texts that the path operations share: separators ('/' and '\'),
// drives and shares, elements, and a buffer filled and then cut to what was written. They read a
// text alone and take the way of dividing it into characters (path/characters.h), so that in a
// double-byte ANSI code page a second byte 0x5C is never a separator.
#ifndef WINTEXT_SRC_PATH_LEXICAL_H
#define WINTEXT_SRC_PATH_LEXICAL_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <wintext/path.h>

#include "path/characters.h"
#include "string/buffer.h"

namespace wintext::internal::lexical {

template <class Char>
using Access = detail::StringAccess<Char>;

constexpr char kBackslash = '\\';

template <class Char>
bool IsSeparator(Char c) noexcept {
  return c == kBackslash || c == '/';
}

template <class Char>
bool IsDot(const Char* t, size_t n) noexcept {
  return n == 1 && t[0] == '.';
}

template <class Char>
bool IsDotDot(const Char* t, size_t n) noexcept {
  return n == 2 && t[0] == '.' && t[1] == '.';
}

// An ASCII letter, either case.
template <class Char>
bool IsLetter(Char c, char upper) noexcept {
  return c == Char(upper) || c == Char(upper + ('a' - 'A'));
}

// Length of the drive at the start of t[0, n): "\\server\share" or "\\?\UNC\server\share" (the
// whole text when it has no separator after the server, or none after the share), "\\?\X:" and
// "\\.\device" the same way, "X:", or 0.
template <class Char, class Way>
size_t DriveLength(const Char* t, size_t n, Way way) noexcept {
  if (n >= 2 && IsSeparator(t[0]) && IsSeparator(t[1])) {
    size_t i = 2;
    if (n >= 8 && t[2] == '?' && IsSeparator(t[3]) && IsLetter(t[4], 'U') && IsLetter(t[5], 'N') &&
        IsLetter(t[6], 'C') && IsSeparator(t[7]))
      i = 8;
    while (i < n && !IsSeparator(t[i])) i = way.Next(t, i);
    if (i == n) return n;
    ++i;
    while (i < n && !IsSeparator(t[i])) i = way.Next(t, i);
    return i;
  }
  if (n >= 2 && !IsSeparator(t[0]) && t[1] == ':' && way.Starts(t, 1)) return 2;
  return 0;
}

// Whether t[i] is a separator that begins a character.
template <class Char, class Way>
bool SeparatorAt(const Char* t, size_t i, Way way) noexcept {
  return IsSeparator(t[i]) && way.Starts(t, i);
}

// Start of the last element: after the last separator, and after the drive.
template <class Char, class Way>
size_t NameStart(const Char* t, size_t n, Way way) noexcept {
  const size_t drive = DriveLength(t, n, way);
  size_t i = n;
  while (i > drive && !SeparatorAt(t, i - 1, way)) --i;
  return i;
}

// Where the extension of the element t[start, n) begins (its last dot, when a character other
// than a dot comes before that dot in the element), or n when it has none.
template <class Char, class Way>
size_t ExtensionStart(const Char* t, size_t start, size_t n, Way way) noexcept {
  size_t dot = n;
  while (dot > start && !(t[dot - 1] == '.' && way.Starts(t, dot - 1))) --dot;
  if (dot == start) return n;  // no dot
  --dot;
  for (size_t i = start; i < dot; ++i)
    if (t[i] != '.') return dot;
  return n;
}

template <class Char>
bool StartsExtended(const Char* t, size_t n) noexcept {
  return n >= 4 && t[0] == kBackslash && t[1] == kBackslash && t[2] == '?' && t[3] == kBackslash;
}

// The elements of t[0, n) between separators, skipping empty ones and "."; t[n] is the text's
// terminator, and t[0] begins a character.
template <class Char, class Way>
class Elements {
 public:
  Elements(const Char* t, size_t n, Way way) noexcept
      : m_text(t), m_length(n), m_at(0), m_way(way) {}
  bool Next(size_t& start, size_t& length) noexcept {
    for (;;) {
      while (m_at < m_length && IsSeparator(m_text[m_at])) ++m_at;
      if (m_at == m_length) return false;
      start = m_at;
      while (m_at < m_length && !IsSeparator(m_text[m_at])) m_at = m_way.Next(m_text, m_at);
      length = m_at - start;
      if (!IsDot(m_text + start, length)) return true;
    }
  }

 private:
  const Char* m_text;
  size_t m_length;
  size_t m_at;
  Way m_way;
};

// A buffer of room characters to be filled and then cut to the length written; the null
// string when it cannot be made.
template <class Char>
class Builder {
 public:
  explicit Builder(uint64_t room) noexcept
      : m_text(Access<Char>::Sized(room)), m_out(nullptr), m_written(0) {
    if (m_text.GetLength() != 0) m_out = Access<Char>::MutableText(m_text);
  }
  bool Failed() const noexcept { return m_out == nullptr; }
  void Put(Char c) noexcept { m_out[m_written++] = c; }
  void Put(const Char* t, size_t n) noexcept {
    memcpy(m_out + m_written, t, n * sizeof(Char));
    m_written += n;
  }
  void PutAscii(const char* t) noexcept {
    while (*t != 0) Put(Char(*t++));
  }
  size_t Written() const noexcept { return m_written; }
  const Char* Text() const noexcept { return m_out; }
  void CutTo(size_t length) noexcept { m_written = length; }
  BasicPath<Char> Finish() noexcept { return BasicPath<Char>(FinishText()); }
  // The text written, as a string: the null string when the buffer could not be made, and the
  // empty string (the buffer goes with the builder) when nothing was written, since a buffer
  // whose length is 0 is never counted or freed.
  BasicString<Char> FinishText() noexcept {
    // uncovered: defensive — every builder's caller returns the null value when the allocation
    // failed, before it would finish
    if (m_out == nullptr) return BasicString<Char>(static_cast<const Char*>(nullptr));
    if (m_written == 0) return BasicString<Char>();
    m_out[m_written] = 0;
    Access<Char>::SetLength(m_text, static_cast<uint32_t>(m_written));
    return m_text;
  }
  // Room for one more character at `at`: the characters from there move one place on.
  void Open(size_t at) noexcept {
    memmove(m_out + at + 1, m_out + at, (m_written - at) * sizeof(Char));
    ++m_written;
  }
  Char* Text() noexcept { return m_out; }

 private:
  BasicString<Char> m_text;
  Char* m_out;
  size_t m_written;
};

// Writes t[0, n) (whole characters) to out with each separator as a backslash.
template <class Char, class Way>
void PutWithBackslashes(const Char* t, size_t n, Builder<Char>& out, Way way) noexcept {
  for (size_t i = 0, next = 0; i < n; i = next) {
    next = way.Next(t, i);
    if (IsSeparator(t[i])) {
      out.Put(Char(kBackslash));
    } else {
      out.Put(t + i, next - i);
    }
  }
}

template <class Char>
BasicPath<Char> NullPath() noexcept {
  return BasicPath<Char>(static_cast<const Char*>(nullptr));
}

// Calls action with the way to divide the path texts of Char into characters for separators.
template <class Char, class Action>
decltype(auto) WithWay(Action&& action) noexcept {
  return PathCharacters<Char>::ForSeparators(static_cast<Action&&>(action));
}

}  // namespace wintext::internal::lexical

namespace wintext::internal {

// Where the last element of the terminated text[0, length) begins: after the last '\' or '/'
// that begins a character, and after any drive or UNC share (as GetExtension finds it); length
// when the text ends with a separator or is a drive alone.
template <class Char>
size_t LastElementStart(const Char* text, size_t length) noexcept;

}  // namespace wintext::internal

#endif  // WINTEXT_SRC_PATH_LEXICAL_H
