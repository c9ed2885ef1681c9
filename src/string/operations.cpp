// SPDX-License-Identifier: MIT
// The string operations that make new values: trimming, substrings, searching and replacing.
// One implementation over the character type, instantiated for both widths.
#include <stdint.h>
#include <string.h>

#include <wintext/charset.h>
#include <wintext/string.h>

#include "charset/case_tables.h"
#include "charset/unicode_case.h"
#include "string/buffer.h"

namespace wintext {

namespace {

template <class Char>
using Access = detail::StringAccess<Char>;

// ASCII white space: space, and tab through carriage return.
inline bool IsWhiteSpace(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Unicode's White_Space property: the separators (Zs, Zl, Zp), tab through carriage return, and
// NEL. No supplementary character has it, so a unit of a surrogate pair never does.
inline bool IsWhiteSpace(unsigned short u) noexcept {
  if (u <= 0x20) return u == 0x20 || (u >= 0x09 && u <= 0x0D);
  if (u < 0x85) return false;
  if (u == 0x85 || u == 0xA0 || u == 0x1680 || u == 0x3000) return true;
  if (u < 0x2000) return false;
  return u <= 0x200A || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F;
}

// A new buffer holding text[0, length), which holds no NUL; the empty string for length 0, the
// null string when the buffer cannot be had.
template <class Char>
BasicString<Char> Copy(const Char* text, size_t length) noexcept {
  BasicString<Char> out;
  if (length == 0) return out;
  BasicStringData<Char>* data = Access<Char>::NewBuffer(length);
  Access<Char>::SetBuffer(out, data != nullptr ? data : Access<Char>::Null());
  if (data != nullptr) memcpy(data->Text, text, length * sizeof(Char));
  return out;
}

// The part [first, last) of value's text: value itself when that is the whole text.
template <class Char>
BasicString<Char> Part(const BasicString<Char>& value, size_t first, size_t last) noexcept {
  if (first == 0 && last == value.size()) return value;
  return Copy(value.data() + first, last - first);
}

// The first c in text[from, length), or npos: a plain loop, which beats a call of memchr over
// the short hops between the separators of a path.
template <class Char>
size_t SearchUnit(const Char* text, size_t length, Char c, size_t from) noexcept {
  for (size_t at = from; at < length; ++at)
    if (text[at] == c) return at;
  return BasicString<Char>::npos;
}

// The first place at or after from where needle[0, n) (n >= 1) stands in text[0, length).
template <class Char>
size_t Search(const Char* text, size_t length, const Char* needle, size_t n, size_t from) noexcept {
  if (n > length || from > length - n) return BasicString<Char>::npos;
  if (n == 1) return SearchUnit(text, length, needle[0], from);
  const Char first = needle[0];
  const size_t last = length - n;  // the last place where the needle fits
  for (size_t at = from; at <= last; ++at) {
    if (text[at] == first && memcmp(text + at + 1, needle + 1, (n - 1) * sizeof(Char)) == 0)
      return at;
  }
  return BasicString<Char>::npos;
}
// Bytes: the C library's memchr finds a byte, and each candidate first byte of a longer text.
size_t SearchUnit(const char* text, size_t length, char c, size_t from) noexcept {
  // uncovered: defensive — Search, the one caller, refuses a start past length - n first
  if (from >= length) return BasicString<char>::npos;
  const void* at = memchr(text + from, c, length - from);
  return at == nullptr ? BasicString<char>::npos
                       : static_cast<size_t>(static_cast<const char*>(at) - text);
}

size_t Search(const char* text, size_t length, const char* needle, size_t n, size_t from) noexcept {
  if (n > length || from > length - n) return BasicString<char>::npos;
  if (n == 1) return SearchUnit(text, length, needle[0], from);
  const char* const last = text + (length - n);
  const char* at = text + from;
  for (;;) {
    at = static_cast<const char*>(memchr(at, needle[0], static_cast<size_t>(last - at) + 1));
    if (at == nullptr) return BasicString<char>::npos;
    if (memcmp(at + 1, needle + 1, n - 1) == 0) return static_cast<size_t>(at - text);
    if (at == last) return BasicString<char>::npos;
    ++at;
  }
}

// The case copies: the text into a buffer of the same length. Narrow text goes the ANSI code
// page's way, whole characters at a time (their forms are as long as they are); wide text each
// character to its Unicode simple form.
struct CaseMapping {
  static void Upper(const char* text, size_t /*length*/, char* out) noexcept {
    ANSIUpper(text, out);
  }
  static void Lower(const char* text, size_t /*length*/, char* out) noexcept {
    charset::AnsiLower(text, out);
  }
  static void Upper(const unsigned short* text, size_t length, unsigned short* out) noexcept {
    charset::UpperUtf16(text, length, out);
  }
  static void Lower(const unsigned short* text, size_t length, unsigned short* out) noexcept {
    charset::LowerUtf16(text, length, out);
  }
};

template <class Char, void (*map)(const Char*, size_t, Char*) noexcept>
BasicString<Char> CaseCopy(const BasicString<Char>& value) noexcept {
  if (value.empty()) return value;  // the empty and the null string stay what they are
  BasicString<Char> out;
  BasicStringData<Char>* const data = Access<Char>::NewBuffer(value.size());
  if (data == nullptr) return BasicString<Char>(static_cast<const Char*>(nullptr));
  map(value.data(), value.size(), data->Text);
  Access<Char>::SetBuffer(out, data);
  return out;
}

}  // namespace

template <class Char>
BasicString<Char> BasicString<Char>::ToUpper() const noexcept {
  return CaseCopy<Char, CaseMapping::Upper>(*this);
}

template <class Char>
BasicString<Char> BasicString<Char>::ToLower() const noexcept {
  return CaseCopy<Char, CaseMapping::Lower>(*this);
}

template <class Char>
BasicString<Char> BasicString<Char>::Trim() const noexcept {
  const Char* const text = m_data->Text;
  size_t first = 0;
  size_t last = m_data->Length;
  while (first < last && IsWhiteSpace(text[first])) ++first;
  while (last > first && IsWhiteSpace(text[last - 1])) --last;
  return Part(*this, first, last);
}

template <class Char>
BasicString<Char> BasicString<Char>::TrimStart() const noexcept {
  const Char* const text = m_data->Text;
  size_t first = 0;
  while (first < m_data->Length && IsWhiteSpace(text[first])) ++first;
  return Part(*this, first, m_data->Length);
}

template <class Char>
BasicString<Char> BasicString<Char>::TrimEnd() const noexcept {
  const Char* const text = m_data->Text;
  size_t last = m_data->Length;
  while (last > 0 && IsWhiteSpace(text[last - 1])) --last;
  return Part(*this, 0, last);
}

template <class Char>
BasicString<Char> BasicString<Char>::Substring(size_t pos, size_t count) const noexcept {
  const size_t length = m_data->Length;
  if (pos > length) return Failed();
  const size_t rest = length - pos;
  return Part(*this, pos, pos + (count < rest ? count : rest));
}

template <class Char>
size_t BasicString<Char>::FindRange(const Char* text, size_t length, size_t from) const noexcept {
  const size_t own = m_data->Length;
  if (length == 0) return from <= own ? from : npos;
  return Search(m_data->Text, own, text, length, from);
}

template <class Char>
size_t BasicString<Char>::RFindRange(const Char* text, size_t length, size_t from) const noexcept {
  const size_t own = m_data->Length;
  if (length > own) return npos;
  size_t at = own - length;
  if (from < at) at = from;
  if (length == 0) return at;
  const Char* const mine = m_data->Text;
  for (;; --at) {
    if (mine[at] == text[0] && memcmp(mine + at + 1, text + 1, (length - 1) * sizeof(Char)) == 0)
      return at;
    if (at == 0) return npos;
  }
}

template <class Char>
BasicString<Char> BasicString<Char>::ReplaceRanges(const Char* from, size_t fromLength,
                                                   const Char* to, size_t toLength) const noexcept {
  const Char* const text = m_data->Text;
  const size_t own = m_data->Length;
  size_t count = 0;
  for (size_t at = Search(text, own, from, fromLength, 0); at != npos;
       at = Search(text, own, from, fromLength, at + fromLength))
    ++count;
  if (count == 0) return *this;
  if (fromLength == 1 && toLength == 1) {
    // One character for another (a separator, say): one pass that the compiler vectorises.
    Data* const mapped = Access<Char>::NewBuffer(own);
    if (mapped == nullptr) return Failed();
    const Char was = from[0];
    const Char now = to[0];
    for (size_t i = 0; i < own; ++i) mapped->Text[i] = text[i] == was ? now : text[i];
    BasicString out;
    Access<Char>::SetBuffer(out, mapped);
    return out;
  }
  if (fromLength == toLength) {
    // The same length: the text once, then each occurrence overwritten in place.
    Data* const same = Access<Char>::NewBuffer(own);
    if (same == nullptr) return Failed();
    memcpy(same->Text, text, own * sizeof(Char));
    for (size_t at = Search(text, own, from, fromLength, 0); at != npos;
         at = Search(text, own, from, fromLength, at + fromLength))
      memcpy(same->Text + at, to, toLength * sizeof(Char));
    BasicString out;
    Access<Char>::SetBuffer(out, same);
    return out;
  }
  // count < 2^32 and a longer replacement is refused, so the product cannot wrap.
  // uncovered: huge text — a replacement of 4 Gi units, which the header reads through for a 0
  // before the call
  if (toLength > platform::kMaxLength) return Failed();
  const uint64_t length = static_cast<uint64_t>(own) - static_cast<uint64_t>(count) * fromLength +
                          static_cast<uint64_t>(count) * toLength;
  if (length == 0) return BasicString();
  BasicString out;
  Data* const data = Access<Char>::NewBuffer(length);
  if (data == nullptr) return Failed();
  // to may point into this text: it is read, never written, while the new buffer is filled.
  Char* write = data->Text;
  size_t read = 0;
  for (size_t at = Search(text, own, from, fromLength, 0); at != npos;
       at = Search(text, own, from, fromLength, read)) {
    memcpy(write, text + read, (at - read) * sizeof(Char));
    write += at - read;
    memcpy(write, to, toLength * sizeof(Char));
    write += toLength;
    read = at + fromLength;
  }
  memcpy(write, text + read, (own - read) * sizeof(Char));
  Access<Char>::SetBuffer(out, data);
  return out;
}

// The members above, for both widths (the class itself is instantiated with its other
// members in string.cpp).
#define WINTEXT_STRING_OPERATIONS(Char)                                                         \
  template BasicString<Char> BasicString<Char>::Trim() const noexcept;                          \
  template BasicString<Char> BasicString<Char>::TrimStart() const noexcept;                     \
  template BasicString<Char> BasicString<Char>::TrimEnd() const noexcept;                       \
  template BasicString<Char> BasicString<Char>::Substring(size_t, size_t) const noexcept;       \
  template size_t BasicString<Char>::FindRange(const Char*, size_t, size_t) const noexcept;     \
  template size_t BasicString<Char>::RFindRange(const Char*, size_t, size_t) const noexcept;    \
  template BasicString<Char> BasicString<Char>::ReplaceRanges(const Char*, size_t, const Char*, \
                                                              size_t) const noexcept;           \
  template BasicString<Char> BasicString<Char>::ToUpper() const noexcept;                       \
  template BasicString<Char> BasicString<Char>::ToLower() const noexcept;
WINTEXT_STRING_OPERATIONS(char)
WINTEXT_STRING_OPERATIONS(unsigned short)
#undef WINTEXT_STRING_OPERATIONS

}  // namespace wintext
