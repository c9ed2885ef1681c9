// SPDX-License-Identifier: MIT
// One character of multi-byte text: the uppercasing and lowercasing of characters beyond ASCII
// that keep a UTF-8 sequence's length (from the case table, charset/unicode_case.h), over the
// sequences that the strict decoder of charset/utf_core.h reads.
#ifndef WINTEXT_SRC_CHARSET_MULTIBYTE_UNIT_H
#define WINTEXT_SRC_CHARSET_MULTIBYTE_UNIT_H

#include <stddef.h>
#include <stdint.h>

#include "charset/unicode_case.h"
#include "charset/utf_core.h"

namespace wintext::charset {

// The uppercase form of a code point from 80 up: its simple uppercase form when that maps back
// to it (micro sign, final sigma, the Greek symbol forms, the title-case digraphs and the like
// stay, as Windows leaves them) and its UTF-8 sequence is as long as the code point's own; the
// code point itself otherwise.
inline uint32_t UnicodeUpper(uint32_t code) noexcept {
  const uint32_t upper = SimpleUpper(code);
  if (upper == code || SimpleLower(upper) != code ||
      internal::Utf8Size(upper) != internal::Utf8Size(code))
    return code;
  return upper;
}

// The lowercase form of a code point from 80 up, by the same rules: its simple lowercase form
// when that maps back to it (Kelvin sign, capital I with dot above and the like stay) and is as
// long in UTF-8.
inline uint32_t UnicodeLower(uint32_t code) noexcept {
  const uint32_t lower = SimpleLower(code);
  if (lower == code || SimpleUpper(lower) != code ||
      internal::Utf8Size(lower) != internal::Utf8Size(code))
    return code;
  return lower;
}

// The well-formed sequence at p (internal::DecodeWellFormed) uppercased in place when its character
// has an uppercase form of that length.
inline void UpperUtf8InPlace(unsigned char* p, uint32_t code) noexcept {
  const uint32_t upper = UnicodeUpper(code);
  if (upper != code) internal::PutUtf8(upper, p);
}

// The same with the lowercase form.
inline void LowerUtf8InPlace(unsigned char* p, uint32_t code) noexcept {
  const uint32_t lower = UnicodeLower(code);
  if (lower != code) internal::PutUtf8(lower, p);
}

}  // namespace wintext::charset

#endif  // WINTEXT_SRC_CHARSET_MULTIBYTE_UNIT_H
