// SPDX-License-Identifier: MIT
// Paths compared ignoring case, as Windows file systems compare names, and their hash. One
// implementation over the character type: a reader hands out a text's UTF-16 units run by run,
// the text itself for PathW and its ANSI code page conversion, through a small buffer on the
// stack, for Path.
#include <wintext/path.h>

#include "charset/case_tables.h"
#include "charset/unicode_case.h"
#include "path/fold.h"
#include "platform/code_page_services.h"
#include "platform/ordinal.h"

namespace wintext {

namespace {

template <class Char>
class UnitReader;

template <>
class UnitReader<unsigned short> {
 public:
  UnitReader(const unsigned short* text, size_t length) noexcept : m_text(text), m_left(length) {}

  // The next run of units (at least one), or false at the end.
  bool Next(const unsigned short*& units, size_t& count) noexcept {
    if (m_left == 0) return false;
    count = m_left < platform::kLongestOrdinalRun ? m_left : platform::kLongestOrdinalRun;
    units = m_text;
    m_text += count;
    m_left -= count;
    return true;
  }

 private:
  const unsigned short* m_text;
  size_t m_left;
};

template <>
class UnitReader<char> {
 public:
  UnitReader(const char* text, size_t length) noexcept : m_text(text), m_left(length) {}

  bool Next(const unsigned short*& units, size_t& count) noexcept {
    if (m_left == 0) return false;
    const size_t take = internal::AnsiWholeCharacters(m_text, m_left, kRun);
    // No ANSI character becomes more UTF-16 units than it has bytes, so the run fits.
    const int made = platform::AnsiToUtf16(m_text, static_cast<int>(take), m_units, kRun);
    // uncovered: defensive — the conversion of whole characters into a run of as many units as
    // bytes always succeeds with the stand-ins' code pages
    if (made > 0) {
      count = static_cast<size_t>(made);
    } else {
      // No conversion (it does not happen with the system's code pages): the bytes as units.
      // uncovered: defensive — the copy of the bytes as units after a conversion that failed, which
      // does not happen
      for (size_t i = 0; i < take; ++i) m_units[i] = static_cast<unsigned char>(m_text[i]);
      count = take;
    }
    units = m_units;
    m_text += take;
    m_left -= take;
    return true;
  }

 private:
  static constexpr int kRun = 64;
  const char* m_text;
  size_t m_left;
  unsigned short m_units[kRun];
};

}  // namespace

size_t internal::AnsiWholeCharacters(const char* text, size_t length, size_t most) noexcept {
  if (length <= most) return length;
  const platform::CodePageShape& shape = charset::AnsiShape();
  const auto byte = [text](size_t i) { return static_cast<unsigned char>(text[i]); };
  size_t end = most;
  // uncovered: defensive — the switch's way out when no case matches; every value of CodePageForm
  // has its case
  switch (shape.form) {
    case platform::CodePageForm::kUtf8:
      // Back off to the start of the sequence that the cut would split.
      while (end > 0 && (byte(end) & 0xC0) == 0x80) --end;
      return end != 0 ? end : most;
    case platform::CodePageForm::kDoubleByte:
      // Step over whole characters from the start, the only place known to begin one.
      end = 0;
      for (;;) {
        const size_t step = shape.lead[byte(end)] != 0 ? 2 : 1;
        if (end + step > most) return end;
        end += step;
      }
    case platform::CodePageForm::kSingleByte:
      break;
  }
  return end;
}

template <class Char>
int internal::CompareIgnoreCase(const Char* a, size_t na, const Char* b, size_t nb) noexcept {
  UnitReader<Char> left(a, na);
  UnitReader<Char> right(b, nb);
  const unsigned short* x = nullptr;
  const unsigned short* y = nullptr;
  size_t nx = 0;
  size_t ny = 0;
  for (;;) {
    if (nx == 0 && !left.Next(x, nx)) nx = 0;
    if (ny == 0 && !right.Next(y, ny)) ny = 0;
    if (nx == 0 || ny == 0) return nx == ny ? 0 : (nx == 0 ? -1 : 1);
    const size_t run = nx < ny ? nx : ny;
    const int order = platform::CompareUnitsIgnoreCase(x, y, run);
    if (order != 0) return order;
    x += run;
    y += run;
    nx -= run;
    ny -= run;
  }
}

template <class Char>
size_t internal::HashIgnoreCase(const Char* text, size_t n) noexcept {
  UnitReader<Char> reader(text, n);
  uint64_t h = 14695981039346656037ull;
  const unsigned short* units = nullptr;
  size_t count = 0;
  while (reader.Next(units, count)) {
    for (size_t i = 0; i < count; ++i) {
      h ^= charset::UpperUnitAlone(units[i]);
      h *= 1099511628211ull;
    }
  }
  return static_cast<size_t>(h);
}

template <class Char>
int BasicPath<Char>::CompareIgnoreCase(const BasicPath& other) const noexcept {
  return internal::CompareIgnoreCase(GetText(), GetLength(), other.GetText(), other.GetLength());
}

template <class Char>
bool BasicPath<Char>::EqualsIgnoreCase(const BasicPath& other) const noexcept {
  // Uppercase forms are one unit a unit, so UTF-16 texts of different lengths never match.
  // uncovered: compile-time — the unit width, fixed in each instantiation
  if (sizeof(Char) == 2 && GetLength() != other.GetLength()) return false;
  return CompareIgnoreCase(other) == 0;
}

template <class Char>
size_t BasicPath<Char>::HashIgnoreCase() const noexcept {
  return internal::HashIgnoreCase(GetText(), GetLength());
}

template int internal::CompareIgnoreCase(const char*, size_t, const char*, size_t) noexcept;
template int internal::CompareIgnoreCase(const unsigned short*, size_t, const unsigned short*,
                                         size_t) noexcept;
template size_t internal::HashIgnoreCase(const char*, size_t) noexcept;
template size_t internal::HashIgnoreCase(const unsigned short*, size_t) noexcept;
template int BasicPath<char>::CompareIgnoreCase(const BasicPath&) const noexcept;
template int BasicPath<unsigned short>::CompareIgnoreCase(const BasicPath&) const noexcept;
template bool BasicPath<char>::EqualsIgnoreCase(const BasicPath&) const noexcept;
template bool BasicPath<unsigned short>::EqualsIgnoreCase(const BasicPath&) const noexcept;
template size_t BasicPath<char>::HashIgnoreCase() const noexcept;
template size_t BasicPath<unsigned short>::HashIgnoreCase() const noexcept;

}  // namespace wintext
