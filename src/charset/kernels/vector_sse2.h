// SPDX-License-Identifier: MIT
// The vector layer of the SSE2 kernels (sse2.cpp, and generic.h's kernels compiled for SSE2): 16
// bytes or eight 16-bit units a vector, two mask bits per unit. SSE2 has no byte shuffle: the
// kernels that look bytes up in 16-entry tables are not built over this layer.
#ifndef WINTEXT_SRC_CHARSET_KERNELS_VECTOR_SSE2_H
#define WINTEXT_SRC_CHARSET_KERNELS_VECTOR_SSE2_H

#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "charset/kernels/kernels.h"

#define WINTEXT_SSE2 __attribute__((target("sse2")))
#define WINTEXT_TARGET WINTEXT_SSE2

namespace wintext::internal {
namespace {

// Set bits of x, without the POPCNT instruction (nor a call into the compiler's runtime).
inline unsigned BitCount(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

// The vector layer of generic.h: eight units, two mask bits per unit.
struct VectorLayer {
  using Vec = __m128i;
  using Mask = __m128i;
  static constexpr size_t kUnits = 8;
  static constexpr unsigned kUnitBits = 2;
  // Unused where the folding comparison is not built (a memory checker's build).
  [[maybe_unused]] static constexpr size_t kFoldBytes = 32;

  WINTEXT_TARGET static Vec Load(const uint16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  // Unit by unit: 0xFFFF where a and b are equal, 0 elsewhere.
  WINTEXT_TARGET static Mask Equal16(Vec a, Vec b) { return _mm_cmpeq_epi16(a, b); }
  WINTEXT_TARGET static Mask Or(Mask a, Mask b) { return _mm_or_si128(a, b); }
  WINTEXT_TARGET static bool Any(Mask m) { return _mm_movemask_epi8(m) != 0; }
  WINTEXT_TARGET static uint64_t Bits(Mask m) {
    return static_cast<uint32_t>(_mm_movemask_epi8(m));
  }
  // A tally of set mask units (generic.h's Count and Tallied): the units of a mask are -1.
  WINTEXT_TARGET static Vec Count(Vec t, Mask m) { return _mm_sub_epi16(t, m); }
  // The 16-bit lanes of v summed in pairs, into 32-bit lanes.
  WINTEXT_TARGET static Vec PairSums16(Vec v) { return _mm_madd_epi16(v, _mm_set1_epi16(1)); }
  static unsigned PopCount(uint64_t x) { return BitCount(x); }

  WINTEXT_TARGET static uint64_t ZeroUnits8(const char* line) {
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(line) + i);
      const auto zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()));
      bits |= static_cast<uint64_t>(static_cast<uint32_t>(zeros)) << (16 * i);
    }
    return bits;
  }
  WINTEXT_TARGET static uint64_t ZeroUnits16(const char* line) {
    uint64_t bits = 0;
    for (ptrdiff_t i = 0; i < 2; ++i) {
      const auto* p = reinterpret_cast<const __m128i*>(line) + 2 * i;
      const __m128i a = _mm_cmpeq_epi16(_mm_load_si128(p), _mm_setzero_si128());
      const __m128i b = _mm_cmpeq_epi16(_mm_load_si128(p + 1), _mm_setzero_si128());
      const auto zeros = _mm_movemask_epi8(_mm_packs_epi16(a, b));
      bits |= static_cast<uint64_t>(static_cast<uint32_t>(zeros)) << (16 * i);
    }
    return bits;
  }

  // A letter differing only in case: x ^ y is 20 and x | 20 is from a to z (x - ('a' + 0x80) as a
  // signed byte below -0x80 + 26). 0 where the bytes do not agree (agree is 0) or where x is 0.
  WINTEXT_TARGET static uint64_t FoldStops16(const unsigned char* a, const unsigned char* b) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));
    const __m128i letter =
        _mm_cmplt_epi8(_mm_sub_epi8(lower, _mm_set1_epi8(static_cast<char>('a' + 0x80))),
                       _mm_set1_epi8(static_cast<char>(-0x80 + 26)));
    const __m128i caseOnly = _mm_cmpeq_epi8(_mm_xor_si128(x, y), _mm_set1_epi8(0x20));
    const __m128i agree = _mm_or_si128(_mm_cmpeq_epi8(x, y), _mm_and_si128(caseOnly, letter));
    const __m128i go = _mm_min_epu8(agree, x);
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(go, _mm_setzero_si128())));
  }
  WINTEXT_TARGET static uint64_t FoldStops(const unsigned char* a, const unsigned char* b) {
    return FoldStops16(a, b) | FoldStops16(a + 16, b + 16) << 16;
  }
  // One bit per byte from 80 up, over kFoldBytes bytes.
  WINTEXT_TARGET static uint64_t HighBytes(const unsigned char* a) {
    const auto* p = reinterpret_cast<const __m128i*>(a);
    const auto low = static_cast<uint32_t>(_mm_movemask_epi8(_mm_loadu_si128(p)));
    const auto high = static_cast<uint32_t>(_mm_movemask_epi8(_mm_loadu_si128(p + 1)));
    return low | static_cast<uint64_t>(high) << 16;
  }

  // ---- Bytes: kBlockBytes bytes a vector, for the ASCII paths --------------------------------
  using Bytes = __m128i;
  using ByteBits = uint32_t;
  static constexpr size_t kBlockBytes = 16;
  // No masked loads, and no path of its own for short runs.
  static constexpr bool kMaskedTail = false;
  static constexpr size_t kShortBytes = 0;
  static constexpr size_t kShortUnits = 0;
  // No byte shuffle: no 16-entry lookups.
  static constexpr bool kLookup16 = false;

  WINTEXT_TARGET static Bytes LoadBytes(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  WINTEXT_TARGET static void Store(void* p, Bytes v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  }
  WINTEXT_TARGET static Vec Splat16(uint16_t u) { return _mm_set1_epi16(static_cast<short>(u)); }
  WINTEXT_TARGET static Bytes ZeroBytes() { return _mm_setzero_si128(); }
  // ---- 16-bit lanes, for the surrogate pairs of the encoder ---------------------------------
  WINTEXT_TARGET static Bytes Add16(Bytes a, Bytes b) { return _mm_add_epi16(a, b); }
  // Each 16-bit lane shifted right or left by k bits.
  template <int k>
  WINTEXT_TARGET static Bytes ShiftRight16(Bytes v) {
    return _mm_srli_epi16(v, k);
  }
  template <int k>
  WINTEXT_TARGET static Bytes ShiftLeft16(Bytes v) {
    return _mm_slli_epi16(v, k);
  }
  // Lane i of the result is lane i - 1 of v; lane 0 is 0.
  WINTEXT_TARGET static Bytes PreviousUnit(Bytes v) { return _mm_slli_si128(v, 2); }
  WINTEXT_TARGET static Bytes And(Bytes a, Bytes b) { return _mm_and_si128(a, b); }
  // Whether any bit of v is set.
  WINTEXT_TARGET static bool NonZero(Bytes v) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) != 0xFFFF;
  }
  // One bit per byte: its top bit.
  WINTEXT_TARGET static ByteBits HighBits(Bytes v) {
    return static_cast<uint32_t>(_mm_movemask_epi8(v));
  }
  // The kBlockBytes bytes of v widened into as many units at out.
  WINTEXT_TARGET static void StoreWidened(uint16_t* out, Bytes v) {
    Store(out, _mm_unpacklo_epi8(v, _mm_setzero_si128()));
    Store(out + 8, _mm_unpackhi_epi8(v, _mm_setzero_si128()));
  }
  // The units of a and then b, each narrowed to its low byte (units from 0x100 up saturate).
  WINTEXT_TARGET static Bytes Narrowed(Vec a, Vec b) { return _mm_packus_epi16(a, b); }
};

}  // namespace
}  // namespace wintext::internal

#endif  // WINTEXT_SRC_CHARSET_KERNELS_VECTOR_SSE2_H
