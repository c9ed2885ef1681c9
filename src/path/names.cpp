// SPDX-License-Identifier: MIT
// Windows names: reserved elements, valid file names, joins that stay within a base, the common
// path of two paths and the walk over a path's elements. One implementation over the character
// type, instantiated for both widths. Like the other path operations these read the text alone,
// take '/' as a separator as well as '\', and touch no file system.
//
// Narrow text is in the ANSI code page: every scan steps by whole characters of its shape
// (path/characters.h), so that the second byte of a double-byte character, which may be 0x5C or
// 0x7C, is never a separator or a character refused in a name. Device names are told on the
// UTF-16 form of the few characters that could make one, since the bytes of "¹" or "ı" differ
// from one code page to the next.
#include <string.h>
#include <wintext/path.h>

#include <type_traits>

#include "charset/case_tables.h"
#include "charset/terminated.h"
#include "path/fold.h"
#include "path/lexical.h"
#include "platform/code_page_services.h"

namespace wintext {

namespace {

using namespace internal::lexical;

// Longest text that a path result may have: what the system takes in a path at all.
constexpr size_t kLongestPath = 32767;
// Longest name, in UTF-16 units, that Windows file systems store.
constexpr size_t kLongestName = 255;
// Longest device name (CONOUT$), in UTF-16 units.
constexpr size_t kLongestDevice = 7;

template <class Char>
unsigned UnitOf(Char c) noexcept {
  return static_cast<typename std::make_unsigned<Char>::type>(c);
}

// A character that no name may hold: a control character, a colon, or one of *?"<>|. The
// separators split elements and are refused by the callers that see them. Below 64 a bit of a
// mask tells: the controls 0-31, '"' (22), '*' (2A), ':' (3A), '<' (3C), '>' (3E), '?' (3F).
inline bool IsRefusedUnit(unsigned u) noexcept {
  constexpr uint64_t kRefusedBelow64 = 0xFFFFFFFFull | (1ull << 0x22) | (1ull << 0x2A) |
                                       (1ull << 0x3A) | (1ull << 0x3C) | (1ull << 0x3E) |
                                       (1ull << 0x3F);
  return u < 64 ? ((kRefusedBelow64 >> u) & 1u) != 0 : u == '|';
}

// The uppercase form of a unit as Python's str.upper() gives it, for the characters of device
// names: ASCII letters, and U+0131 (dotless i), whose uppercase form is I. Every other unit is
// itself (no other lowercase character has an ASCII letter of a device name as its uppercase).
inline unsigned DeviceUpper(unsigned u) noexcept {
  if (u >= 'a' && u <= 'z') return u - ('a' - 'A');
  if (u == 0x131) return 'I';
  return u;
}

// Whether u[0, n) is a DOS device name, ignoring case as above.
bool IsDeviceUnits(const unsigned short* u, size_t n) noexcept {
  if (n < 3 || n > kLongestDevice) return false;
  unsigned up[kLongestDevice];
  for (size_t i = 0; i < n; ++i) up[i] = DeviceUpper(u[i]);
  const auto is = [&up, n](const char* name) {
    for (size_t i = 0; i < n; ++i)
      if (name[i] == 0 || up[i] != static_cast<unsigned char>(name[i])) return false;
    return name[n] == 0;
  };
  if (n == 3) return is("NUL") || is("CON") || is("AUX") || is("PRN");
  if (n == 4) {
    const bool com = up[0] == 'C' && up[1] == 'O' && up[2] == 'M';
    const bool lpt = up[0] == 'L' && up[1] == 'P' && up[2] == 'T';
    const unsigned d = up[3];
    // 1-9, and the superscript digits one to three.
    return (com || lpt) && ((d >= '1' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3);
  }
  return is("CONIN$") || is("CONOUT$");
}

// Whether t[0, n) is a device name: the units themselves for UTF-16; for ANSI text its UTF-16
// form, when it is short enough to be one and starts as one does.
bool IsDevice(const unsigned short* t, size_t n) noexcept { return IsDeviceUnits(t, n); }
bool IsDevice(const char* t, size_t n) noexcept {
  // At most 4 bytes a character in any ANSI code page (UTF-8).
  if (n < 3 || n > 4 * kLongestDevice) return false;
  const unsigned first = DeviceUpper(static_cast<unsigned char>(t[0]));
  if (first != 'N' && first != 'C' && first != 'A' && first != 'P' && first != 'L') return false;
  unsigned short units[kLongestDevice + 1];
  const int made =
      platform::AnsiToUtf16(t, static_cast<int>(n), units, static_cast<int>(kLongestDevice + 1));
  if (made <= 0 || static_cast<size_t>(made) > kLongestDevice) return false;
  return IsDeviceUnits(units, static_cast<size_t>(made));
}

// The end of the part of the name t[0, n) that a device name would be: before its first dot,
// without the spaces at its end.
template <class Char, class Way>
size_t DevicePart(const Char* t, size_t n, Way way) noexcept {
  size_t end = 0;
  while (end < n && t[end] != '.') end = way.Next(t, end);
  // uncovered: defensive — the one caller's text is cut only where a character begins, so none
  // runs past n
  if (end > n) end = n;
  while (end > 0 && t[end - 1] == ' ' && way.Starts(t, end - 1)) --end;
  return end;
}

// Whether the element t[0, n) (not empty, no separator in it) is one that Windows would not store
// as typed (see IsReserved). One pass finds a refused character, the last character and the
// first dot.
template <class Char, class Way>
bool IsReservedElement(const Char* t, size_t n, Way way) noexcept {
  if (IsDot(t, n) || IsDotDot(t, n)) return false;
  size_t last = 0;
  size_t dot = n;
  for (size_t i = 0; i < n; i = way.Next(t, i)) {
    const unsigned u = UnitOf(t[i]);
    if (IsRefusedUnit(u)) return true;
    if (u == '.' && dot == n) dot = i;
    last = i;
  }
  if (t[last] == ' ' || t[last] == '.') return true;
  // The device name's part: before the first dot, without the spaces at its end.
  while (dot > 0 && t[dot - 1] == ' ' && way.Starts(t, dot - 1)) --dot;
  return IsDevice(t, dot);
}

// The next element of t[0, n) at or after at: its start, with its length in length; n and 0
// when there is none.
template <class Char, class Way>
size_t NextElement(const Char* t, size_t n, size_t at, size_t& length, Way way) noexcept {
  while (at < n && IsSeparator(t[at])) ++at;
  size_t end = at;
  while (end < n && !IsSeparator(t[end])) end = way.Next(t, end);
  // uncovered: defensive — Next stops at the terminator, and every caller passes the text's whole
  // length
  if (end > n) end = n;
  length = end - at;
  return at;
}

template <class Char, class Way>
bool AnyReserved(const Char* t, size_t n, Way way) noexcept {
  size_t length = 0;
  for (size_t at = NextElement(t, n, DriveLength(t, n, way), length, way); at < n;
       at = NextElement(t, n, at + length, length, way))
    if (IsReservedElement(t + at, length, way)) return true;
  return false;
}

// Whether the replacement may stand in a name by itself, and at its end.
inline bool IsNameCharacter(unsigned short r) noexcept {
  return !IsRefusedUnit(r) && r != '.' && r != ' ' && r != '/' && r != '\\' &&
         (r & 0xF800u) != 0xD800u;
}
inline bool IsNameCharacter(char r) noexcept {
  const auto u = static_cast<unsigned char>(r);
  if (IsRefusedUnit(u) || r == '.' || r == ' ' || r == '/' || r == '\\') return false;
  // One byte that is a whole character by the code page's shape, and one that it defines.
  const platform::CodePageShape& shape = charset::AnsiShape();
  if (shape.form == platform::CodePageForm::kDoubleByte && shape.lead[u] != 0) return false;
  if (shape.form == platform::CodePageForm::kUtf8 && u >= 0x80) return false;
  return platform::IsOneAnsiCharacter(&r, 1);
}

// UTF-16 units of the character t[i, next): the units themselves for UTF-16; for ANSI text one,
// or two for a four-byte UTF-8 sequence (a character beyond the Basic Multilingual Plane).
template <class Way>
size_t UnitsOfCharacter(const unsigned short* /*t*/, size_t i, size_t next, Way /*way*/) noexcept {
  return next - i;
}
template <class Way>
size_t UnitsOfCharacter(const char* /*t*/, size_t i, size_t next, Way /*way*/) noexcept {
  return next - i == 4 ? 2 : 1;
}

// Drops the dots and spaces at the end of what out holds.
template <class Char, class Way>
void DropTrailing(Builder<Char>& out, Way way) noexcept {
  size_t n = out.Written();
  while (n > 0 && (out.Text()[n - 1] == '.' || out.Text()[n - 1] == ' ') &&
         way.Starts(out.Text(), n - 1))
    --n;
  out.CutTo(n);
}

template <class Char, class Way>
BasicString<Char> ValidName(const Char* name, size_t n, Char replacement, Way way) noexcept {
  // One more character than the name for a device name's mark, at least the replacement.
  Builder<Char> out(uint64_t(n) + 1);
  if (out.Failed()) return BasicString<Char>(static_cast<const Char*>(nullptr));
  for (size_t i = 0, next = 0; i < n; i = next) {
    next = way.Next(name, i);
    // uncovered: defensive — Next stops at the terminator, and n is the name's whole length
    if (next > n) next = n;
    if (IsRefusedUnit(UnitOf(name[i])) || IsSeparator(name[i])) {
      out.Put(replacement);
    } else {
      out.Put(name + i, next - i);
    }
  }
  DropTrailing(out, way);
  const size_t device = DevicePart(out.Text(), out.Written(), way);
  if (IsDevice(out.Text(), device)) {
    out.Open(device);
    out.Text()[device] = replacement;
  }
  // The longest run of whole characters within the name's length limit.
  size_t units = 0;
  size_t i = 0;
  while (i < out.Written()) {
    const size_t next = way.Next(out.Text(), i);
    units += UnitsOfCharacter(out.Text(), i, next, way);
    if (units > kLongestName) break;
    i = next;
  }
  if (i < out.Written()) {
    out.CutTo(i);
    DropTrailing(out, way);
  }
  if (out.Written() == 0) out.Put(replacement);
  return out.FinishText();
}

// Joins the relative part p[0, n) onto base (absolute, not null), or the null path (see
// JoinWithin).
template <class Char, class Way>
BasicPath<Char> Within(const BasicPath<Char>& base, const Char* p, size_t n, Way way) noexcept {
  if (n == 0 || IsSeparator(p[0]) || DriveLength(p, n, way) != 0) return NullPath<Char>();
  const Char* b = base.GetText();
  size_t kept = base.GetLength();
  // One separator at the end of the base gives way to the one written after it.
  // uncovered: defensive — the callers pass an absolute base, never an empty one
  if (kept > 0 && SeparatorAt(b, kept - 1, way)) --kept;
  Builder<Char> out(uint64_t(kept) + 1 + n);
  if (out.Failed()) return NullPath<Char>();
  out.Put(b, kept);
  out.Put(Char(kBackslash));
  // A lead byte that ends the base alone would take the backslash as its second byte.
  if (!way.Starts(out.Text(), kept)) return NullPath<Char>();
  const size_t inside = out.Written();  // where the part's elements begin
  size_t length = 0;
  for (size_t at = NextElement(p, n, 0, length, way); at < n;
       at = NextElement(p, n, at + length, length, way)) {
    const Char* e = p + at;
    if (IsReservedElement(e, length, way)) return NullPath<Char>();
    if (IsDot(e, length)) continue;
    if (IsDotDot(e, length)) {
      if (out.Written() == inside) return NullPath<Char>();  // out of the base
      size_t back = out.Written();
      while (back > inside && !SeparatorAt(out.Text(), back - 1, way)) --back;
      out.CutTo(back > inside ? back - 1 : inside);
      continue;
    }
    if (out.Written() > inside) out.Put(Char(kBackslash));
    out.Put(e, length);
  }
  // Nothing left of the part names the base itself, not something inside it.
  if (out.Written() == inside || out.Written() > kLongestPath) return NullPath<Char>();
  return out.Finish();
}

// Whether the drives a[0, na) and b[0, nb) are the same: separators alike whichever they are,
// the runs between them equal ignoring case.
template <class Char, class Way>
bool SameDrive(const Char* a, size_t na, const Char* b, size_t nb, Way way) noexcept {
  size_t i = 0;
  size_t j = 0;
  while (i < na && j < nb) {
    if (IsSeparator(a[i]) || IsSeparator(b[j])) {
      if (!(IsSeparator(a[i]) && IsSeparator(b[j]))) return false;
      ++i;
      ++j;
      continue;
    }
    size_t ei = i;
    size_t ej = j;
    while (ei < na && !IsSeparator(a[ei])) ei = way.Next(a, ei);
    while (ej < nb && !IsSeparator(b[ej])) ej = way.Next(b, ej);
    if (internal::CompareIgnoreCase(a + i, ei - i, b + j, ej - j) != 0) return false;
    i = ei;
    j = ej;
  }
  return i == na && j == nb;
}

// The next element at or after at that is not ".", as NextElement.
template <class Char, class Way>
size_t NextNamed(const Char* t, size_t n, size_t at, size_t& length, Way way) noexcept {
  for (;;) {
    at = NextElement(t, n, at, length, way);
    if (at == n || !IsDot(t + at, length)) return at;
    at += length;
  }
}

template <class Char, class Way>
BasicPath<Char> Common(const BasicPath<Char>& left, const BasicPath<Char>& right,
                       Way way) noexcept {
  const Char* a = left.GetText();
  const Char* b = right.GetText();
  const size_t na = left.GetLength();
  const size_t nb = right.GetLength();
  const size_t da = DriveLength(a, na, way);
  const size_t db = DriveLength(b, nb, way);
  const bool ra = da < na && IsSeparator(a[da]);
  const bool rb = db < nb && IsSeparator(b[db]);
  if (ra != rb || !SameDrive(a, da, b, db, way)) return NullPath<Char>();
  Builder<Char> out(uint64_t(na) + 1);
  if (out.Failed()) return NullPath<Char>();
  PutWithBackslashes(a, da, out, way);
  if (ra) out.Put(Char(kBackslash));
  const size_t elements = out.Written();
  size_t la = 0;
  size_t lb = 0;
  size_t ia = NextNamed(a, na, da, la, way);
  size_t ib = NextNamed(b, nb, db, lb, way);
  while (ia < na && ib < nb && internal::CompareIgnoreCase(a + ia, la, b + ib, lb) == 0) {
    if (out.Written() > elements) out.Put(Char(kBackslash));
    out.Put(a + ia, la);
    ia = NextNamed(a, na, ia + la, la, way);
    ib = NextNamed(b, nb, ib + lb, lb, way);
  }
  return out.Finish();
}

}  // namespace

template <class Char>
bool BasicPath<Char>::IsReserved() const noexcept {
  const Char* t = GetText();
  const size_t n = GetLength();
  return WithWay<Char>([t, n](auto way) { return AnyReserved(t, n, way); });
}

template <class Char>
BasicString<Char> BasicPath<Char>::ToValidFileName(const Char* name, Char replacement) noexcept {
  if (name == nullptr || !IsNameCharacter(replacement)) {
    return StringType(static_cast<const Char*>(nullptr));
  }
  const size_t n = charset::TerminatedLength(name);
  return internal::PathCharacters<Char>::ForCharacters(
      [name, n, replacement](auto way) { return ValidName(name, n, replacement, way); });
}

template <class Char>
BasicPath<Char> BasicPath<Char>::JoinWithin(const Char* untrusted) const noexcept {
  if (untrusted == nullptr || !IsAbsolute()) return Failed();  // the null path is not absolute
  const size_t n = charset::TerminatedLength(untrusted);
  return WithWay<Char>([this, untrusted, n](auto way) { return Within(*this, untrusted, n, way); });
}

template <class Char>
BasicPath<Char> BasicPath<Char>::CommonPathWith(const BasicPath& other) const noexcept {
  if (IsNull() || other.IsNull()) return Failed();
  return WithWay<Char>([this, &other](auto way) { return Common(*this, other, way); });
}

template <class Char>
size_t BasicPath<Char>::ElementAt(size_t from, size_t& length) const noexcept {
  const Char* t = GetText();
  const size_t n = GetLength();
  return WithWay<Char>([t, n, from, &length](auto way) {
    return NextElement(t, n, from == 0 ? DriveLength(t, n, way) : from, length, way);
  });
}

// The members above, for both widths.
#define WINTEXT_PATH_NAMES(Char)                                                             \
  template bool BasicPath<Char>::IsReserved() const noexcept;                                \
  template BasicString<Char> BasicPath<Char>::ToValidFileName(const Char*, Char) noexcept;   \
  template BasicPath<Char> BasicPath<Char>::JoinWithin(const Char*) const noexcept;          \
  template BasicPath<Char> BasicPath<Char>::CommonPathWith(const BasicPath&) const noexcept; \
  template size_t BasicPath<Char>::ElementAt(size_t, size_t&) const noexcept;
WINTEXT_PATH_NAMES(char)
WINTEXT_PATH_NAMES(unsigned short)
#undef WINTEXT_PATH_NAMES

}  // namespace wintext
