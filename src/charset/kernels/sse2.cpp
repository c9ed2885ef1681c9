// SPDX-License-Identifier: MIT
// The SSE2 kernels: sixteen at a time.
#include "charset/kernels/kernels.h"

#if WINTEXT_UTF_KERNELS_X86

#include "charset/kernels/sse2_blocks.h"

namespace wintext {
namespace detail {
namespace {

WINTEXT_SSE2 inline bool AsciiBlock(const uint8_t* in) {
  return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in))) == 0;
}

WINTEXT_SSE2 inline void WidenBlock(const uint8_t* in, uint16_t* out) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
}

// The last bytes of a run of n >= 16 go in one block that overlaps bytes already converted:
// those are ASCII, sit at the same offsets and get the same values again.
WINTEXT_SSE2 WINTEXT_KERNEL_ENTRY size_t AsciiToUtf16Sse2(const uint8_t* in, size_t n,
                                                          uint16_t* out) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    if (!AsciiBlock(in + i)) return i;
    WidenBlock(in + i, out + i);
  }
  if (i < n && n >= 16 && AsciiBlock(in + n - 16)) {
    WidenBlock(in + n - 16, out + n - 16);
    return n;
  }
  return i;
}

WINTEXT_SSE2 WINTEXT_KERNEL_ENTRY size_t AsciiToUtf8Sse2(const uint16_t* in, size_t n,
                                                         uint8_t* out) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16)
    if (!NarrowBlock(in + i, out + i)) return i;
  if (i < n && n >= 16 && NarrowBlock(in + n - 16, out + n - 16)) return n;
  return i;
}

}  // namespace

const UtfKernels kSse2Kernels = {
    AsciiToUtf16Sse2,  // asciiToUtf16
    AsciiToUtf8Sse2,   // asciiToUtf8
    nullptr,           // bmpToUtf8
    nullptr,           // multiToUtf16
};

}  // namespace detail
}  // namespace wintext

#endif  // WINTEXT_UTF_KERNELS_X86
