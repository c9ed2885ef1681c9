// SPDX-License-Identifier: MIT
// The vector layer of the AVX-512 kernels (avx512.cpp, and generic.h's kernels compiled for
// AVX-512 F, BW, VL, VBMI and VBMI2): 64 bytes a vector, one mask bit per byte. Its functions are
// compiled for AVX-512 one by one and are only ever called after cpuid and the system's
// saved-state mask say that AVX-512 is usable. Masked loads and stores take the tails and short
// texts whole: a masked-off element is neither read nor written.
#ifndef WINTEXT_SRC_CHARSET_KERNELS_VECTOR_AVX512_H
#define WINTEXT_SRC_CHARSET_KERNELS_VECTOR_AVX512_H

#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "charset/kernels/kernels.h"

#define WINTEXT_TARGET                                                         \
  __attribute__((                                                              \
      target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,avx2,bmi,bmi2," \
             "popcnt")))

namespace wintext::internal {
namespace {

// The first n bits (n <= 64, or 32).
WINTEXT_TARGET inline uint64_t FirstBits64(size_t n) {
  return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}
WINTEXT_TARGET inline uint32_t FirstBits32(size_t n) {
  return n >= 32 ? ~uint32_t{0} : (uint32_t{1} << n) - 1;
}

// The first n bits of 64, and of the 64 after them, for n up to 128, without a branch (bzhi
// keeps every bit from an index of 64 up).
WINTEXT_TARGET inline uint64_t FirstOf128(size_t n, unsigned half) {
  const size_t past = half == 0 ? n : (n > 64 ? n - 64 : 0);
  return _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(past));
}

// The address n elements after p, for a masked load that may read nothing there: reckoned as a
// number, since p may be null (an empty text) and p + n may lie past the end of its text, which
// pointer arithmetic does not allow. A load under an empty mask touches no memory.
template <class T>
inline const T* MaskedAt(const T* p, size_t n) {
  // The address is only handed to a masked load, never dereferenced: nothing for the optimizer
  // to track through it.
  return reinterpret_cast<const T*>(  // NOLINT(performance-no-int-to-ptr)
      reinterpret_cast<uintptr_t>(p) + n * sizeof(T));
}

// The address n units after out, for a masked store that may write nothing there: reckoned as a
// number, as MaskedAt below does for loads (out + n may lie past the end of the room). A store
// under an empty mask touches no memory.
inline uint16_t* MaskedStoreAt(uint16_t* out, size_t n) {
  return reinterpret_cast<uint16_t*>(  // NOLINT(performance-no-int-to-ptr)
      reinterpret_cast<uintptr_t>(out) + n * sizeof(uint16_t));
}

// The vector layer of generic.h: the terminated scans, the folding comparison and the UTF-8 walk
// over 64-byte blocks.
struct VectorLayer {
  // Unused where the folding comparison is not built (a memory checker's build).
  [[maybe_unused]] static constexpr size_t kFoldBytes = 64;

  WINTEXT_TARGET static unsigned PopCount(uint64_t x) {
    return static_cast<unsigned>(__builtin_popcountll(x));
  }

  WINTEXT_TARGET static uint64_t ZeroUnits8(const char* line) {
    const __m512i v = _mm512_load_si512(line);
    return _mm512_testn_epi8_mask(v, v);
  }
  WINTEXT_TARGET static uint64_t ZeroUnits16(const char* line) {
    const __m512i v = _mm512_load_si512(line);
    return _mm512_testn_epi16_mask(v, v);
  }

  // As in the SSE2 layer, 64 bytes at once: the stops are where the bytes are neither equal nor
  // the two cases of an ASCII letter (x | 20 from a to z, x ^ y 20), or where x is 0.
  WINTEXT_TARGET static uint64_t FoldStops(const unsigned char* a, const unsigned char* b) {
    const __m512i x = _mm512_loadu_si512(a);
    const __m512i y = _mm512_loadu_si512(b);
    const __m512i lower = _mm512_or_si512(x, _mm512_set1_epi8(0x20));
    const __mmask64 letter =
        _mm512_cmplt_epu8_mask(_mm512_sub_epi8(lower, _mm512_set1_epi8('a')), _mm512_set1_epi8(26));
    const __mmask64 caseOnly =
        _mm512_cmpeq_epi8_mask(_mm512_xor_si512(x, y), _mm512_set1_epi8(0x20));
    const __mmask64 agree = _mm512_cmpeq_epi8_mask(x, y) | (caseOnly & letter);
    return ~agree | _mm512_testn_epi8_mask(x, x);
  }
  WINTEXT_TARGET static uint64_t HighBytes(const unsigned char* a) {
    return _mm512_movepi8_mask(_mm512_loadu_si512(a));
  }

  // Byte blocks, for the UTF-8 walk: the byte classes compared into masks.
  using ByteBits = uint64_t;
  static constexpr size_t kBlockBytes = 64;
  WINTEXT_TARGET static ByteClassesOf<uint64_t> Classify(const uint8_t* in) {
    const __m512i b = _mm512_loadu_si512(in);
    return {_mm512_movepi8_mask(b), BytesFrom(b, 0xC0), BytesFrom(b, 0xE0), BytesFrom(b, 0xF0),
            BytesFrom(b, 0xF8)};
  }
  WINTEXT_TARGET static bool AsciiRun(const uint8_t* p) {
    return _mm512_movepi8_mask(
               _mm512_or_si512(_mm512_loadu_si512(p), _mm512_loadu_si512(p + 64))) == 0;
  }
  // As in the AVX2 layer: F0 before 80-8F, F4 before 90-BF, F5-F7.
  WINTEXT_TARGET static bool OddValues(const uint8_t* in) {
    const __m512i b = _mm512_loadu_si512(in);
    const __m512i b1 = _mm512_loadu_si512(in + 1);
    const uint64_t upTo8F = _mm512_cmple_epu8_mask(b1, _mm512_set1_epi8(static_cast<char>(0x8F)));
    const uint64_t odd =
        BytesFrom(b, 0xF5) | (BytesEqual(b, 0xF0) & upTo8F) | (BytesEqual(b, 0xF4) & ~upTo8F);
    return odd != 0;
  }
  WINTEXT_TARGET static uint64_t BytesFrom(__m512i b, int value) {
    return _mm512_cmpge_epu8_mask(b, _mm512_set1_epi8(static_cast<char>(value)));
  }
  WINTEXT_TARGET static uint64_t BytesEqual(__m512i b, int value) {
    return _mm512_cmpeq_epi8_mask(b, _mm512_set1_epi8(static_cast<char>(value)));
  }

  // ---- Bytes: kBlockBytes bytes a vector --------------------------------------------------
  using Bytes = __m512i;
  using Sums = __m512i;
  // Masked loads: the kernels take the last bytes of a text under a mask (LoadFirstBytes).
  static constexpr bool kMaskedTail = true;

  WINTEXT_TARGET static Bytes LoadBytes(const uint8_t* p) { return _mm512_loadu_si512(p); }
  // The first n bytes from p (all kBlockBytes where n is that or more), and 0 in the others: no
  // byte past them is read.
  WINTEXT_TARGET static Bytes LoadFirstBytes(const uint8_t* p, size_t n) {
    return _mm512_maskz_loadu_epi8(FirstBits64(n), p);
  }
  WINTEXT_TARGET static void Store(void* p, Bytes v) { _mm512_storeu_si512(p, v); }
  WINTEXT_TARGET static Bytes ZeroBytes() { return _mm512_setzero_si512(); }
  WINTEXT_TARGET static Bytes SplatBytes(uint8_t b) {
    return _mm512_set1_epi8(static_cast<char>(b));
  }
  WINTEXT_TARGET static Bytes And(Bytes a, Bytes b) { return _mm512_and_si512(a, b); }
  WINTEXT_TARGET static Bytes And(Bytes a, Bytes b, Bytes c) {
    return _mm512_ternarylogic_epi32(a, b, c, 0x80);  // a & b & c
  }
  // (a & b) ^ c.
  WINTEXT_TARGET static Bytes AndXor(Bytes a, Bytes b, Bytes c) {
    return _mm512_ternarylogic_epi32(a, b, c, 0x6A);
  }
  WINTEXT_TARGET static Bytes Or(Bytes a, Bytes b) { return _mm512_or_si512(a, b); }
  // a - b byte by byte, 0 where b is the larger.
  WINTEXT_TARGET static Bytes SubSaturated(Bytes a, Bytes b) { return _mm512_subs_epu8(a, b); }
  // Each 16-bit lane shifted right by k bits.
  template <int k>
  WINTEXT_TARGET static Bytes ShiftRight16(Bytes v) {
    return _mm512_srli_epi16(v, k);
  }
  // The byte k places before each byte of v (k from 1 to 16), from prev (the vector before) for
  // the first k: the byte alignment works within 128-bit lanes, so its low source is the vector
  // whose lanes are prev's last one and v's first three (a quadword alignment).
  template <int k>
  WINTEXT_TARGET static Bytes Before(Bytes v, Bytes prev) {
    return _mm512_alignr_epi8(v, _mm512_alignr_epi64(v, prev, 6), 16 - k);
  }
  static constexpr bool kLookup16 = true;
  // A 16-entry table for Lookup16: in each 128-bit lane.
  WINTEXT_TARGET static Bytes Table16(const uint8_t (&table)[16]) {
    return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
  }
  // table[index] for each byte of index (0 to 15).
  WINTEXT_TARGET static Bytes Lookup16(Bytes table, Bytes index) {
    return _mm512_shuffle_epi8(table, index);
  }
  // One bit per byte: its top bit.
  WINTEXT_TARGET static ByteBits HighBits(Bytes v) { return _mm512_movepi8_mask(v); }
  // Whether any bit of v is set.
  WINTEXT_TARGET static bool NonZero(Bytes v) { return _mm512_test_epi8_mask(v, v) != 0; }
  // Whether the first n bytes from p (n up to 2 * kBlockBytes) are ASCII, under masks without a
  // branch on n: no byte past them is read.
  WINTEXT_TARGET static bool AsciiShort(const uint8_t* p, size_t n) {
    const __m512i a = _mm512_maskz_loadu_epi8(FirstOf128(n, 0), p);
    const __m512i b = _mm512_maskz_loadu_epi8(FirstOf128(n, 1), MaskedAt(p, 64));
    return _mm512_movepi8_mask(_mm512_or_si512(a, b)) == 0;
  }
  // Sums of bytes in 64-bit lanes: exact while the lanes stay below 2^64.
  WINTEXT_TARGET static Sums NoSums() { return _mm512_setzero_si512(); }
  WINTEXT_TARGET static Sums AddBytes(Sums s, Bytes v) {
    return _mm512_add_epi64(s, _mm512_sad_epu8(v, _mm512_setzero_si512()));
  }
  WINTEXT_TARGET static uint64_t Summed(Sums s) {
    return static_cast<uint64_t>(_mm512_reduce_add_epi64(s));
  }

  // ---- ASCII -----------------------------------------------------------------------------
  // Short runs of bytes under masks, up to 128; none of its own for units (the masked tail
  // takes them).
  static constexpr size_t kShortBytes = 128;
  static constexpr size_t kShortUnits = 0;

  WINTEXT_TARGET static Bytes Load(const uint16_t* p) { return _mm512_loadu_si512(p); }
  // The first n units from p (all 32 where n is that or more), and 0 in the others: no unit past
  // them is read.
  WINTEXT_TARGET static Bytes LoadFirstUnits(const uint16_t* p, size_t n) {
    return _mm512_maskz_loadu_epi16(FirstBits32(n), p);
  }
  WINTEXT_TARGET static Bytes Splat16(uint16_t u) {
    return _mm512_set1_epi16(static_cast<short>(u));
  }
  // ---- 16-bit lanes, for the surrogate pairs of the encoder ---------------------------------
  WINTEXT_TARGET static Bytes Add16(Bytes a, Bytes b) { return _mm512_add_epi16(a, b); }
  // Each 16-bit lane shifted left by k bits.
  template <int k>
  WINTEXT_TARGET static Bytes ShiftLeft16(Bytes v) {
    return _mm512_slli_epi16(v, k);
  }
  // Lane i of the result is lane i - 1 of v; lane 0 is 0.
  WINTEXT_TARGET static Bytes PreviousUnit(Bytes v) {
    return _mm512_maskz_permutexvar_epi16(
        0xFFFFFFFEu,
        _mm512_set_epi16(30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12,
                         11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0),
        v);
  }
  // One bit per 16-bit unit: whether it is not 0.
  WINTEXT_TARGET static uint64_t NonZero16(Bytes v) { return _mm512_test_epi16_mask(v, v); }
  // The kBlockBytes bytes of v widened into as many units at out.
  WINTEXT_TARGET static void StoreWidened(uint16_t* out, Bytes v) {
    _mm512_storeu_si512(out, _mm512_cvtepu8_epi16(_mm512_castsi512_si256(v)));
    _mm512_storeu_si512(out + 32, _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(v, 1)));
  }
  // Bytes 0 to n of v widened into out, by two masked stores: nothing is written past them.
  WINTEXT_TARGET static void StoreFirstWidened(uint16_t* out, Bytes v, size_t n) {
    const __m512i low = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(v));
    const __m512i high = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(v, 1));
    if (n >= 64) {
      _mm512_storeu_si512(out, low);
      _mm512_storeu_si512(out + 32, high);
      return;
    }
    if (n > 32) {  // a whole vector and a part
      _mm512_storeu_si512(out, low);
      _mm512_mask_storeu_epi16(out + 32, FirstBits32(n - 32), high);
    } else {
      _mm512_mask_storeu_epi16(out, FirstBits32(n), low);
    }
  }
  // The units of a and then b, each narrowed to its low byte (units from 0x100 up saturate):
  // packus works within 128-bit lanes, and the permute puts the eight quarters back in order.
  WINTEXT_TARGET static Bytes Narrowed(Bytes a, Bytes b) {
    return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7),
                                    _mm512_packus_epi16(a, b));
  }
  // Units 0 to n of v (n up to 32), each as its low byte, into out: nothing is written past them.
  WINTEXT_TARGET static void StoreFirstNarrowed(uint8_t* out, Bytes v, size_t n) {
    _mm512_mask_cvtepi16_storeu_epi8(out, FirstBits32(n), v);
  }
  // Up to 128 ASCII bytes (a path) in two masked blocks, without a loop or a branch on n: loaded
  // and widened under the masks of their first n bytes. Returns n, or 0 (nothing written) if a
  // byte is from 0x80 up.
  WINTEXT_TARGET static size_t WidenShort(const uint8_t* in, size_t n, uint16_t* out) {
    const uint64_t first = FirstOf128(n, 0);
    const uint64_t second = FirstOf128(n, 1);
    const __m512i a = _mm512_maskz_loadu_epi8(first, in);
    const __m512i b = _mm512_maskz_loadu_epi8(second, MaskedAt(in, 64));
    if (_mm512_movepi8_mask(_mm512_or_si512(a, b)) != 0) return 0;
    _mm512_mask_storeu_epi16(out, static_cast<__mmask32>(first),
                             _mm512_cvtepu8_epi16(_mm512_castsi512_si256(a)));
    _mm512_mask_storeu_epi16(MaskedStoreAt(out, 32), static_cast<__mmask32>(first >> 32),
                             _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(a, 1)));
    _mm512_mask_storeu_epi16(MaskedStoreAt(out, 64), static_cast<__mmask32>(second),
                             _mm512_cvtepu8_epi16(_mm512_castsi512_si256(b)));
    _mm512_mask_storeu_epi16(MaskedStoreAt(out, 96), static_cast<__mmask32>(second >> 32),
                             _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(b, 1)));
    return n;
  }
};

}  // namespace
}  // namespace wintext::internal

#endif  // WINTEXT_SRC_CHARSET_KERNELS_VECTOR_AVX512_H
