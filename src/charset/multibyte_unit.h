// SPDX-License-Identifier: MIT
// One character of multi-byte text: the strict decoding of a UTF-8 sequence, and the uppercasing
// and lowercasing of characters beyond ASCII that keep a sequence's length (from the case table,
// charset/unicode_case.h).
#ifndef WINTEXT_SRC_CHARSET_MULTIBYTE_UNIT_H
#define WINTEXT_SRC_CHARSET_MULTIBYTE_UNIT_H

#include <stddef.h>
#include <stdint.h>

#include "charset/unicode_case.h"
#include "charset/utf8_sequence.h"

namespace wintext::charset {

// The length of a code point's UTF-8 sequence.
inline unsigned Utf8SequenceLength(uint32_t code) noexcept {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// A code point's case form (uppercase, or lowercase with kLower) as the UTF-8 code page gives it,
// for code points from 80 up: the simple mapping when the opposite mapping takes it back to the
// code point and its UTF-8 sequence is as long as the code point's own; the code point itself
// otherwise. So the micro sign, final sigma, the Greek symbol forms and the title-case digraphs
// keep their case, as Windows leaves them, and so do the Kelvin sign and capital I with dot above.
template <bool kLower>
inline uint32_t RoundTripCase(uint32_t code) noexcept {
  // uncovered: compile-time — kLower, fixed in each instantiation
  const uint32_t form = kLower ? SimpleLower(code) : SimpleUpper(code);
  if (form == code) return code;
  // uncovered: compile-time — kLower, fixed in each instantiation
  const uint32_t back = kLower ? SimpleUpper(form) : SimpleLower(form);
  return back == code && Utf8SequenceLength(form) == Utf8SequenceLength(code) ? form : code;
}

// The length (2 to 4) of the well-formed UTF-8 sequence of a character from 80 up at p, of which
// at most available bytes may be read, and its code point; 0 where none begins there (an ASCII
// byte, a trail byte, an over-long form, a surrogate, a code point above 10FFFF, a cut
// sequence). Reads the bytes one by one and stops at the first that does not fit, so a 0 byte
// (which never continues a sequence) is the last one read.
inline unsigned DecodeUtf8(const unsigned char* p, size_t available, uint32_t& code) noexcept {
  const unsigned c = p[0];
  unsigned length;
  unsigned low = 0x80;  // the range of the second byte
  unsigned high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (available < length) return 0;
  uint32_t value = c & (0x7Fu >> length);
  for (unsigned i = 1; i < length; ++i) {
    const unsigned t = p[i];
    if (t < low || t > high) return 0;
    low = 0x80;
    high = 0xBF;
    value = value << 6 | (t & 0x3Fu);
  }
  code = value;
  return length;
}

// The sequence at p (DecodeUtf8's length, nonzero) in place in its case form of that length
// (RoundTripCase), where it has one.
template <bool kLower>
inline void CaseUtf8InPlace(unsigned char* p, uint32_t code) noexcept {
  const uint32_t form = RoundTripCase<kLower>(code);
  if (form != code) internal::PutUtf8(form, p);
}
inline void UpperUtf8InPlace(unsigned char* p, uint32_t code) noexcept {
  CaseUtf8InPlace<false>(p, code);
}
inline void LowerUtf8InPlace(unsigned char* p, uint32_t code) noexcept {
  CaseUtf8InPlace<true>(p, code);
}

}  // namespace wintext::charset

#endif  // WINTEXT_SRC_CHARSET_MULTIBYTE_UNIT_H
