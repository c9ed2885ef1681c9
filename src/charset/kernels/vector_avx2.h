// SPDX-License-Identifier: MIT
// The vector layer of the AVX2 kernels (avx2.cpp, and generic.h's kernels compiled for AVX2): 32
// bytes or sixteen 16-bit units a vector, two mask bits per unit. Its functions are compiled for
// AVX2 one by one and are only ever called after cpuid and the system's saved-state mask say that
// AVX2 is usable.
#ifndef WINTEXT_SRC_CHARSET_KERNELS_VECTOR_AVX2_H
#define WINTEXT_SRC_CHARSET_KERNELS_VECTOR_AVX2_H

#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "charset/kernels/kernels.h"

#define WINTEXT_AVX2 __attribute__((target("avx2")))
// Every CPU with AVX2 has POPCNT too.
#define WINTEXT_AVX2_POPCNT __attribute__((target("avx2,popcnt")))
#define WINTEXT_TARGET WINTEXT_AVX2_POPCNT

namespace wintext::internal {
namespace {

// A short run (16 to 128, as for a path) goes in one or two groups of four blocks at fixed
// places, the later ones moved back to end at n where the run is shorter: the blocks overlap
// instead of looping, so the call costs about the same whatever n is. A group checks all its
// blocks before it stores any; nothing is read or written outside [0, n), and the overlapping
// stores put the same values at the same offsets. Each group covers [base, base + 64) within n.
WINTEXT_AVX2 inline size_t ShortBlockAt(size_t last, size_t at) { return at < last ? at : last; }

WINTEXT_AVX2 inline bool WidenGroup(const uint8_t* in, size_t n, size_t base, uint16_t* out) {
  const size_t last = n - 16;
  const size_t o0 = ShortBlockAt(last, base);
  const size_t o1 = ShortBlockAt(last, base + 16);
  const size_t o2 = ShortBlockAt(last, base + 32);
  const size_t o3 = ShortBlockAt(last, base + 48);
  const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + o0));
  const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + o1));
  const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + o2));
  const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + o3));
  if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3))) != 0)
    return false;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o0), _mm256_cvtepu8_epi16(v0));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o1), _mm256_cvtepu8_epi16(v1));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o2), _mm256_cvtepu8_epi16(v2));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o3), _mm256_cvtepu8_epi16(v3));
  return true;
}

WINTEXT_AVX2 inline __m128i Narrow16(__m256i v) {
  return _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

WINTEXT_AVX2 inline bool NarrowGroup(const uint16_t* in, size_t n, size_t base, uint8_t* out) {
  const size_t last = n - 16;
  const size_t o0 = ShortBlockAt(last, base);
  const size_t o1 = ShortBlockAt(last, base + 16);
  const size_t o2 = ShortBlockAt(last, base + 32);
  const size_t o3 = ShortBlockAt(last, base + 48);
  const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + o0));
  const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + o1));
  const __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + o2));
  const __m256i v3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + o3));
  const __m256i all = _mm256_or_si256(_mm256_or_si256(v0, v1), _mm256_or_si256(v2, v3));
  const __m256i high = _mm256_and_si256(all, _mm256_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm256_testz_si256(high, high) == 0) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o0), Narrow16(v0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o1), Narrow16(v1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o2), Narrow16(v2));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o3), Narrow16(v3));
  return true;
}

// The vector layer of generic.h: sixteen units, two mask bits per unit.
struct VectorLayer {
  using Vec = __m256i;
  using Mask = __m256i;
  static constexpr size_t kUnits = 16;
  static constexpr unsigned kUnitBits = 2;
  // Unused where the folding comparison is not built (a memory checker's build).
  [[maybe_unused]] static constexpr size_t kFoldBytes = 32;

  WINTEXT_TARGET static Vec Load(const uint16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  // Unit by unit: 0xFFFF where a and b are equal, 0 elsewhere.
  WINTEXT_TARGET static Mask Equal16(Vec a, Vec b) { return _mm256_cmpeq_epi16(a, b); }
  WINTEXT_TARGET static Mask Or(Mask a, Mask b) { return _mm256_or_si256(a, b); }
  WINTEXT_TARGET static bool Any(Mask m) { return _mm256_testz_si256(m, m) == 0; }
  WINTEXT_TARGET static uint64_t Bits(Mask m) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(m));
  }
  // A tally of set mask units (generic.h's Count and Tallied): the units of a mask are -1.
  WINTEXT_TARGET static Vec Count(Vec t, Mask m) { return _mm256_sub_epi16(t, m); }
  // The 16-bit lanes of v summed in pairs, into 32-bit lanes.
  WINTEXT_TARGET static Vec PairSums16(Vec v) { return _mm256_madd_epi16(v, _mm256_set1_epi16(1)); }
  WINTEXT_TARGET static unsigned PopCount(uint64_t x) {
    return static_cast<unsigned>(__builtin_popcountll(x));
  }

  WINTEXT_TARGET static uint64_t ZeroUnits8(const char* line) {
    const auto* p = reinterpret_cast<const __m256i*>(line);
    const __m256i zero = _mm256_setzero_si256();
    const auto low =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_load_si256(p), zero)));
    const auto high = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_load_si256(p + 1), zero)));
    return uint64_t{high} << 32 | low;
  }
  // packs works within 128-bit lanes; the permute puts the four quarters back in order.
  WINTEXT_TARGET static uint64_t ZeroUnits16(const char* line) {
    const auto* p = reinterpret_cast<const __m256i*>(line);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a = _mm256_cmpeq_epi16(_mm256_load_si256(p), zero);
    const __m256i b = _mm256_cmpeq_epi16(_mm256_load_si256(p + 1), zero);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8);
    return static_cast<uint32_t>(_mm256_movemask_epi8(packed));
  }

  // As in the SSE2 layer, 32 bytes at once.
  WINTEXT_TARGET static uint64_t FoldStops(const unsigned char* a, const unsigned char* b) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    const __m256i lower = _mm256_or_si256(x, _mm256_set1_epi8(0x20));
    const __m256i letter =
        _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(-0x80 + 26)),
                          _mm256_sub_epi8(lower, _mm256_set1_epi8(static_cast<char>('a' + 0x80))));
    const __m256i caseOnly = _mm256_cmpeq_epi8(_mm256_xor_si256(x, y), _mm256_set1_epi8(0x20));
    const __m256i agree =
        _mm256_or_si256(_mm256_cmpeq_epi8(x, y), _mm256_and_si256(caseOnly, letter));
    const __m256i go = _mm256_min_epu8(agree, x);
    return static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(go, _mm256_setzero_si256())));
  }
  WINTEXT_TARGET static uint64_t HighBytes(const unsigned char* a) {
    return static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a))));
  }

  // Byte blocks, for the UTF-8 walk.
  using ByteBits = uint32_t;
  static constexpr size_t kBlockBytes = 32;
  // After a 16-bit shift left by k (k < 8) each byte's top bit is its own bit 7 - k.
  WINTEXT_TARGET static ByteClassesOf<uint32_t> Classify(const uint8_t* in) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const auto bit7 = static_cast<uint32_t>(_mm256_movemask_epi8(b));
    const auto bit6 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(b, 1)));
    const auto bit5 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(b, 2)));
    const auto bit4 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(b, 3)));
    const auto bit3 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(b, 4)));
    ByteClassesOf<uint32_t> c;
    c.high = bit7;
    c.lead = bit7 & bit6;
    c.lead3 = c.lead & bit5;
    c.lead4 = c.lead3 & bit4;
    c.lead5 = c.lead4 & bit3;
    return c;
  }
  WINTEXT_TARGET static bool AsciiRun(const uint8_t* p) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    return _mm256_movemask_epi8(_mm256_or_si256(a, b)) == 0;
  }
  // The four-byte first bytes of a block in the usual shape (b) whose value lies outside
  // U+10000..U+10FFFF, from the byte after each (b1): F0 before 80-8F, F4 before 90-BF, F5-F7.
  WINTEXT_TARGET static bool OddValues(const uint8_t* in) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 1));
    const __m256i upTo8F =
        _mm256_cmpeq_epi8(_mm256_min_epu8(b1, _mm256_set1_epi8(static_cast<char>(0x8F))), b1);
    const __m256i fromF5 =
        _mm256_cmpeq_epi8(_mm256_max_epu8(b, _mm256_set1_epi8(static_cast<char>(0xF5))), b);
    const __m256i f0 = _mm256_cmpeq_epi8(b, _mm256_set1_epi8(static_cast<char>(0xF0)));
    const __m256i f4 = _mm256_cmpeq_epi8(b, _mm256_set1_epi8(static_cast<char>(0xF4)));
    const __m256i odd = _mm256_or_si256(
        fromF5, _mm256_or_si256(_mm256_and_si256(f0, upTo8F), _mm256_andnot_si256(upTo8F, f4)));
    return _mm256_testz_si256(odd, odd) == 0;
  }

  // ---- Bytes: kBlockBytes bytes a vector --------------------------------------------------
  using Bytes = __m256i;
  using Sums = __m256i;
  // No masked loads: the kernels end at their last whole block and leave the rest to the caller.
  static constexpr bool kMaskedTail = false;

  WINTEXT_TARGET static Bytes LoadBytes(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  WINTEXT_TARGET static void Store(void* p, Bytes v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  WINTEXT_TARGET static Bytes ZeroBytes() { return _mm256_setzero_si256(); }
  WINTEXT_TARGET static Bytes SplatBytes(uint8_t b) {
    return _mm256_set1_epi8(static_cast<char>(b));
  }
  WINTEXT_TARGET static Bytes And(Bytes a, Bytes b) { return _mm256_and_si256(a, b); }
  WINTEXT_TARGET static Bytes And(Bytes a, Bytes b, Bytes c) { return And(And(a, b), c); }
  // (a & b) ^ c.
  WINTEXT_TARGET static Bytes AndXor(Bytes a, Bytes b, Bytes c) {
    return _mm256_xor_si256(_mm256_and_si256(a, b), c);
  }
  // a - b byte by byte, 0 where b is the larger.
  WINTEXT_TARGET static Bytes SubSaturated(Bytes a, Bytes b) { return _mm256_subs_epu8(a, b); }
  // Each 16-bit lane shifted right by k bits.
  template <int k>
  WINTEXT_TARGET static Bytes ShiftRight16(Bytes v) {
    return _mm256_srli_epi16(v, k);
  }
  // The byte k places before each byte of v (k from 1 to 16), from prev (the vector before) for
  // the first k: the alignment works within 128-bit lanes, so its high source is the vector
  // whose low lane is prev's high lane and whose high lane is v's low lane.
  template <int k>
  WINTEXT_TARGET static Bytes Before(Bytes v, Bytes prev) {
    return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(prev, v, 0x21), 16 - k);
  }
  static constexpr bool kLookup16 = true;
  // A 16-entry table for Lookup16: in each 128-bit lane.
  WINTEXT_TARGET static Bytes Table16(const uint8_t (&table)[16]) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
  }
  // table[index] for each byte of index (0 to 15).
  WINTEXT_TARGET static Bytes Lookup16(Bytes table, Bytes index) {
    return _mm256_shuffle_epi8(table, index);
  }
  // One bit per byte: its top bit.
  WINTEXT_TARGET static ByteBits HighBits(Bytes v) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(v));
  }
  // Whether any bit of v is set.
  WINTEXT_TARGET static bool NonZero(Bytes v) { return _mm256_testz_si256(v, v) == 0; }
  // Sums of bytes in 64-bit lanes: exact while the lanes stay below 2^64.
  WINTEXT_TARGET static Sums NoSums() { return _mm256_setzero_si256(); }
  WINTEXT_TARGET static Sums AddBytes(Sums s, Bytes v) {
    return _mm256_add_epi64(s, _mm256_sad_epu8(v, _mm256_setzero_si256()));
  }
  WINTEXT_TARGET static uint64_t Summed(Sums s) {
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), s);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
  }

  // ---- ASCII -----------------------------------------------------------------------------
  // Short runs by groups of blocks at fixed places (above), up to 128 bytes or units.
  static constexpr size_t kShortBytes = 128;
  static constexpr size_t kShortUnits = 128;

  WINTEXT_TARGET static Vec Splat16(uint16_t u) { return _mm256_set1_epi16(static_cast<short>(u)); }
  // ---- 16-bit lanes, for the surrogate pairs of the encoder ---------------------------------
  WINTEXT_TARGET static Bytes Add16(Bytes a, Bytes b) { return _mm256_add_epi16(a, b); }
  // Each 16-bit lane shifted left by k bits.
  template <int k>
  WINTEXT_TARGET static Bytes ShiftLeft16(Bytes v) {
    return _mm256_slli_epi16(v, k);
  }
  // Lane i of the result is lane i - 1 of v, across the two halves; lane 0 is 0.
  WINTEXT_TARGET static Bytes PreviousUnit(Bytes v) {
    return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 14);
  }
  // The kBlockBytes bytes of v widened into as many units at out.
  WINTEXT_TARGET static void StoreWidened(uint16_t* out, Bytes v) {
    Store(out, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
    Store(out + 16, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
  }
  // The units of a and then b, each narrowed to its low byte (units from 0x100 up saturate):
  // packus works within 128-bit lanes, and the permute puts the four quarters back in order.
  WINTEXT_TARGET static Bytes Narrowed(Vec a, Vec b) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
  }
  // The leading ASCII of a short run of n (up to kShortBytes) into out: how many it converted
  // (n, or 64 where only the first group is ASCII), or 0 where it converted none.
  WINTEXT_TARGET static size_t WidenShort(const uint8_t* in, size_t n, uint16_t* out) {
    if (n < 16 || !WidenGroup(in, n, 0, out)) return 0;
    if (n <= 64) return n;
    return WidenGroup(in, n, 64, out) ? n : 64;
  }
  WINTEXT_TARGET static size_t NarrowShort(const uint16_t* in, size_t n, uint8_t* out) {
    if (n < 16 || !NarrowGroup(in, n, 0, out)) return 0;
    if (n <= 64) return n;
    return NarrowGroup(in, n, 64, out) ? n : 64;
  }
};

}  // namespace
}  // namespace wintext::internal

#endif  // WINTEXT_SRC_CHARSET_KERNELS_VECTOR_AVX2_H
