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
  return back == code && internal::Utf8Size(form) == internal::Utf8Size(code) ? form : code;
}

// The well-formed sequence at p (internal::DecodeWellFormed) in place in its case form of that
// length (RoundTripCase), where it has one.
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
