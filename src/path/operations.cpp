// SPDX-License-Identifier: MIT
// Lexical path operations: extension, stem, absolute and extended-length tests, the normal form,
// relative paths and the extended-length form. They read the path's text alone (never the
// path info), take '/' as a separator as well as '\', and touch no file system. One implementation
// over the character type, instantiated for both widths.
//
// Narrow paths are in the ANSI code page: in a double-byte one the second byte of a character may
// be 0x5C, which is then no backslash. Every scan takes a way of dividing the text into characters
// (path/characters.h): it steps forward by whole characters, and backwards tests that a
// separator, dot or colon begins a character.
#include <string.h>
#include <wintext/path.h>

#include "path/characters.h"
#include "path/fold.h"
#include "path/lexical.h"
#include "string/buffer.h"

namespace wintext {

namespace {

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
  BasicPath<Char> Finish() noexcept {
    if (m_out == nullptr) return BasicPath<Char>(static_cast<const Char*>(nullptr));
    m_out[m_written] = 0;
    Access<Char>::SetLength(m_text, static_cast<uint32_t>(m_written));
    return BasicPath<Char>(m_text);
  }

 private:
  BasicString<Char> m_text;
  Char* m_out;
  size_t m_written;
};

template <class Char>
BasicPath<Char> NullPath() noexcept {
  return BasicPath<Char>(static_cast<const Char*>(nullptr));
}

// Writes the normal form of t[0, n) (not an extended-length path): at most max(n, 1)
// characters.
template <class Char, class Way>
void WriteNormal(const Char* t, size_t n, Builder<Char>& out, Way way) noexcept {
  const size_t drive = DriveLength(t, n, way);
  for (size_t i = 0, next = 0; i < drive; i = next) {
    next = way.Next(t, i);
    if (IsSeparator(t[i])) {
      out.Put(Char(kBackslash));
    } else {
      out.Put(t + i, next - i);
    }
  }
  const size_t i = drive;
  const bool root = i < n && IsSeparator(t[i]);
  if (root) out.Put(Char(kBackslash));
  const size_t elements = out.Written();
  size_t names = 0;  // elements written after the leading ".." ones
  Elements<Char, Way> parts(t + i, n - i, way);
  size_t start = 0;
  size_t length = 0;
  while (parts.Next(start, length)) {
    const Char* part = t + i + start;
    const bool up = IsDotDot(part, length);
    if (up && names > 0) {
      // Take the last element away, with the separator before it.
      size_t back = out.Written();
      while (back > elements && !SeparatorAt(out.Text(), back - 1, way)) --back;
      if (back > elements) --back;
      out.CutTo(back);
      --names;
      continue;
    }
    if (up && root) continue;  // nothing climbs above a root
    if (out.Written() > elements) out.Put(Char(kBackslash));
    out.Put(part, length);
    if (!up) ++names;
  }
  if (out.Written() == 0) out.Put(Char('.'));
}

// The elements of a normalised path after its drive and root, for RelativeTo.
template <class Char>
struct Rooted {
  const Char* text;
  size_t length;
  size_t drive;  // length of the drive
  bool absolute;
  bool rooted;  // a separator after the drive
};

template <class Char, class Way>
Rooted<Char> Split(const BasicPath<Char>& path, Way way) noexcept {
  const Char* t = path.GetText();
  const size_t n = path.GetLength();
  const size_t drive = DriveLength(t, n, way);
  return Rooted<Char>{t, n, drive, path.IsAbsolute(), drive < n && IsSeparator(t[drive])};
}

template <class Char>
bool SameIgnoringCase(const Char* a, size_t na, const Char* b, size_t nb) noexcept {
  return internal::CompareIgnoreCase(a, na, b, nb) == 0;
}

// Calls action with the way to divide the path texts of Char into characters for separators.
template <class Char, class Action>
decltype(auto) WithWay(Action&& action) noexcept {
  return internal::PathCharacters<Char>::ForSeparators(static_cast<Action&&>(action));
}

// The last element's start and its extension's start (the end when it has none).
struct NameParts {
  size_t start;
  size_t extension;
};

template <class Char>
NameParts LastName(const Char* t, size_t n) noexcept {
  return WithWay<Char>([t, n](auto way) {
    const size_t start = NameStart(t, n, way);
    return NameParts{start, ExtensionStart(t, start, n, way)};
  });
}

// The relative path from the normal form `from` to the normal form `to` (see RelativeTo).
template <class Char, class Way>
BasicPath<Char> Relative(const BasicPath<Char>& to, const BasicPath<Char>& from, Way way) noexcept {
  const Rooted<Char> a = Split(to, way);
  const Rooted<Char> b = Split(from, way);
  if (a.absolute && b.absolute) {
    if (!SameIgnoringCase(a.text, a.drive, b.text, b.drive)) return NullPath<Char>();
  } else if (a.absolute || b.absolute || a.drive != 0 || b.drive != 0 || a.rooted || b.rooted) {
    return NullPath<Char>();
  }

  Elements<Char, Way> left(a.text + a.drive, a.length - a.drive, way);
  Elements<Char, Way> right(b.text + b.drive, b.length - b.drive, way);
  size_t as = 0;  // start and length of the current element of each
  size_t al = 0;
  size_t bs = 0;
  size_t bl = 0;
  bool more_a = left.Next(as, al);
  bool more_b = right.Next(bs, bl);
  while (more_a && more_b &&
         SameIgnoringCase(a.text + a.drive + as, al, b.text + b.drive + bs, bl)) {
    more_a = left.Next(as, al);
    more_b = right.Next(bs, bl);
  }
  // Base's elements past the shared ones: each is left by "..".
  size_t ups = 0;
  for (bool more = more_b; more; more = right.Next(bs, bl)) {
    if (!b.absolute && IsDotDot(b.text + b.drive + bs, bl)) return NullPath<Char>();
    ++ups;
  }
  const size_t rest = more_a ? a.length - (a.drive + as) : 0;
  Builder<Char> out(uint64_t(ups) * 3 + rest + 1);
  if (out.Failed()) return NullPath<Char>();
  for (size_t i = 0; i < ups; ++i) {
    if (i != 0) out.Put(Char(kBackslash));
    out.PutAscii("..");
  }
  if (more_a) {
    if (ups != 0) out.Put(Char(kBackslash));
    out.Put(a.text + a.drive + as, rest);
  }
  if (out.Written() == 0) out.Put(Char('.'));
  return out.Finish();
}

}  // namespace

template <class Char>
const Char* BasicPath<Char>::GetExtension() const noexcept {
  if (IsNull()) return nullptr;
  return GetText() + LastName(GetText(), GetLength()).extension;
}

template <class Char>
size_t internal::LastElementStart(const Char* text, size_t length) noexcept {
  return WithWay<Char>([text, length](auto way) { return NameStart(text, length, way); });
}
template size_t internal::LastElementStart(const char*, size_t) noexcept;
template size_t internal::LastElementStart(const unsigned short*, size_t) noexcept;

template <class Char>
BasicString<Char> BasicPath<Char>::GetStem() const noexcept {
  if (IsNull()) return StringType(static_cast<const Char*>(nullptr));
  const NameParts name = LastName(GetText(), GetLength());
  return StringType(GetText() + name.start, name.extension - name.start);
}

template <class Char>
BasicPath<Char> BasicPath<Char>::WithExtension(const Char* extension) const noexcept {
  if (IsNull() || extension == nullptr) return Failed();
  const Char* t = GetText();
  const size_t n = GetLength();
  const NameParts name = LastName(t, n);
  const size_t start = name.start;
  // A last element of dots alone ("", ".", "..", "...") cannot carry one: leading dots never
  // start an extension, so the result would have none.
  size_t dots = start;
  while (dots < n && t[dots] == '.') ++dots;
  if (dots == n) return Failed();
  const size_t given = charset::TerminatedLength(extension);
  const bool separated = WithWay<Char>([extension, given](auto way) {
    for (size_t i = 0; i < given; i = way.Next(extension, i))
      if (IsSeparator(extension[i])) return true;
    return false;
  });
  if (separated) return Failed();
  const size_t kept = name.extension;
  const bool dot = given != 0 && extension[0] != '.';
  Builder<Char> out(uint64_t(kept) + (dot ? 1 : 0) + uint64_t(given));
  if (out.Failed()) return Failed();
  out.Put(t, kept);
  if (dot) out.Put(Char('.'));
  out.Put(extension, given);
  // A lead byte that ends the text alone would take the dot as its second byte.
  if (given != 0 && !WithWay<Char>([&out, kept](auto way) { return way.Starts(out.Text(), kept); }))
    return Failed();
  return out.Finish();
}

template <class Char>
bool BasicPath<Char>::IsAbsolute() const noexcept {
  // "X:" and a separator, or two separators, whatever comes before the colon (as ntpath.isabs).
  const Char* t = GetText();
  const size_t n = GetLength();
  if (n >= 2 && IsSeparator(t[0]) && IsSeparator(t[1])) return true;
  return n >= 3 && t[1] == ':' && IsSeparator(t[2]) &&
         WithWay<Char>([t](auto way) { return way.Starts(t, 1); });
}

template <class Char>
bool BasicPath<Char>::IsExtendedLength() const noexcept {
  return StartsExtended(GetText(), GetLength());
}

template <class Char>
BasicPath<Char> BasicPath<Char>::Normalize() const noexcept {
  if (IsNull() || IsExtendedLength()) return *this;
  const size_t n = GetLength();
  Builder<Char> out(n != 0 ? n : 1);
  if (out.Failed()) return Failed();
  WithWay<Char>([this, n, &out](auto way) { WriteNormal(GetText(), n, out, way); });
  return out.Finish();
}

template <class Char>
BasicPath<Char> BasicPath<Char>::RelativeTo(const BasicPath& base) const noexcept {
  if (IsEmpty() || base.IsNull()) return Failed();  // the null path is empty too
  const BasicPath to = Normalize();
  const BasicPath from = base.Normalize();
  if (to.IsNull() || from.IsNull()) return Failed();
  return WithWay<Char>([&to, &from](auto way) { return Relative(to, from, way); });
}

template <class Char>
BasicPath<Char> BasicPath<Char>::ToExtendedLength() const noexcept {
  if (IsExtendedLength()) return *this;
  if (!IsAbsolute()) return Failed();  // the null path too
  BasicPath normal = Normalize();
  if (normal.IsNull() || normal.IsExtendedLength()) return normal;  // "//?/" becomes "\\?\"
  const Char* t = normal.GetText();
  const size_t n = normal.GetLength();
  size_t skip = 0;
  const char* prefix = R"(\\?\)";
  if (t[0] == kBackslash && t[1] == kBackslash) {
    const bool device = n >= 4 && t[2] == '.' && t[3] == kBackslash;
    skip = device ? 4 : 2;
    if (!device) prefix = R"(\\?\UNC\)";
  }
  Builder<Char> out(uint64_t(n - skip) + strlen(prefix));
  if (out.Failed()) return Failed();
  out.PutAscii(prefix);
  out.Put(t + skip, n - skip);
  return out.Finish();
}

// The members above, for both widths (the class itself is instantiated with the specified
// members in path.cpp).
#define WINTEXT_PATH_OPERATIONS(Char)                                                    \
  template const Char* BasicPath<Char>::GetExtension() const noexcept;                   \
  template BasicString<Char> BasicPath<Char>::GetStem() const noexcept;                  \
  template BasicPath<Char> BasicPath<Char>::WithExtension(const Char*) const noexcept;   \
  template bool BasicPath<Char>::IsAbsolute() const noexcept;                            \
  template bool BasicPath<Char>::IsExtendedLength() const noexcept;                      \
  template BasicPath<Char> BasicPath<Char>::Normalize() const noexcept;                  \
  template BasicPath<Char> BasicPath<Char>::RelativeTo(const BasicPath&) const noexcept; \
  template BasicPath<Char> BasicPath<Char>::ToExtendedLength() const noexcept;
WINTEXT_PATH_OPERATIONS(char)
WINTEXT_PATH_OPERATIONS(unsigned short)
#undef WINTEXT_PATH_OPERATIONS

}  // namespace wintext
