// SPDX-License-Identifier: MIT
// The AVX2 kernels. They are compiled for AVX2 function by function (the rest of the library stays
// at the baseline) and are only ever called after cpuid and the system's saved-state mask say that
// AVX2 is usable.
#include "charset/kernels/kernels.h"

#if WINTEXT_KERNELS_X86

#include <string.h>

#include "charset/kernels/vector_avx2.h"
// The kernels written once, over that layer.
#include "charset/kernels/generic.h"

namespace wintext::internal {
namespace {

// Four units, each spread over a 32-bit lane as its UTF-8 bytes, are gathered by one byte
// shuffle. The shuffle depends on how many bytes each unit gives (0 to 3: a surrogate pair
// gives two bytes at each of its units, a high surrogate left for the next block none), two
// bits per unit: index = count0 | count1 << 2 | count2 << 4 | count3 << 6.
struct Utf8Shuffles {
  uint8_t shuffle[256][16];
  uint8_t length[256];
};

// uncovered function: compile-time — runs in the compiler to initialise kUtf8Shuffles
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
// uncovered function: compile-time — runs in the compiler to initialise kTwoByteShuffles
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

// Four units without surrogates, each spread over a 32-bit lane as (u & 0x7F), 0x80 | (u & 0x3F)
// (the last byte), 0xE0 | u >> 12 (a three-byte lead) and a fourth byte that is 0x80 | (u >> 6 &
// 0x3F) (the middle byte) for units from 0x800 up and 0xC0 | u >> 6 (a two-byte lead) below: the
// shuffle picks each unit's bytes in order by a code of two bits, (u < 0x80) | (u < 0x800) << 1:
// 3 one byte (0), 2 two bytes (3, 1), 0 three bytes (2, 3, 1); 1 does not occur. The index is
// code0 | code1 << 2 | code2 << 4 | code3 << 6.
// uncovered function: compile-time — runs in the compiler to initialise kThreeByteShuffles
constexpr Utf8Shuffles MakeThreeByteShuffles() {
  Utf8Shuffles t{};
  for (int index = 0; index < 256; ++index) {
    int pos = 0;
    for (int unit = 0; unit < 4; ++unit) {
      const int code = index >> (2 * unit) & 3;
      const auto at = [unit](int b) { return static_cast<uint8_t>(unit * 4 + b); };
      if (code == 3) t.shuffle[index][pos++] = at(0);
      if (code == 0) t.shuffle[index][pos++] = at(2);
      if (code == 0 || code == 2) {
        t.shuffle[index][pos++] = at(3);
        t.shuffle[index][pos++] = at(1);
      }
    }
    t.length[index] = static_cast<uint8_t>(pos);
    for (int rest = pos; rest < 16; ++rest) t.shuffle[index][rest] = 0x80;
  }
  return t;
}

alignas(16) constexpr Utf8Shuffles kThreeByteShuffles = MakeThreeByteShuffles();

// Whether one of the first 15 of 16 units is a high surrogate with no low one after it: such a
// unit gives no bytes.
WINTEXT_AVX2 inline bool LoneHigh16(__m256i v) {
  const __m256i top6 = _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xFC00)));
  const auto highs = static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi16(top6, _mm256_set1_epi16(static_cast<short>(0xD800)))));
  const auto lows = static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi16(top6, _mm256_set1_epi16(static_cast<short>(0xDC00)))));
  return (highs & ~(lows >> 2) & 0x3FFFFFFFu) != 0;  // two mask bits per unit
}

// Two 16-byte shuffles from a table, one for each half.
WINTEXT_AVX2 inline __m256i Shuffles(const uint8_t (*table)[16], unsigned low, unsigned high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table[low]))),
      _mm_load_si128(reinterpret_cast<const __m128i*>(table[high])), 1);
}

// Writes the first length bytes of v (0 to 16) and nothing else: two 8-byte or 4-byte stores that
// overlap, or single bytes.
WINTEXT_AVX2 inline void StoreExactly(uint8_t* out, __m128i v, unsigned length) {
  const __m128i iota = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  if (length >= 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), v);
    const __m128i tail =
        _mm_shuffle_epi8(v, _mm_add_epi8(iota, _mm_set1_epi8(static_cast<char>(length - 8))));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + length - 8), tail);
  } else if (length >= 4) {
    const int head = _mm_cvtsi128_si32(v);
    const int tail = _mm_cvtsi128_si32(
        _mm_shuffle_epi8(v, _mm_add_epi8(iota, _mm_set1_epi8(static_cast<char>(length - 4)))));
    memcpy(out, &head, 4);
    memcpy(out + length - 4, &tail, 4);
  } else {
    const auto head = static_cast<unsigned>(_mm_cvtsi128_si32(v));
    for (unsigned i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(head >> (8 * i));
  }
}

// The bytes of four units, each in a 32-bit lane, gathered to the front by a shuffle of the table.
WINTEXT_AVX2 inline __m128i Gather4(__m128i lanes, const uint8_t* shuffle) {
  return _mm_shuffle_epi8(lanes, _mm_load_si128(reinterpret_cast<const __m128i*>(shuffle)));
}

// A block stored exactly, where its scratch would not be overwritten: pair holds each unit's first
// and second bytes, last its third; below80 marks the ASCII units. Returns the block's length.
__attribute__((noinline)) WINTEXT_AVX2 size_t StoreBlockExactly(uint8_t* out, __m256i pair,
                                                                __m256i last, __m256i below80,
                                                                bool twoAtMost, uint32_t counts) {
  if (twoAtMost) {
    const auto narrow = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_packs_epi16(below80, _mm256_setzero_si256())));
    const unsigned wide0 = ~narrow & 0xFF;
    const unsigned wide1 = ~narrow >> 16 & 0xFF;
    const __m256i bytes =
        _mm256_shuffle_epi8(pair, Shuffles(kTwoByteShuffles.shuffle, wide0, wide1));
    const unsigned length0 = kTwoByteShuffles.length[wide0];
    StoreExactly(out, _mm256_castsi256_si128(bytes), length0);
    StoreExactly(out + length0, _mm256_extracti128_si256(bytes, 1), kTwoByteShuffles.length[wide1]);
    return length0 + kTwoByteShuffles.length[wide1];
  }
  const __m256i lo = _mm256_unpacklo_epi16(pair, last);
  const __m256i hi = _mm256_unpackhi_epi16(pair, last);
  const __m128i lanes[4] = {_mm256_castsi256_si128(lo), _mm256_castsi256_si128(hi),
                            _mm256_extracti128_si256(lo, 1), _mm256_extracti128_si256(hi, 1)};
  uint8_t* at = out;
  for (int segment = 0; segment < 4; ++segment) {
    const unsigned index = counts >> (8 * segment) & 0xFF;
    StoreExactly(at, Gather4(lanes[segment], kUtf8Shuffles.shuffle[index]),
                 kUtf8Shuffles.length[index]);
    at += kUtf8Shuffles.length[index];
  }
  return static_cast<size_t>(at - out);
}

// A block of 16 units without surrogates, some from 0x800 up (top5: their bits above 0x7FF), in
// four segments of four units as kThreeByteShuffles has them, each stored whole (16 bytes, of
// which at most 12 are the segment's). Returns the block's length. A unit gives three bytes less
// one for each bit set in its code, so the lengths are counts of bits, with no look-up in the
// table before the stores' addresses are known.
WINTEXT_AVX2_POPCNT inline size_t StoreThreeByteBlock(__m256i v, __m256i top5, uint8_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i below80 =
      _mm256_cmpeq_epi16(_mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xFF80))), zero);
  const __m256i below800 = _mm256_cmpeq_epi16(top5, zero);
  // [aaaa bbbb bbcc cccc] to [10cc cccc 0bcc cccc]: the last byte over the low seven bits.
  const __m256i lowBytes = _mm256_shuffle_epi8(
      v, _mm256_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 0, 0, 2, 2, 4, 4, 6,
                          6, 8, 8, 10, 10, 12, 12, 14, 14));
  const __m256i ends = _mm256_or_si256(_mm256_and_si256(lowBytes, _mm256_set1_epi16(0x3F7F)),
                                       _mm256_set1_epi16(static_cast<short>(0x8000)));
  // [0000 aaaa bbbb bb00] to [00bb bbbb 0000 aaaa] (the low byte times 64 plus the high one),
  // then the marks: [11bb bbbb 1110 aaaa], and bit 14 cleared from 0x800 up (the middle byte).
  const __m256i bits = _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi16(0x0FFC));
  const __m256i leads =
      _mm256_xor_si256(_mm256_or_si256(_mm256_maddubs_epi16(bits, _mm256_set1_epi16(0x0140)),
                                       _mm256_set1_epi16(static_cast<short>(0xC0E0))),
                       _mm256_andnot_si256(below800, _mm256_set1_epi16(0x4000)));
  const auto codes = static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_blendv_epi8(below80, below800, _mm256_set1_epi16(static_cast<short>(0x8000)))));
  // The halves hold units 0-3 and 8-11, then 4-7 and 12-15.
  const __m256i lo = _mm256_unpacklo_epi16(ends, leads);
  const __m256i hi = _mm256_unpackhi_epi16(ends, leads);
  const unsigned i0 = codes & 0xFF;
  const unsigned i1 = codes >> 8 & 0xFF;
  const unsigned i2 = codes >> 16 & 0xFF;
  const unsigned i3 = codes >> 24;
  uint8_t* at = out;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                   Gather4(_mm256_castsi256_si128(lo), kThreeByteShuffles.shuffle[i0]));
  at += 12 - __builtin_popcount(i0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                   Gather4(_mm256_castsi256_si128(hi), kThreeByteShuffles.shuffle[i1]));
  at += 12 - __builtin_popcount(i1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                   Gather4(_mm256_extracti128_si256(lo, 1), kThreeByteShuffles.shuffle[i2]));
  at += 12 - __builtin_popcount(i2);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                   Gather4(_mm256_extracti128_si256(hi, 1), kThreeByteShuffles.shuffle[i3]));
  return 48 - static_cast<size_t>(__builtin_popcount(codes));
}

// Blocks of 16 units of any kind: one-, two- and three-byte characters, surrogate pairs, low
// surrogates on their own (three bytes, as any other unit of the BMP), high surrogates on their
// own (no bytes); a high surrogate in the last place waits for the next block. A block is written
// in segments (eight units giving one or two bytes each, or four units giving up to three), each
// stored whole: a segment's store may write scratch past its end, which the next segment
// overwrites. After the last segment of a block (at most kScratchBytes, 16 bytes of scratch) the
// next block's bytes and then the terminator or more bytes overwrite it, where the next block is
// sure to give at least 15 bytes: none of its first 15 units is a high surrogate on its own. There
// is always room for them, so the caller's remaining source writes over the scratch before the
// terminator, or on it. Otherwise the block's segments are stored exactly.
static_assert(kScratchBytes >= 16, "a segment of 16 bytes is stored whole");
WINTEXT_AVX2_POPCNT WINTEXT_KERNEL_ENTRY UtfProgress<uint16_t, uint8_t> MultiToUtf8Avx2(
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
  // The bits above 0x7FF of each unit of v, and which of its units are surrogates.
  __m256i top5 = _mm256_and_si256(v, topMask);
  __m256i surrogate = _mm256_cmpeq_epi16(top5, surrogates);
  for (;;) {  // v is the block at in
    // Back to the ASCII path at an ASCII block: the block narrowed as it is, then 32 units a
    // step while they are ASCII, each stored exactly; the blocks go on only where the margins
    // above stay after it.
    const __m256i below80 = _mm256_cmpeq_epi16(
        _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xFF80))), zero);
    if (static_cast<uint32_t>(_mm256_movemask_epi8(below80)) == 0xFFFFFFFFu) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Narrow16(v));
      in += 16, out += 16, room -= 16;
      while (end - in >= 32 && room >= 32 && NarrowAsciiBlocks<VectorLayer, 1>(in, out))
        in += 32, out += 32, room -= 32;
      if (end - in < 32 || room < 96) break;
      v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
      top5 = _mm256_and_si256(v, topMask);
      surrogate = _mm256_cmpeq_epi16(top5, surrogates);
      continue;
    }
    const __m256i shifted6 = _mm256_srli_epi16(v, 6);
    const __m256i last = _mm256_or_si256(_mm256_and_si256(v, low6), c80);
    const __m256i lead2 = _mm256_or_si256(shifted6, _mm256_set1_epi16(0xC0));
    __m256i first = _mm256_blendv_epi8(lead2, v, below80);
    __m256i second = last;
    bool twoAtMost = true;  // every unit gives one or two bytes
    size_t taken = 16;
    uint32_t counts = 0;
    if (_mm256_testz_si256(top5, top5) == 0) {  // some units from 0x800 up
      if (_mm256_testz_si256(surrogate, surrogate) != 0) {
        // No surrogates: the block goes whole, as StoreThreeByteBlock has it, unless the next one
        // holds a high surrogate on its own. (Tested here, where the blocks below 0x800 do not
        // reach, so that their loop stays as it was.)
        __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 16));
        __m256i nextTop5 = _mm256_and_si256(next, topMask);
        __m256i nextSurrogate = _mm256_cmpeq_epi16(nextTop5, surrogates);
        if (_mm256_testz_si256(nextSurrogate, nextSurrogate) != 0 || !LoneHigh16(next)) {
          // A run of such blocks. Each loads the block after the next one before it stores: a load
          // placed after stores whose addresses are still being worked out (from the lengths of
          // the segments) waits for them, and the block it needs is then at hand a step early.
          bool ended = false;
          for (;;) {
            const __m256i after = _mm256_loadu_si256(
                reinterpret_cast<const __m256i*>(in + (end - in >= 48 ? 32 : 16)));
            const size_t length = StoreThreeByteBlock(v, top5, out);
            in += 16, out += length, room -= length;
            if (end - in < 32 || room < 96) {
              ended = true;
              break;
            }
            v = next, top5 = nextTop5, surrogate = nextSurrogate;
            if (_mm256_testz_si256(top5, top5) != 0 ||
                _mm256_testz_si256(surrogate, surrogate) == 0)
              break;
            next = after;
            nextTop5 = _mm256_and_si256(next, topMask);
            nextSurrogate = _mm256_cmpeq_epi16(nextTop5, surrogates);
            if (_mm256_testz_si256(nextSurrogate, nextSurrogate) == 0 && LoneHigh16(next)) break;
          }
          if (ended) break;
          continue;
        }
      }

      const __m256i below800 = _mm256_cmpeq_epi16(top5, zero);
      const __m256i lead3 = _mm256_or_si256(_mm256_srli_epi16(v, 12), _mm256_set1_epi16(0xE0));
      const __m256i middle = _mm256_or_si256(_mm256_and_si256(shifted6, low6), c80);
      first = _mm256_blendv_epi8(lead3, first, below800);
      second = _mm256_blendv_epi8(middle, last, below800);
      __m256i fewer = below800;  // units that give at most two bytes
      uint32_t none = 0;         // the count bits of units that give no bytes
      if (_mm256_testz_si256(surrogate, surrogate) == 0) {
        const __m256i top6 = _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xFC00)));
        const __m256i high = _mm256_cmpeq_epi16(top6, surrogates);
        const __m256i low = _mm256_cmpeq_epi16(top6, _mm256_set1_epi16(static_cast<short>(0xDC00)));
        // A high one before a low one starts a pair, which the low one ends; one in the last
        // place waits for the next block, and the others give nothing.
        const auto highs = static_cast<uint32_t>(_mm256_movemask_epi8(high));
        const auto lows = static_cast<uint32_t>(_mm256_movemask_epi8(low));
        none = highs & ~(lows >> 2);  // two mask bits per unit
        // A branch, not a select: the next block's load then does not wait for this block's
        // masks (the empty statement keeps the compiler from turning it into one).
        if (__builtin_expect(static_cast<long>(none >> 30), 0) != 0) {
          taken = 15;
          __asm__ volatile("" : "+r"(taken));
        }
        const __m256i pairLow = _mm256_and_si256(low, VectorLayer::PreviousUnit(high));
        const PairBytesOf<VectorLayer> pairs = PairBytes<VectorLayer>(v);
        first = _mm256_blendv_epi8(_mm256_blendv_epi8(first, pairs.highFirst, high), pairs.lowFirst,
                                   pairLow);
        second =
            _mm256_blendv_epi8(_mm256_blendv_epi8(second, pairs.highSecond, high), last, pairLow);
        fewer = _mm256_or_si256(below800, _mm256_or_si256(high, pairLow));
      }
      twoAtMost = none == 0 && static_cast<uint32_t>(_mm256_movemask_epi8(fewer)) == 0xFFFFFFFFu;
      // The bytes each unit gives as two bits, (count & 1) at bit 7 of its 16-bit lane and
      // (count >> 1) at bit 15: one for ASCII and three-byte units, two for the others that give
      // bytes.
      const __m256i countBits = _mm256_blendv_epi8(
          _mm256_or_si256(below80, _mm256_xor_si256(fewer, ones)), _mm256_xor_si256(below80, ones),
          _mm256_set1_epi16(static_cast<short>(0x8000)));
      counts = static_cast<uint32_t>(_mm256_movemask_epi8(countBits)) & ~none;
    }
    // The next block: the scratch of this one's last segment needs its bytes.
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + taken));
    const __m256i nextTop5 = _mm256_and_si256(next, topMask);
    const __m256i nextSurrogate = _mm256_cmpeq_epi16(nextTop5, surrogates);
    const __m256i pair = _mm256_or_si256(first, _mm256_slli_epi16(second, 8));
    size_t length;
    if ((_mm256_testz_si256(nextSurrogate, nextSurrogate) == 0) && LoneHigh16(next)) {
      length = StoreBlockExactly(out, pair, last, below80, twoAtMost, counts);
    } else if (twoAtMost) {
      // One or two bytes each, first | second << 8: two segments of eight units.
      const auto narrow =
          static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(below80, zero)));
      const unsigned wide0 = ~narrow & 0xFF;
      const unsigned wide1 = ~narrow >> 16 & 0xFF;
      const __m256i bytes =
          _mm256_shuffle_epi8(pair, Shuffles(kTwoByteShuffles.shuffle, wide0, wide1));
      const unsigned length0 = kTwoByteShuffles.length[wide0];
      const unsigned length1 = kTwoByteShuffles.length[wide1];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + length0),
                       _mm256_extracti128_si256(bytes, 1));
      length = length0 + length1;
    } else {
      // Up to three bytes each, first, second, last, 0 in a 32-bit lane: four segments of four
      // units. The halves hold units 0-3 and 8-11, then 4-7 and 12-15.
      const unsigned i0 = counts & 0xFF;
      const unsigned i1 = counts >> 8 & 0xFF;
      const unsigned i2 = counts >> 16 & 0xFF;
      const unsigned i3 = counts >> 24;
      const __m256i lo = _mm256_unpacklo_epi16(pair, last);
      const __m256i hi = _mm256_unpackhi_epi16(pair, last);
      uint8_t* at = out;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                       Gather4(_mm256_castsi256_si128(lo), kUtf8Shuffles.shuffle[i0]));
      at += kUtf8Shuffles.length[i0];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                       Gather4(_mm256_castsi256_si128(hi), kUtf8Shuffles.shuffle[i1]));
      at += kUtf8Shuffles.length[i1];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                       Gather4(_mm256_extracti128_si256(lo, 1), kUtf8Shuffles.shuffle[i2]));
      at += kUtf8Shuffles.length[i2];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                       Gather4(_mm256_extracti128_si256(hi, 1), kUtf8Shuffles.shuffle[i3]));
      length = static_cast<size_t>(at - out) + kUtf8Shuffles.length[i3];
    }
    in += taken, out += length, room -= length;
    if (end - in < 32 || room < 96) break;
    v = next, top5 = nextTop5, surrogate = nextSurrogate;
  }
  return {in, out};
}

// ---- UTF-8 to UTF-16 -------------------------------------------------------------------------

#include "charset/kernels/gather_lanes.inc"

// The decoder of generic.h (DecodeUtf8Blocks) over blocks of 32 bytes: the lanes of the bytes
// that begin a sequence are gathered to the front by a byte shuffle, eight lanes at a time, and
// stored in turn, each group over what the one before left past its end.

// A block writes only within the 32 units from where it starts (group g stores eight units at
// most 8g units further on), so it needs 32 units of room, and what the exact loop writes until
// the room ends covers its scratch. A group keeps at least one of its lanes, so at most seven
// scratch units lie past what the kernel converted (eight when it gives back a high surrogate);
// the blocks keep kTailBytes of source behind them, so that the exact loop writes at least eight
// more units when the source ends first (each sequence is at most six bytes; an incomplete last
// one, at most five bytes, is dropped).
constexpr size_t kTailBytes = 6 * kScratchUnits + 5;
static_assert(kScratchUnits >= 8, "a group leaves up to eight scratch units");

// Decodes 16 bytes at in into 16 lanes (see above); ored into *bad: lanes of four-byte first bytes
// whose value lies outside U+10000..U+10FFFF.
template <bool kFour>
WINTEXT_AVX2 inline __m256i DecodeLanes(const uint8_t* in, __m256i* bad) {
  const __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
  const __m256i v1 =
      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 1)));
  const __m256i v2 =
      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2)));
  const __m256i low6 = _mm256_set1_epi16(0x3F);
  // Two-byte value in the low eleven bits, three-byte value in all sixteen.
  const __m256i x2 = _mm256_or_si256(_mm256_slli_epi16(v, 6), _mm256_and_si256(v1, low6));
  const __m256i x3 = _mm256_or_si256(_mm256_slli_epi16(x2, 6), _mm256_and_si256(v2, low6));
  const __m256i from2 = _mm256_cmpgt_epi16(v, _mm256_set1_epi16(0xBF));
  const __m256i from3 = _mm256_cmpgt_epi16(v, _mm256_set1_epi16(0xDF));
  __m256i lane = v;
  if (kFour) {  // uncovered: compile-time — kFour, fixed in each instantiation
    // A continuation byte's lane holds the low surrogate of a four-byte sequence that began just
    // before it (from the two bytes after it), a four-byte first byte's the high surrogate:
    // 0xD800 + ((value - 0x10000) >> 10) = 0xD7C0 + (value >> 10).
    const __m256i lowSurrogate = _mm256_or_si256(_mm256_and_si256(x3, _mm256_set1_epi16(0x3FF)),
                                                 _mm256_set1_epi16(static_cast<short>(0xDC00)));
    const __m256i highSurrogate =
        _mm256_add_epi16(_mm256_srli_epi16(x3, 4), _mm256_set1_epi16(static_cast<short>(0xD7C0)));
    const __m256i from4 = _mm256_cmpgt_epi16(v, _mm256_set1_epi16(0xEF));
    const __m256i inRange = _mm256_cmpeq_epi16(
        _mm256_and_si256(highSurrogate, _mm256_set1_epi16(static_cast<short>(0xFC00))),
        _mm256_set1_epi16(static_cast<short>(0xD800)));
    *bad = _mm256_or_si256(*bad, _mm256_andnot_si256(inRange, from4));
    lane = _mm256_blendv_epi8(lane, lowSurrogate, _mm256_cmpgt_epi16(v, _mm256_set1_epi16(0x7F)));
    lane = _mm256_blendv_epi8(lane, _mm256_and_si256(x2, _mm256_set1_epi16(0x7FF)), from2);
    lane = _mm256_blendv_epi8(lane, x3, from3);
    return _mm256_blendv_epi8(lane, highSurrogate, from4);
  }
  lane = _mm256_blendv_epi8(lane, _mm256_and_si256(x2, _mm256_set1_epi16(0x7FF)), from2);
  return _mm256_blendv_epi8(lane, x3, from3);
}

WINTEXT_AVX2 inline uint16_t* StoreKept(__m128i lanes, uint32_t keep, uint16_t* out) {
  _mm_storeu_si128(
      reinterpret_cast<__m128i*>(out),
      _mm_shuffle_epi8(
          lanes, _mm_load_si128(reinterpret_cast<const __m128i*>(kGatherLanes.shuffle[keep]))));
  return out + kGatherLanes.count[keep];
}

// The set's part of the decoder (generic.h): a block needs 64 bytes of source for itself and its
// look ahead, and kTailBytes behind them, and 32 units of room.
struct Utf8Decoder {
  static constexpr size_t kSource = 64 + kTailBytes;
  static constexpr size_t kRoom = 32;
  WINTEXT_TARGET static bool Block(const uint8_t* in, const ByteClassesOf<uint32_t>& /*block*/,
                                   uint32_t keep, bool four, uint16_t** out) {
    __m256i lanes0;
    __m256i lanes1;
    if (!four) {
      lanes0 = DecodeLanes<false>(in, nullptr);
      lanes1 = DecodeLanes<false>(in + 16, nullptr);
    } else {
      __m256i bad = _mm256_setzero_si256();
      lanes0 = DecodeLanes<true>(in, &bad);
      lanes1 = DecodeLanes<true>(in + 16, &bad);
      if (_mm256_testz_si256(bad, bad) == 0) return false;
    }
    uint16_t* to = *out;
    to = StoreKept(_mm256_castsi256_si128(lanes0), keep & 0xFF, to);
    to = StoreKept(_mm256_extracti128_si256(lanes0, 1), keep >> 8 & 0xFF, to);
    to = StoreKept(_mm256_castsi256_si128(lanes1), keep >> 16 & 0xFF, to);
    *out = StoreKept(_mm256_extracti128_si256(lanes1, 1), keep >> 24, to);
    return true;
  }
};

WINTEXT_TARGET WINTEXT_KERNEL_ENTRY UtfProgress<uint8_t, uint16_t> MultiToUtf16Avx2(
    const uint8_t* in, const uint8_t* end, uint16_t* out, size_t room) {
  return DecodeUtf8Blocks<VectorLayer, Utf8Decoder>(in, end, out, room);
}

}  // namespace

constexpr Kernels kAvx2Kernels =
    KernelsOver<VectorLayer>(nullptr, MultiToUtf8Avx2, MultiToUtf16Avx2, nullptr, nullptr);

}  // namespace wintext::internal

#endif  // WINTEXT_KERNELS_X86
