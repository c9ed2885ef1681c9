// SPDX-License-Identifier: MIT
// Block helpers of SSE2, shared by the SSE2 and AVX2 kernels (which may inline them).
#ifndef WINTEXT_SRC_CHARSET_KERNELS_SSE2_BLOCKS_H
#define WINTEXT_SRC_CHARSET_KERNELS_SSE2_BLOCKS_H

#include <immintrin.h>
#include <stdint.h>

#define WINTEXT_SSE2 __attribute__((target("sse2")))

namespace wintext::internal {
namespace {

// Sixteen units below 0x80 packed into out; false (nothing written) if any is not.
WINTEXT_SSE2 inline bool NarrowBlock(const uint16_t* in, uint8_t* out) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
  const __m128i high =
      _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
  return true;
}

}  // namespace
}  // namespace wintext::internal

#endif  // WINTEXT_SRC_CHARSET_KERNELS_SSE2_BLOCKS_H
