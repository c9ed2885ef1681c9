// SPDX-License-Identifier: MIT
// The validators' int result for where a source stops being well-formed, which is measured as a
// size_t: a terminated source may be longer than an int can count.
#ifndef WINTEXT_SRC_CHARSET_VALIDATOR_RESULT_H
#define WINTEXT_SRC_CHARSET_VALIDATOR_RESULT_H

#include <limits.h>
#include <stddef.h>

namespace wintext::internal {

// Documented in charset.h: an ill-formed unit beyond offset INT_MAX, which no offset can be.
constexpr int kInvalidBeyondInt = -2;

// at is the offset of the first ill-formed unit of length units, or length when there is none:
// -1 then, the offset where an int holds it, and kInvalidBeyondInt past INT_MAX (never a wrapped
// offset, and never -1).
inline int ValidatorResult(size_t at, size_t length) {
  if (at == length) return -1;
  return at <= static_cast<size_t>(INT_MAX) ? static_cast<int>(at) : kInvalidBeyondInt;
}

}  // namespace wintext::internal

#endif  // WINTEXT_SRC_CHARSET_VALIDATOR_RESULT_H
