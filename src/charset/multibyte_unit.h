// SPDX-License-Identifier: MIT
// One character of multi-byte text: the strict decoding of a UTF-8 sequence, and the uppercasing
// of characters beyond ASCII that keeps a sequence's length (tools/gen_unicode_upper.py).
#ifndef WINTEXT_SRC_CHARSET_MULTIBYTE_UNIT_H
#define WINTEXT_SRC_CHARSET_MULTIBYTE_UNIT_H

#include <stddef.h>
#include <stdint.h>

#include "charset/utf8_sequence.h"

namespace wintext::charset {

namespace unicode_upper {
#include "charset/unicode_upper.inc"
}  // namespace unicode_upper

// The uppercase form of a code point from 80 up, whose UTF-8 sequence is as long as the code
// point's own; the code point itself where it has none.
inline uint32_t UnicodeUpper(uint32_t code) noexcept {
  using unicode_upper::kUnicodeUpperRunCount;
  using unicode_upper::kUnicodeUpperRuns;
  // The last run that begins at or before code.
  unsigned low = 0;
  unsigned high = kUnicodeUpperRunCount;
  while (low < high) {
    const unsigned middle = low + (high - low) / 2;
    if (kUnicodeUpperRuns[middle].first <= code) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == 0) return code;
  const unicode_upper::UpperRun& run = kUnicodeUpperRuns[low - 1];
  if (code > run.last || (code - run.first) % run.step != 0) return code;
  return static_cast<uint32_t>(static_cast<int32_t>(code) + run.delta);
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

// The sequence at p (DecodeUtf8's length, nonzero) uppercased in place when its character has
// an uppercase form of that length.
inline void UpperUtf8InPlace(unsigned char* p, uint32_t code) noexcept {
  const uint32_t upper = UnicodeUpper(code);
  if (upper != code) internal::PutUtf8(upper, p);
}

}  // namespace wintext::charset

#endif  // WINTEXT_SRC_CHARSET_MULTIBYTE_UNIT_H
