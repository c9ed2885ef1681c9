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

#include "path/fold.h"
#include "path/lexical.h"

namespace wintext {

namespace {

using namespace internal::lexical;

// Writes the normal form of t[0, n) (not an extended-length path): at most max(n, 1)
// characters.
template <class Char, class Way>
void WriteNormal(const Char* t, size_t n, Builder<Char>& out, Way way) noexcept {
  const size_t drive = DriveLength(t, n, way);
  PutWithBackslashes(t, drive, out, way);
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
