// SPDX-License-Identifier: MIT
// The length of a terminated text, for every part of the library: the kernel set's scan for 8- and
// 16-bit units (kernels/kernels.h says what it reads), and a plain loop for other unit sizes.
#ifndef WINTEXT_SRC_CHARSET_TERMINATED_H
#define WINTEXT_SRC_CHARSET_TERMINATED_H

#include <stddef.h>
#include <stdint.h>

#include "charset/kernels/kernels.h"

namespace wintext::charset {

// The number of units before the first 0 unit. (The public headers' inline conversions carry a
// copy of their own, detail::TerminatedLength in <wintext/convert.h>, which cannot reach this.)
template <class Unit>
inline size_t TerminatedLength(const Unit* text) noexcept {
  // uncovered: compile-time — the unit width, fixed in each instantiation
  if constexpr (sizeof(Unit) == 1) {
    return internal::SelectKernels().terminatedLength8(reinterpret_cast<const uint8_t*>(text));
    // uncovered: compile-time — the unit width, fixed in each instantiation
  } else if constexpr (sizeof(Unit) == 2) {
    return internal::SelectKernels().terminatedLength16(reinterpret_cast<const uint16_t*>(text));
  } else {
    const Unit* end = text;
    while (*end != 0) ++end;
    return static_cast<size_t>(end - text);
  }
}

// The source of a conversion, or of a length or validation function, as they all read it: null,
// or a count below -1, name no units; -1 counts up to the terminator.
template <class Unit>
inline size_t SourceCount(const Unit* source, int count) noexcept {
  if (source == nullptr || count < -1) return 0;
  return count >= 0 ? static_cast<size_t>(count) : TerminatedLength(source);
}

}  // namespace wintext::charset

#endif  // WINTEXT_SRC_CHARSET_TERMINATED_H
