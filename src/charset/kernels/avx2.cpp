// SPDX-License-Identifier: MIT
// The AVX2 kernels. They are compiled for AVX2 function by function (the rest of the library stays
// at the baseline) and are only ever called after cpuid and the system's saved-state mask say that
// AVX2 is usable.
#include "charset/kernels/kernels.h"

#if WINTEXT_UTF_KERNELS_X86

#include <string.h>

#include "charset/kernels/sse2_blocks.h"

namespace wintext {
namespace detail {
namespace {

#define WINTEXT_AVX2 __attribute__((target("avx2")))
// Every CPU with AVX2 has POPCNT too.
#define WINTEXT_AVX2_POPCNT __attribute__((target("avx2,popcnt")))

// A short run (16 to 128, as for a path) goes in one or two groups of four blocks at fixed
// places, the later ones moved back to end at n where the run is shorter: the blocks overlap
// instead of looping, so the call costs about the same whatever n is. A group checks all its
// blocks before it stores any; nothing is read or written outside [0, n), and the overlapping
// stores put the same values at the same offsets. Each group covers [base, base + 64) within n.
WINTEXT_AVX2 inline size_t ShortBlockAt(size_t last, size_t at) { return at < last ? at : last; }

WINTEXT_AVX2 inline bool WidenGroup(const uint8_t* in, size_t n, size_t base, uint16_t* out) {
  const size_t last = n - 16;
  const size_t o0 = ShortBlockAt(last, base), o1 = ShortBlockAt(last, base + 16);
  const size_t o2 = ShortBlockAt(last, base + 32), o3 = ShortBlockAt(last, base + 48);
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
  const size_t o0 = ShortBlockAt(last, base), o1 = ShortBlockAt(last, base + 16);
  const size_t o2 = ShortBlockAt(last, base + 32), o3 = ShortBlockAt(last, base + 48);
  const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + o0));
  const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + o1));
  const __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + o2));
  const __m256i v3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + o3));
  const __m256i all = _mm256_or_si256(_mm256_or_si256(v0, v1), _mm256_or_si256(v2, v3));
  const __m256i high = _mm256_and_si256(all, _mm256_set1_epi16(static_cast<short>(0xFF80)));
  if (!_mm256_testz_si256(high, high)) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o0), Narrow16(v0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o1), Narrow16(v1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o2), Narrow16(v2));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o3), Narrow16(v3));
  return true;
}

WINTEXT_AVX2 WINTEXT_KERNEL_ENTRY size_t AsciiToUtf16Avx2(const uint8_t* in, size_t n,
                                                          uint16_t* out) {
  if (n >= 16 && n <= 128 && WidenGroup(in, n, 0, out)) {
    if (n <= 64) return n;
    return WidenGroup(in, n, 64, out) ? n : 64;
  }
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32));
    if (_mm256_movemask_epi8(_mm256_or_si256(a, b)) != 0) break;
    for (size_t q = 0; q < 4; ++q) {
      const __m128i part = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16 * q));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16 * q), _mm256_cvtepu8_epi16(part));
    }
  }
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    if (_mm256_movemask_epi8(v) != 0) break;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16),
                        _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
  }
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    if (_mm_movemask_epi8(v) != 0) return i;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_cvtepu8_epi16(v));
  }
  if (i < n && n >= 16) {  // overlapping last block, as in the SSE2 kernel
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n - 16));
    if (_mm_movemask_epi8(v) == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n - 16), _mm256_cvtepu8_epi16(v));
      return n;
    }
  }
  return i;
}

WINTEXT_AVX2 inline bool NarrowBlock32(const uint16_t* in, uint8_t* out) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 16));
  const __m256i high =
      _mm256_and_si256(_mm256_or_si256(a, b), _mm256_set1_epi16(static_cast<short>(0xFF80)));
  if (!_mm256_testz_si256(high, high)) return false;
  // packus works within 128-bit lanes; the permute puts the four quarters back in order.
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
  return true;
}

// Short runs as in AsciiToUtf16Avx2.
WINTEXT_AVX2 WINTEXT_KERNEL_ENTRY size_t AsciiToUtf8Avx2(const uint16_t* in, size_t n,
                                                         uint8_t* out) {
  if (n >= 16 && n <= 128 && NarrowGroup(in, n, 0, out)) {
    if (n <= 64) return n;
    return NarrowGroup(in, n, 64, out) ? n : 64;
  }
  size_t i = 0;
  for (; i + 32 <= n; i += 32)
    if (!NarrowBlock32(in + i, out + i)) break;
  for (; i + 16 <= n; i += 16)
    if (!NarrowBlock(in + i, out + i)) return i;
  if (i < n && n >= 16 && NarrowBlock(in + n - 16, out + n - 16)) return n;
  return i;
}

// Four units, each spread over a 32-bit lane as its UTF-8 bytes, are gathered by one byte
// shuffle. The shuffle depends on how many bytes each unit gives (0 to 3: a surrogate pair
// gives two bytes at each of its units, a high surrogate left for the next block none), two
// bits per unit: index = count0 | count1 << 2 | count2 << 4 | count3 << 6.
struct Utf8Shuffles {
  uint8_t shuffle[256][16];
  uint8_t length[256];
};

constexpr Utf8Shuffles MakeUtf8Shuffles() {
  Utf8Shuffles t{};
  for (int index = 0; index < 256; ++index) {
    int pos = 0;
    for (int unit = 0; unit < 4; ++unit) {
      const int bytes = index >> (2 * unit) & 3;
      for (int b = 0; b < bytes; ++b) t.shuffle[index][pos++] = static_cast<uint8_t>(unit * 4 + b);
    }
    t.length[index] = static_cast<uint8_t>(pos);
    for (int rest = pos; rest < 16; ++rest) t.shuffle[index][rest] = 0x80;
  }
  return t;
}

alignas(16) constexpr Utf8Shuffles kUtf8Shuffles = MakeUtf8Shuffles();

// Eight units of one or two bytes, each as the 16-bit lane first | second << 8: the shuffle
// keeps every first byte and the second bytes of the units whose bit is set in an 8-bit mask.
constexpr Utf8Shuffles MakeTwoByteShuffles() {
  Utf8Shuffles t{};
  for (int mask = 0; mask < 256; ++mask) {
    int pos = 0;
    for (int unit = 0; unit < 8; ++unit) {
      t.shuffle[mask][pos++] = static_cast<uint8_t>(2 * unit);
      if ((mask >> unit & 1) != 0) t.shuffle[mask][pos++] = static_cast<uint8_t>(2 * unit + 1);
    }
    t.length[mask] = static_cast<uint8_t>(pos);
    for (int rest = pos; rest < 16; ++rest) t.shuffle[mask][rest] = 0x80;
  }
  return t;
}

alignas(16) constexpr Utf8Shuffles kTwoByteShuffles = MakeTwoByteShuffles();

// Whether one of the first 15 of 16 units is a high surrogate with no low one after it: such a
// unit gives no bytes.
WINTEXT_AVX2 inline bool LoneHigh16(__m256i v) {
  const __m256i top6 = _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xFC00)));
  const uint32_t highs = static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi16(top6, _mm256_set1_epi16(static_cast<short>(0xD800)))));
  const uint32_t lows = static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi16(top6, _mm256_set1_epi16(static_cast<short>(0xDC00)))));
  return (highs & ~(lows >> 2) & 0x3FFFFFFFu) != 0;  // two mask bits per unit
}

// Lane i of the result is lane i - 1 of v (lane 0 is 0), across the two halves.
WINTEXT_AVX2 inline __m256i PreviousLane(__m256i v) {
  return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 14);
}

// Two 16-byte shuffles from a table, one for each half.
WINTEXT_AVX2 inline __m256i Shuffles(const uint8_t (*table)[16], unsigned low, unsigned high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table[low]))),
      _mm_load_si128(reinterpret_cast<const __m128i*>(table[high])), 1);
}

// Blocks of 16 units of any kind: one-, two- and three-byte characters, surrogate pairs, low
// surrogates on their own (three bytes, as any other unit of the BMP); a high surrogate in the
// last place waits for the next block. A block is written in pieces (eight units giving one or two
// bytes each, or four units giving up to three), each stored whole: a piece's store may write up
// to 13 bytes of scratch past its end, which the next piece overwrites. After the last piece of a
// block the next block's bytes overwrite it, so a block is only taken when the next one is sure
// to give at least 15 bytes (no high surrogate among its first 15 units without a low one after
// it) and has room for them: the caller's remaining source always writes over the scratch before
// the terminator. The kernel stops before a block with such a high surrogate.
WINTEXT_AVX2 WINTEXT_KERNEL_ENTRY UtfProgress<uint16_t, uint8_t> MultiToUtf8Avx2(
    const uint16_t* in, const uint16_t* end, uint8_t* out, size_t room) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones = _mm256_cmpeq_epi16(zero, zero);
  const __m256i low6 = _mm256_set1_epi16(0x3F);
  const __m256i c80 = _mm256_set1_epi16(0x80);
  const __m256i topMask = _mm256_set1_epi16(static_cast<short>(0xF800));
  const __m256i surrogates = _mm256_set1_epi16(static_cast<short>(0xD800));
  // A step reads this block and the next (at most 32 units) and writes at most 61 bytes; the
  // next block needs at most 48 more.
  if (end - in < 32 || room < 96) return {in, out};
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  if (LoneHigh16(v)) return {in, out};
  for (;;) {  // v is the block at in, and none of its first 15 units is a high surrogate alone
    const __m256i top5 = _mm256_and_si256(v, topMask);
    const __m256i below80 = _mm256_cmpeq_epi16(
        _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xFF80))), zero);
    const __m256i shifted6 = _mm256_srli_epi16(v, 6);
    const __m256i last = _mm256_or_si256(_mm256_and_si256(v, low6), c80);
    const __m256i lead2 = _mm256_or_si256(shifted6, _mm256_set1_epi16(0xC0));
    __m256i first = _mm256_blendv_epi8(lead2, v, below80);
    __m256i second = last;
    bool twoAtMost = true;  // every unit gives one or two bytes
    size_t taken = 16;
    uint32_t counts = 0;
    if (!_mm256_testz_si256(top5, top5)) {  // some units from 0x800 up
      const __m256i below800 = _mm256_cmpeq_epi16(top5, zero);
      const __m256i lead3 = _mm256_or_si256(_mm256_srli_epi16(v, 12), _mm256_set1_epi16(0xE0));
      const __m256i middle = _mm256_or_si256(_mm256_and_si256(shifted6, low6), c80);
      first = _mm256_blendv_epi8(lead3, first, below800);
      second = _mm256_blendv_epi8(middle, last, below800);
      __m256i fewer = below800;  // units that give at most two bytes
      uint32_t waiting = 0;      // the count bits of a high surrogate in the last place
      const __m256i surrogate = _mm256_cmpeq_epi16(top5, surrogates);
      if (!_mm256_testz_si256(surrogate, surrogate)) {
        const __m256i top6 = _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xFC00)));
        const __m256i high = _mm256_cmpeq_epi16(top6, surrogates);
        const __m256i low = _mm256_cmpeq_epi16(top6, _mm256_set1_epi16(static_cast<short>(0xDC00)));
        if ((static_cast<uint32_t>(_mm256_movemask_epi8(high)) >> 30) != 0)
          taken = 15, waiting = 3u << 30;
        // The high ones before the last each start a pair; a low one after a high one ends it.
        const __m256i pairLow = _mm256_and_si256(low, PreviousLane(high));
        // A pair's code point less 0x10000, shifted right by ten, plus 0x40: (code >> 10).
        const __m256i above10 = _mm256_add_epi16(_mm256_and_si256(v, _mm256_set1_epi16(0x3FF)),
                                                 _mm256_set1_epi16(0x40));
        const __m256i highFirst =
            _mm256_or_si256(_mm256_srli_epi16(above10, 8), _mm256_set1_epi16(0xF0));
        const __m256i highSecond =
            _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(above10, 2), low6), c80);
        const __m256i lowFirst = _mm256_or_si256(
            _mm256_or_si256(
                _mm256_slli_epi16(_mm256_and_si256(PreviousLane(above10), _mm256_set1_epi16(3)), 4),
                _mm256_and_si256(shifted6, _mm256_set1_epi16(0xF))),
            c80);
        first = _mm256_blendv_epi8(_mm256_blendv_epi8(first, highFirst, high), lowFirst, pairLow);
        second = _mm256_blendv_epi8(_mm256_blendv_epi8(second, highSecond, high), last, pairLow);
        fewer = _mm256_or_si256(below800, _mm256_or_si256(high, pairLow));
      }
      twoAtMost = waiting == 0 && static_cast<uint32_t>(_mm256_movemask_epi8(fewer)) == 0xFFFFFFFFu;
      // The bytes each unit gives as two bits, (count & 1) at bit 7 of its 16-bit lane and
      // (count >> 1) at bit 15: one for ASCII and three-byte units, two for the others that give
      // bytes.
      const __m256i countBits = _mm256_or_si256(
          _mm256_and_si256(_mm256_or_si256(below80, _mm256_xor_si256(fewer, ones)), c80),
          _mm256_andnot_si256(below80, _mm256_set1_epi16(static_cast<short>(0x8000))));
      counts = static_cast<uint32_t>(_mm256_movemask_epi8(countBits)) & ~waiting;
    }
    // The next block: the scratch of this one's last piece needs its bytes.
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + taken));
    const __m256i nextSurrogate = _mm256_cmpeq_epi16(_mm256_and_si256(next, topMask), surrogates);
    if (!_mm256_testz_si256(nextSurrogate, nextSurrogate) && LoneHigh16(next)) break;
    const __m256i pair = _mm256_or_si256(first, _mm256_slli_epi16(second, 8));
    size_t length;
    if (twoAtMost) {
      // One or two bytes each, first | second << 8: two pieces of eight units.
      const uint32_t narrow =
          static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(below80, zero)));
      const unsigned wide0 = ~narrow & 0xFF, wide1 = ~narrow >> 16 & 0xFF;
      const __m256i bytes =
          _mm256_shuffle_epi8(pair, Shuffles(kTwoByteShuffles.shuffle, wide0, wide1));
      const unsigned length0 = kTwoByteShuffles.length[wide0];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + length0),
                       _mm256_extracti128_si256(bytes, 1));
      length = length0 + kTwoByteShuffles.length[wide1];
    } else {
      // Up to three bytes each, first, second, last, 0 in a 32-bit lane: four pieces of four
      // units. The halves hold units 0-3 and 8-11, then 4-7 and 12-15.
      const unsigned i0 = counts & 0xFF, i1 = counts >> 8 & 0xFF;
      const unsigned i2 = counts >> 16 & 0xFF, i3 = counts >> 24;
      const __m256i lo = _mm256_shuffle_epi8(_mm256_unpacklo_epi16(pair, last),
                                             Shuffles(kUtf8Shuffles.shuffle, i0, i2));
      const __m256i hi = _mm256_shuffle_epi8(_mm256_unpackhi_epi16(pair, last),
                                             Shuffles(kUtf8Shuffles.shuffle, i1, i3));
      uint8_t* at = out;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(lo));
      at += kUtf8Shuffles.length[i0];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(hi));
      at += kUtf8Shuffles.length[i1];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_extracti128_si256(lo, 1));
      at += kUtf8Shuffles.length[i2];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_extracti128_si256(hi, 1));
      length = static_cast<size_t>(at - out) + kUtf8Shuffles.length[i3];
    }
    in += taken, out += length, room -= length;
    if (end - in < 32 || room < 96) break;
    v = next;
  }
  return {in, out};
}

// ---- Measuring and checking UTF-16 ---------------------------------------------------------

// The surrogates of 16 units, two mask bits per unit: highs and lows.
struct Surrogates16 {
  uint32_t highs;
  uint32_t lows;
};

WINTEXT_AVX2 inline Surrogates16 SurrogatesOf(__m256i v) {
  const __m256i top6 = _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xFC00)));
  return {static_cast<uint32_t>(_mm256_movemask_epi8(
              _mm256_cmpeq_epi16(top6, _mm256_set1_epi16(static_cast<short>(0xD800))))),
          static_cast<uint32_t>(_mm256_movemask_epi8(
              _mm256_cmpeq_epi16(top6, _mm256_set1_epi16(static_cast<short>(0xDC00)))))};
}

WINTEXT_AVX2 inline __m256i SurrogateLanes(__m256i v) {
  return _mm256_cmpeq_epi16(_mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xF800))),
                            _mm256_set1_epi16(static_cast<short>(0xD800)));
}

WINTEXT_AVX2 inline bool HasSurrogate(__m256i v) {
  const __m256i s = SurrogateLanes(v);
  return !_mm256_testz_si256(s, s);
}

// Blocks of 16 units, each starting at a character's first unit: a high surrogate in the last
// place is left for the next block. Every unit counts 3 bytes, less one below 0x800 and one more
// below 0x80 (summed lane by lane); a pair counts 4 at its high unit and 0 at its low one, and a
// high surrogate without a low one after it 0.
WINTEXT_AVX2_POPCNT WINTEXT_KERNEL_ENTRY size_t Utf8LengthAvx2(const uint16_t* in, size_t count,
                                                               uint64_t* bytes) {
  const __m256i zero = _mm256_setzero_si256();
  size_t at = 0;
  uint64_t total = 0;
  while (count - at >= 16) {
    // Each lane of sum falls by at most 2 a block: flushed before it could wrap.
    __m256i sum = zero;
    for (int blocks = 0; blocks < 8192 && count - at >= 16; ++blocks) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
      const __m256i below80 = _mm256_cmpeq_epi16(
          _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xFF80))), zero);
      const __m256i below800 = _mm256_cmpeq_epi16(
          _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xF800))), zero);
      sum = _mm256_add_epi16(sum, _mm256_add_epi16(below80, below800));
      size_t taken = 16;
      if (HasSurrogate(v)) {
        const Surrogates16 s = SurrogatesOf(v);
        const uint32_t paired = s.highs & (s.lows >> 2);
        const uint32_t alone = s.highs & ~(s.lows >> 2) & 0x3FFFFFFFu;
        const uint32_t ends = s.lows & (s.highs << 2);
        if ((s.highs >> 30) != 0) taken = 15, total -= 3;  // its 3 bytes come off
        // Two mask bits per unit: +1 for a pair's high unit, -3 for its low one, -3 alone.
        total += static_cast<uint64_t>(__builtin_popcount(paired)) / 2;
        total -= 3 * static_cast<uint64_t>(__builtin_popcount(alone | ends) / 2);
      }
      total += 3 * 16;
      at += taken;
    }
    // Lanes of 16 bits, summed in pairs to 32 bits and then across.
    const __m256i pairs = _mm256_madd_epi16(sum, _mm256_set1_epi16(1));
    alignas(32) int32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), pairs);
    for (int32_t lane : lanes) total += static_cast<uint64_t>(static_cast<int64_t>(lane));
  }
  *bytes += total;
  return at;
}

// The first surrogate out of place in leading blocks of 16 units, each starting at a character's
// first unit; or where the blocks end.
WINTEXT_AVX2 WINTEXT_KERNEL_ENTRY size_t FirstInvalidUtf16Avx2(const uint16_t* in, size_t count) {
  size_t at = 0;
  while (count - at >= 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
    if (count - at >= 32) {  // two blocks without surrogates at once
      const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at + 16));
      const __m256i either = _mm256_or_si256(SurrogateLanes(v), SurrogateLanes(w));
      if (_mm256_testz_si256(either, either)) {
        at += 32;
        continue;
      }
    }
    if (!HasSurrogate(v)) {
      at += 16;
      continue;
    }
    const Surrogates16 s = SurrogatesOf(v);
    const uint32_t bad = (s.highs & ~(s.lows >> 2) & 0x3FFFFFFFu) | (s.lows & ~(s.highs << 2));
    if (bad != 0) return at + static_cast<size_t>(__builtin_ctz(bad)) / 2;
    at += (s.highs >> 30) != 0 ? 15 : 16;
  }
  return at;
}

// ---- UTF-8 to UTF-16 -------------------------------------------------------------------------

// Gathers the 16-bit lanes whose bit is set in an 8-bit mask to the front.
struct LaneShuffles {
  uint8_t shuffle[256][16];
  uint8_t count[256];
};

constexpr LaneShuffles MakeLaneShuffles() {
  LaneShuffles t{};
  for (int mask = 0; mask < 256; ++mask) {
    int pos = 0;
    for (int lane = 0; lane < 8; ++lane) {
      if ((mask >> lane & 1) == 0) continue;
      t.shuffle[mask][pos++] = static_cast<uint8_t>(2 * lane);
      t.shuffle[mask][pos++] = static_cast<uint8_t>(2 * lane + 1);
    }
    t.count[mask] = static_cast<uint8_t>(pos / 2);
    for (int rest = pos; rest < 16; ++rest) t.shuffle[mask][rest] = 0x80;
  }
  return t;
}

alignas(16) constexpr LaneShuffles kLaneShuffles = MakeLaneShuffles();

// A window is 16 bytes; its sequences may end before the last byte, and a window writes at
// most 16 units plus up to 7 scratch units after them. The loop keeps kTailBytes of source
// behind it: at least 8 more units (each sequence is at most 6 bytes; at most 5 bytes of an
// incomplete one are dropped), so the scratch is overwritten before the terminator, and keeps
// kTailRoom of room, so that a conversion that stops for room also ends past the scratch.
constexpr size_t kTailBytes = 6 * 8 + 5;
constexpr size_t kTailRoom = 9;

// One 32-byte window of one- to three-byte sequences in their usual shape, as the 16-byte
// windows below but twice as wide, so that the data-dependent step from one window to the next
// is paid half as often. Returns false, having written nothing, for a window of another shape
// (four-byte sequences included: the 16-byte windows take those).
WINTEXT_AVX2 inline bool Window32(const uint8_t*& in, uint16_t*& out, size_t& room) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  const __m256i high = _mm256_cmpgt_epi8(zero, b);  // 80-FF
  const __m256i leadB =
      _mm256_and_si256(high, _mm256_cmpgt_epi8(b, _mm256_set1_epi8(static_cast<char>(0xBF))));
  const __m256i threeUp =
      _mm256_and_si256(high, _mm256_cmpgt_epi8(b, _mm256_set1_epi8(static_cast<char>(0xDF))));
  const __m256i fourUp =
      _mm256_and_si256(high, _mm256_cmpgt_epi8(b, _mm256_set1_epi8(static_cast<char>(0xEF))));
  if (_mm256_movemask_epi8(fourUp) != 0) return false;
  const uint64_t lead = static_cast<uint32_t>(_mm256_movemask_epi8(leadB));
  const uint64_t three = static_cast<uint32_t>(_mm256_movemask_epi8(threeUp));
  const uint64_t cont = static_cast<uint32_t>(_mm256_movemask_epi8(high)) & ~lead;
  // The window ends before a sequence that runs past its 32 bytes.
  const uint64_t overflow = ((lead << 1) | (three << 2)) >> 32;
  const uint64_t last = 63 - static_cast<uint64_t>(__builtin_clzll(lead | 1));
  const uint64_t width = overflow != 0 ? last : 32;
  const uint64_t inside = (uint64_t{1} << width) - 1;
  const uint64_t expected = ((lead & inside) << 1) | ((three & inside) << 2);
  if ((cont & inside) != expected || (expected & ~inside) != 0) return false;
  const uint32_t keep = static_cast<uint32_t>(~cont & inside);
  const __m256i low6 = _mm256_set1_epi16(0x3F);
  const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 1));
  const __m256i b2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2));
  const __m256i twoB = _mm256_andnot_si256(threeUp, leadB);
  __m256i lanes[2];
  for (int half = 0; half < 2; ++half) {
#define WINTEXT_HALF(x) (half == 0 ? _mm256_castsi256_si128(x) : _mm256_extracti128_si256(x, 1))
    const __m256i v = _mm256_cvtepu8_epi16(WINTEXT_HALF(b));
    const __m256i t1 = _mm256_and_si256(_mm256_cvtepu8_epi16(WINTEXT_HALF(b1)), low6);
    const __m256i t2 = _mm256_and_si256(_mm256_cvtepu8_epi16(WINTEXT_HALF(b2)), low6);
    const __m256i is2 = _mm256_cvtepi8_epi16(WINTEXT_HALF(twoB));
    const __m256i is3 = _mm256_cvtepi8_epi16(WINTEXT_HALF(threeUp));
#undef WINTEXT_HALF
    const __m256i value2 =
        _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(v, _mm256_set1_epi16(0x1F)), 6), t1);
    const __m256i value3 =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(v, 12), _mm256_slli_epi16(t1, 6)), t2);
    lanes[half] = _mm256_blendv_epi8(_mm256_blendv_epi8(v, value2, is2), value3, is3);
  }
  // Each group of 8 lanes gathers its kept lanes to its front; the groups are stored in turn,
  // each over the scratch that the one before left.
  for (int group = 0; group < 4; ++group) {
    const uint32_t mask = keep >> (8 * group) & 0xFF;
    const __m256i source = lanes[group >> 1];
    const __m128i part =
        (group & 1) == 0 ? _mm256_castsi256_si128(source) : _mm256_extracti128_si256(source, 1);
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out),
        _mm_shuffle_epi8(
            part, _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneShuffles.shuffle[mask]))));
    out += kLaneShuffles.count[mask];
    room -= kLaneShuffles.count[mask];
  }
  in += width;
  return true;
}

WINTEXT_AVX2 WINTEXT_KERNEL_ENTRY UtfProgress<uint8_t, uint16_t> MultiToUtf16Avx2(
    const uint8_t* in, const uint8_t* end, uint16_t* out, size_t room) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low6 = _mm_set1_epi16(0x3F);
  const uint8_t* retryWide = in;  // after a wide window fails, narrow ones for a while
  while (static_cast<size_t>(end - in) >= 16 + kTailBytes && room >= 16 + kTailRoom) {
    if (in >= retryWide && static_cast<size_t>(end - in) >= 32 + kTailBytes &&
        room >= 32 + kTailRoom) {
      if (Window32(in, out, room)) continue;
      retryWide = in + 64;  // within the source: at least 32 + kTailBytes remain
    }
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_cmplt_epi8(b, zero);  // 80-FF
    const __m128i leadB =
        _mm_and_si128(high, _mm_cmpgt_epi8(b, _mm_set1_epi8(static_cast<char>(0xBF))));
    const __m128i threeUp =
        _mm_and_si128(high, _mm_cmpgt_epi8(b, _mm_set1_epi8(static_cast<char>(0xDF))));
    const __m128i fourUp =
        _mm_and_si128(high, _mm_cmpgt_epi8(b, _mm_set1_epi8(static_cast<char>(0xEF))));
    const __m128i fiveUp =
        _mm_and_si128(high, _mm_cmpgt_epi8(b, _mm_set1_epi8(static_cast<char>(0xF7))));
    if (_mm_movemask_epi8(fiveUp) != 0) break;
    const uint32_t lead = static_cast<uint32_t>(_mm_movemask_epi8(leadB));
    const uint32_t three = static_cast<uint32_t>(_mm_movemask_epi8(threeUp));  // three or four
    const uint32_t four = static_cast<uint32_t>(_mm_movemask_epi8(fourUp));
    const uint32_t cont = static_cast<uint32_t>(_mm_movemask_epi8(high)) & ~lead;
    // The window ends before a sequence that runs past its 16 bytes.
    // Without a branch: where windows end is as good as random in mixed text.
    const uint32_t overflow = ((lead << 1) | (three << 2) | (four << 3)) >> 16;
    const uint32_t last = 31 - static_cast<uint32_t>(__builtin_clz(lead | 1));
    const uint32_t width = overflow != 0 ? last : 16;
    const uint32_t below = (1u << width) - 1;
    const uint32_t expected =
        ((lead & below) << 1) | ((three & below) << 2) | ((four & below) << 3);
    const uint32_t inside = (1u << width) - 1;
    if ((cont & inside) != expected || (expected & ~inside) != 0) break;
    // One unit at each sequence's first byte; a four-byte sequence's low surrogate goes at its
    // last byte.
    const uint32_t keep = (~cont & inside) | ((four << 3) & inside);
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 1));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2));
    const __m128i twoB = _mm_andnot_si128(threeUp, leadB);
    const __m128i threeB = _mm_andnot_si128(fourUp, threeUp);
    __m128i lanes[2];
    __m128i outside = zero;  // four-byte values outside U+10000..U+10FFFF (one unit, not two)
    for (int half = 0; half < 2; ++half) {
#define WINTEXT_HALF(x) (half == 0 ? _mm_unpacklo_epi8(x, zero) : _mm_unpackhi_epi8(x, zero))
#define WINTEXT_MASK(x) (half == 0 ? _mm_unpacklo_epi8(x, x) : _mm_unpackhi_epi8(x, x))
      const __m128i v = WINTEXT_HALF(b);
      const __m128i t1 = _mm_and_si128(WINTEXT_HALF(b1), low6);
      const __m128i t2 = _mm_and_si128(WINTEXT_HALF(b2), low6);
      const __m128i is2 = WINTEXT_MASK(twoB);
      const __m128i is3 = WINTEXT_MASK(threeB);
      const __m128i value2 =
          _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x1F)), 6), t1);
      const __m128i value3 =
          _mm_or_si128(_mm_or_si128(_mm_slli_epi16(v, 12), _mm_slli_epi16(t1, 6)), t2);
      __m128i lane = _mm_blendv_epi8(v, value2, is2);
      lane = _mm_blendv_epi8(lane, value3, is3);
      if (four != 0) {
        const __m128i is4 = WINTEXT_MASK(fourUp);
        const __m128i isLow = WINTEXT_MASK(_mm_slli_si128(fourUp, 3));  // a four-byte one's last
        const __m128i prev = WINTEXT_HALF(_mm_slli_si128(b, 1));        // the byte before
        // The code point's bits above the low ten, and above the low sixteen.
        const __m128i above10 =
            _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(7)), 8),
                                      _mm_slli_epi16(t1, 2)),
                         _mm_srli_epi16(t2, 4));
        const __m128i plane = _mm_srli_epi16(above10, 6);
        outside = _mm_or_si128(
            outside, _mm_and_si128(is4, _mm_or_si128(_mm_cmpeq_epi16(plane, zero),
                                                     _mm_cmpgt_epi16(plane, _mm_set1_epi16(16)))));
        const __m128i highSurrogate =
            _mm_add_epi16(above10, _mm_set1_epi16(static_cast<short>(0xD7C0)));
        const __m128i lowSurrogate =
            _mm_or_si128(_mm_or_si128(_mm_set1_epi16(static_cast<short>(0xDC00)),
                                      _mm_slli_epi16(_mm_and_si128(prev, _mm_set1_epi16(0x0F)), 6)),
                         _mm_and_si128(v, low6));
        lane = _mm_blendv_epi8(lane, highSurrogate, is4);
        lane = _mm_blendv_epi8(lane, lowSurrogate, isLow);
      }
      lanes[half] = lane;
#undef WINTEXT_HALF
#undef WINTEXT_MASK
    }
    if (!_mm_testz_si128(outside, outside)) break;
    const uint32_t keep0 = keep & 0xFF, keep1 = keep >> 8;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_shuffle_epi8(lanes[0], _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                    kLaneShuffles.shuffle[keep0]))));
    out += kLaneShuffles.count[keep0];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_shuffle_epi8(lanes[1], _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                    kLaneShuffles.shuffle[keep1]))));
    out += kLaneShuffles.count[keep1];
    room -= kLaneShuffles.count[keep0] + kLaneShuffles.count[keep1];
    in += width;
  }
  return {in, out};
}

}  // namespace

const UtfKernels kAvx2Kernels = {
    AsciiToUtf16Avx2,       // asciiToUtf16
    AsciiToUtf8Avx2,        // asciiToUtf8
    MultiToUtf8Avx2,        // multiToUtf8
    MultiToUtf16Avx2,       // multiToUtf16
    Utf8LengthAvx2,         // utf8Length
    FirstInvalidUtf16Avx2,  // firstInvalidUtf16
};

}  // namespace detail
}  // namespace wintext

#endif  // WINTEXT_UTF_KERNELS_X86
