// SPDX-License-Identifier: MIT
// The length of a terminated source, for the conversions and the length and validation functions.
#ifndef WINTEXT_SRC_CHARSET_MEASURE_UNITS_H
#define WINTEXT_SRC_CHARSET_MEASURE_UNITS_H

#include <stddef.h>
#include <stdint.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/checked_reads.h"

namespace wintext::detail {

// Terminated sources are measured a 64-byte line at a time where SSE2 is at hand: the aligned line
// that holds a unit is read whole, bytes before the text and past its terminator included. Such a
// line lies within one page, so the reads can fault no more than reading the text itself (the C
// library's own string functions read the same way), but they do read outside the caller's
// object: builds for memory checkers take the plain loop instead (platform/checked_reads.h).
#if defined(__SSE2__) && !defined(WINTEXT_CHECKED_READS)
#define WINTEXT_LINE_SCANS 1
#endif

#if WINTEXT_LINE_SCANS
// One bit per byte of the aligned 64-byte line: set for the bytes of the 0 units in it.
template <class Unit>
inline uint64_t ZeroBytes(const char* line) {
  const __m128i zero = _mm_setzero_si128();
  uint64_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(line) + i);
    const __m128i zeros = sizeof(Unit) == 1 ? _mm_cmpeq_epi8(v, zero) : _mm_cmpeq_epi16(v, zero);
    bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(zeros))) << (16 * i);
  }
  return bits;
}
#endif

// The number of units before the first 0 unit.
template <class Unit>
inline size_t MeasureUnits(const Unit* text) {
#if WINTEXT_LINE_SCANS
  const auto address = reinterpret_cast<uintptr_t>(text);
  if (address % sizeof(Unit) == 0) {  // units that straddle lines take the plain loop
    // The aligned line that holds the text's first byte: an address below the text, not a
    // position inside it.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const char* line = reinterpret_cast<const char*>(address & ~uintptr_t{63});
    uint64_t zeros = ZeroBytes<Unit>(line) >> (address & 63);  // from the text's first byte
    if (zeros != 0) return static_cast<size_t>(__builtin_ctzll(zeros)) / sizeof(Unit);
    do {
      line += 64;
      zeros = ZeroBytes<Unit>(line);
    } while (zeros == 0);
    const uintptr_t found = reinterpret_cast<uintptr_t>(line) + __builtin_ctzll(zeros);
    return (found - address) / sizeof(Unit);
  }
#endif
  const Unit* p = text;
  while (*p != 0) ++p;
  return static_cast<size_t>(p - text);
}

}  // namespace wintext::detail

#endif  // WINTEXT_SRC_CHARSET_MEASURE_UNITS_H
