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

WINTEXT_AVX2 size_t AsciiToUtf16Avx2(const uint8_t* in, size_t n, uint16_t* out) {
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
WINTEXT_AVX2 size_t AsciiToUtf8Avx2(const uint16_t* in, size_t n, uint8_t* out) {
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

// The same shuffles for blocks without surrogates, indexed straight by the two 4-bit masks of
// the units below 0x80 and below 0x800: index = below80 | below800 << 4.
constexpr Utf8Shuffles MakeUtf8ShufflesByMasks() {
  Utf8Shuffles t{};
  const Utf8Shuffles byCounts = MakeUtf8Shuffles();
  for (int index = 0; index < 256; ++index) {
    int counts = 0;
    for (int unit = 0; unit < 4; ++unit) {
      const int bytes = (index >> unit & 1) ? 1 : (index >> (unit + 4) & 1) ? 2 : 3;
      counts |= bytes << (2 * unit);
    }
    for (int b = 0; b < 16; ++b) t.shuffle[index][b] = byCounts.shuffle[counts][b];
    t.length[index] = byCounts.length[counts];
  }
  return t;
}

alignas(16) constexpr Utf8Shuffles kUtf8ShufflesByMasks = MakeUtf8ShufflesByMasks();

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

// A 4-bit mask spread to 2-bit fields: bit j to bit 2j.
constexpr uint8_t kSpread2[16] = {0x00, 0x01, 0x04, 0x05, 0x10, 0x11, 0x14, 0x15,
                                  0x40, 0x41, 0x44, 0x45, 0x50, 0x51, 0x54, 0x55};

// Writes exactly the first length bytes of v (3 to 16), as two stores that overlap.
WINTEXT_AVX2 inline void StoreBytes(uint8_t* out, __m128i v, unsigned length) {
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
    const int head = _mm_cvtsi128_si32(v);
    memcpy(out, &head, length);
  }
}

// Blocks of 8 units: any mixture of units below 0x10000 that are not surrogates and of whole
// surrogate pairs; a high surrogate in the last place waits for the next block. A block with a
// surrogate out of place ends the kernel.
WINTEXT_AVX2 UtfProgress<uint16_t, uint8_t> BmpToUtf8Avx2(const uint16_t* in, const uint16_t* end,
                                                          uint8_t* out, size_t room) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low6 = _mm_set1_epi16(0x3F);
  const __m128i c80 = _mm_set1_epi16(0x80);
  while (end - in >= 8 && room >= 24) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i top5 = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800)));
    const __m128i below80 =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
    const __m128i below800 = _mm_cmpeq_epi16(top5, zero);
    const __m128i surrogate = _mm_cmpeq_epi16(top5, _mm_set1_epi16(static_cast<short>(0xD800)));
    __m128i high = zero, low = zero;
    unsigned highs = 0, lows = 0;
    if (!_mm_testz_si128(surrogate, surrogate)) {
      const __m128i top6 = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFC00)));
      high = _mm_cmpeq_epi16(top6, _mm_set1_epi16(static_cast<short>(0xD800)));
      low = _mm_cmpeq_epi16(top6, _mm_set1_epi16(static_cast<short>(0xDC00)));
      highs = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(high, zero)));
      lows = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, zero)));
      if (lows != ((highs << 1) & 0xFF)) break;  // a surrogate out of place
    }
    const __m128i last = _mm_or_si128(_mm_and_si128(v, low6), c80);
    const __m128i middle = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 6), low6), c80);
    const __m128i lead2 = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0xC0));
    const __m128i lead3 = _mm_or_si128(_mm_srli_epi16(v, 12), _mm_set1_epi16(0xE0));
    __m128i first = _mm_blendv_epi8(_mm_blendv_epi8(lead3, lead2, below800), v, below80);
    __m128i second = _mm_blendv_epi8(middle, last, below800);
    // Bytes per unit: 1, 2 or 3, and 2 at each unit of a pair.
    if ((highs | lows) != 0) {
      // A pair's code point less 0x10000, shifted right by ten, plus 0x40: (code >> 10).
      const __m128i above10 =
          _mm_add_epi16(_mm_and_si128(v, _mm_set1_epi16(0x3FF)), _mm_set1_epi16(0x40));
      const __m128i highFirst = _mm_or_si128(_mm_srli_epi16(above10, 8), _mm_set1_epi16(0xF0));
      const __m128i highSecond = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(above10, 2), low6), c80);
      const __m128i previous = _mm_slli_si128(above10, 2);  // lane i: lane i - 1's
      const __m128i lowFirst =
          _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(previous, _mm_set1_epi16(3)), 4),
                                    _mm_and_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0xF))),
                       c80);
      first = _mm_blendv_epi8(_mm_blendv_epi8(first, highFirst, high), lowFirst, low);
      second = _mm_blendv_epi8(_mm_blendv_epi8(second, highSecond, high), last, low);
    }
    // A high surrogate last is left for the next block. A branch, not a select: it is rarely
    // taken, and the next block's loads then need not wait for this block's masks.
    size_t taken = 8;
    unsigned waiting = 0;
    if (__builtin_expect((highs & 0x80) != 0, 0)) {
      taken = 7;
      waiting = 2 << 6;  // its 2 bytes come off the last unit's count
    }
    // Per unit: bytes first, second in a 16-bit lane.
    const __m128i pair = _mm_or_si128(first, _mm_slli_epi16(second, 8));
    const unsigned one = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(below80, zero)));
    const unsigned two = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(below800, zero)));
    if (two == 0xFF) {  // one or two bytes each: one shuffle drops the second byte of ASCII
      const unsigned wide = ~one & 0xFF;
      const unsigned length = kTwoByteShuffles.length[wide];
      StoreBytes(out,
                 _mm_shuffle_epi8(pair, _mm_load_si128(reinterpret_cast<const __m128i*>(
                                            kTwoByteShuffles.shuffle[wide]))),
                 length);
      out += length, in += 8, room -= length;
      continue;
    }
    // Per unit: bytes first, second, last, 0 in a 32-bit lane.
    const __m128i lo = _mm_unpacklo_epi16(pair, last);
    const __m128i hi = _mm_unpackhi_epi16(pair, last);
    // Without surrogates the two masks index the shuffles directly; with them, the bytes per
    // unit as 2-bit fields: 3, less one below 0x800, less one more below 0x80, less one for a
    // unit of a pair.
    const unsigned pairs = highs | lows;
    const Utf8Shuffles* table = &kUtf8ShufflesByMasks;
    unsigned index0 = (one & 15) | (two & 15) << 4;
    unsigned index1 = (one >> 4) | (two >> 4) << 4;
    if (pairs != 0) {
      table = &kUtf8Shuffles;
      index0 = 0xFFu - kSpread2[one & 15] - kSpread2[two & 15] - kSpread2[pairs & 15];
      index1 = 0xFFu - kSpread2[one >> 4] - kSpread2[two >> 4] - kSpread2[pairs >> 4] - waiting;
    }
    const unsigned length0 = table->length[index0];
    const unsigned length1 = table->length[index1];
    StoreBytes(out,
               _mm_shuffle_epi8(
                   lo, _mm_load_si128(reinterpret_cast<const __m128i*>(table->shuffle[index0]))),
               length0);
    out += length0;
    StoreBytes(out,
               _mm_shuffle_epi8(
                   hi, _mm_load_si128(reinterpret_cast<const __m128i*>(table->shuffle[index1]))),
               length1);
    out += length1;
    in += taken;
    room -= length0 + length1;
  }
  return {in, out};
}

#include "charset/kernels/gather_lanes.inc"

// The UTF-8 decoder takes the source in fixed blocks of 32 bytes. Each byte gets a 16-bit lane
// holding what it decodes to if it begins a sequence; the lanes of the bytes that begin one (and
// the lane after a four-byte sequence's first byte, for its low surrogate) are gathered to the
// front, eight lanes at a time, and stored in turn, each group over what the one before left
// past its end. A sequence may run past its block: the block that holds its first byte decodes
// it (reading ahead into the next block) and the next block skips its continuation bytes.
//
// A block is taken only where the lenient decoding is the usual one: every byte from C0 up is
// followed by as many continuation bytes (80-BF) as it announces, every continuation byte
// belongs to such a sequence, there are no five- and six-byte sequences, and every four-byte
// sequence has a value within U+10000..U+10FFFF. The check for a block reads the first three
// bytes of the next one, so a sequence is decoded only after its last byte has been checked.

// Bits of a block, one per byte.
struct ByteClasses {
  uint32_t high;   // 80-FF
  uint32_t lead;   // C0-FF: followed by at least one byte
  uint32_t lead3;  // E0-FF: by at least two
  uint32_t lead4;  // F0-FF: by at least three
  uint32_t lead5;  // F8-FF: five- and six-byte sequences
};

// After a 16-bit shift left by k (k < 8) each byte's top bit is its own bit 7 - k.
WINTEXT_AVX2 inline ByteClasses Classify(const uint8_t* in) {
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  const uint32_t bit7 = static_cast<uint32_t>(_mm256_movemask_epi8(b));
  const uint32_t bit6 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(b, 1)));
  const uint32_t bit5 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(b, 2)));
  const uint32_t bit4 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(b, 3)));
  const uint32_t bit3 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(b, 4)));
  ByteClasses c;
  c.high = bit7;
  c.lead = bit7 & bit6;
  c.lead3 = c.lead & bit5;
  c.lead4 = c.lead3 & bit4;
  c.lead5 = c.lead4 & bit3;
  return c;
}

// A block writes only within the 32 units from where it starts (group g stores eight units at
// most 8g units further on), so it needs 32 units of room, and what the exact loop writes until
// the room ends covers its scratch. A group keeps at least one of its lanes, so at most seven
// scratch units lie past what the kernel converted (eight when it gives back a high surrogate);
// the blocks keep kTailBytes of source behind them, so that the exact loop writes at least eight
// more units when the source ends first (each sequence is at most six bytes; an incomplete last
// one, at most five bytes, is dropped).
constexpr size_t kTailBytes = 6 * 8 + 5;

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
  if (kFour) {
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

WINTEXT_AVX2 UtfProgress<uint8_t, uint16_t> MultiToUtf16Avx2(const uint8_t* in, const uint8_t* end,
                                                             uint16_t* out, size_t room) {
  const uint16_t* const last = out + room;  // a block needs 32 units before it
  if (static_cast<size_t>(end - in) < 64 + kTailBytes || room < 32) return {in, out};
  ByteClasses block = Classify(in);
  uint32_t carried = 0;   // bytes at the block's start that the sequence before it covers
  uint32_t lowFirst = 0;  // 1 when the block's first lane is the low surrogate of that sequence
  for (;;) {
    const ByteClasses next = Classify(in + 32);
    const uint64_t covered =
        uint64_t{block.lead} << 1 | uint64_t{block.lead3} << 2 | uint64_t{block.lead4} << 3;
    const uint32_t cont = block.high & ~block.lead;
    const uint32_t nextCont = next.high & ~next.lead;
    if (block.lead5 != 0 || cont != (static_cast<uint32_t>(covered) | carried) ||
        (static_cast<uint32_t>(covered >> 32) & ~nextCont) != 0)
      break;
    if (block.high == 0) {
      const __m128i* source = reinterpret_cast<const __m128i*>(in);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                          _mm256_cvtepu8_epi16(_mm_loadu_si128(source)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16),
                          _mm256_cvtepu8_epi16(_mm_loadu_si128(source + 1)));
      out += 32;
    } else {
      __m256i lanes0, lanes1;
      if ((block.lead4 | lowFirst) == 0) {
        lanes0 = DecodeLanes<false>(in, nullptr);
        lanes1 = DecodeLanes<false>(in + 16, nullptr);
      } else {
        __m256i bad = _mm256_setzero_si256();
        lanes0 = DecodeLanes<true>(in, &bad);
        lanes1 = DecodeLanes<true>(in + 16, &bad);
        if (!_mm256_testz_si256(bad, bad)) break;
      }
      const uint32_t keep = ~cont | block.lead4 << 1 | lowFirst;
      out = StoreKept(_mm256_castsi256_si128(lanes0), keep & 0xFF, out);
      out = StoreKept(_mm256_extracti128_si256(lanes0, 1), keep >> 8 & 0xFF, out);
      out = StoreKept(_mm256_castsi256_si128(lanes1), keep >> 16 & 0xFF, out);
      out = StoreKept(_mm256_extracti128_si256(lanes1, 1), keep >> 24, out);
    }
    carried = static_cast<uint32_t>(covered >> 32);
    lowFirst = block.lead4 >> 31;
    in += 32;
    block = next;
    if (static_cast<size_t>(end - in) < 64 + kTailBytes || static_cast<size_t>(last - out) < 32)
      break;
  }
  // End before a sequence of its own: past the bytes that the sequence before covers, or back at
  // that sequence's first byte when its low surrogate has not been written.
  if (lowFirst != 0) return {in - 1, out - 1};
  return {in + ((carried + 1) >> 1), out};
}

}  // namespace

const UtfKernels kAvx2Kernels = {
    AsciiToUtf16Avx2,  // asciiToUtf16
    AsciiToUtf8Avx2,   // asciiToUtf8
    BmpToUtf8Avx2,     // bmpToUtf8
    MultiToUtf16Avx2,  // multiToUtf16
};

}  // namespace detail
}  // namespace wintext

#endif  // WINTEXT_UTF_KERNELS_X86
