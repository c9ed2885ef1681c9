// SPDX-License-Identifier: MIT
// The AVX-512 kernels (F, BW, VL, VBMI, VBMI2). They are compiled for AVX-512 function by
// function (the rest of the library stays at the baseline) and are only ever called after cpuid
// and the system's saved-state mask say that AVX-512 is usable. Masked loads and stores take the
// tails and short texts whole: a masked-off element is neither read nor written, so they stay
// within the text and the room.
#include "charset/kernels/kernels.h"

#if WINTEXT_KERNELS_AVX512

// GCC 12 takes the undefined vectors that its AVX-512 intrinsics start from for uninitialised
// variables (its bug 105593).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "charset/kernels/vector_avx512.h"

// The kernels written once, over that layer; the UTF-16 check and length are this file's own
// (below).
#define WINTEXT_UTF16_BLOCKS 0
#include "charset/kernels/generic.h"

namespace wintext::internal {
namespace {

// ---- ASCII -----------------------------------------------------------------------------------

#if WINTEXT_BLOCK_READS
// A terminated text's leading ASCII in one pass, an aligned 64-byte line at a time (as the
// terminated lengths read): the line's 0 bytes and bytes from 0x80 up are where it stops, and its
// bytes from the text's first one, loaded again under a mask that keeps to the line, are widened
// up to there (or the room's end).
WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t TerminatedAsciiToUtf16Avx512(const uint8_t* text,
                                                                        uint16_t* out,
                                                                        size_t room) {
  const auto address = reinterpret_cast<uintptr_t>(text);
  const auto skip = static_cast<unsigned>(address & 63);
  // The aligned line that holds the text's first byte: an address below the text, not a position
  // inside it.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const auto* line = reinterpret_cast<const uint8_t*>(address - skip);
  __m512i v = _mm512_load_si512(line);
  uint64_t stops = (_mm512_testn_epi8_mask(v, v) | _mm512_movepi8_mask(v)) >> skip;
  size_t left = 64 - skip;  // the text's bytes in the line, as far as the line shows
  __m512i bytes = _mm512_maskz_loadu_epi8(FirstBits64(left), text);
  size_t done = 0;
  for (;;) {
    size_t take = stops != 0 ? static_cast<size_t>(__builtin_ctzll(stops)) : left;
    if (take > room - done) take = room - done;
    VectorLayer::StoreFirstWidened(out + done, bytes, take);
    done += take;
    if (take < left) return done;
    line += 64;
    v = _mm512_load_si512(line);
    stops = _mm512_testn_epi8_mask(v, v) | _mm512_movepi8_mask(v);
    bytes = v;
    left = 64;
  }
}
#define TERMINATED_ASCII_TO_UTF16 TerminatedAsciiToUtf16Avx512
#else
#define TERMINATED_ASCII_TO_UTF16 nullptr
#endif

// ---- UTF-16 to UTF-8 -------------------------------------------------------------------------

// 32 units from 0x80 to 0x7FF or below: each 16-bit lane gets its one or two bytes, first |
// second << 8, and a compressing shuffle keeps the first byte of every lane and the second of the
// lanes from 0x80 up. Returns the bytes, stored exactly.
WINTEXT_TARGET inline size_t StoreTwoAtMost(__m512i v, __mmask32 ascii, uint8_t* out) {
  const __m512i lead = _mm512_or_si512(_mm512_srli_epi16(v, 6), _mm512_set1_epi16(0xC0));
  const __m512i trail =
      _mm512_or_si512(_mm512_and_si512(v, _mm512_set1_epi16(0x3F)), _mm512_set1_epi16(0x80));
  const __m512i pair =
      _mm512_mask_mov_epi16(_mm512_or_si512(lead, _mm512_slli_epi16(trail, 8)), ascii, v);
  // Bit 2i of keep is lane i's first byte, bit 2i + 1 its second: 01 for ASCII, 11 otherwise.
  const uint64_t keep =
      _pdep_u64(~static_cast<uint64_t>(ascii), 0xAAAAAAAAAAAAAAAAu) | 0x5555555555555555u;
  const __m512i bytes = _mm512_maskz_compress_epi8(keep, pair);
  const auto length = static_cast<size_t>(__builtin_popcountll(keep));
  _mm512_mask_storeu_epi8(out, FirstBits64(length), bytes);
  return length;
}

// The byte shuffles that spread 16 units of a block, each as its first and second byte (in the
// 16-bit lanes of the first source) and its third (the low byte of its lane in the second source),
// over three bytes each: unit k of half h to bytes 3k to 3k + 2.
struct Spread {
  uint8_t index[2][64];
};

// uncovered function: compile-time — runs in the compiler to initialise kSpread
constexpr Spread MakeSpread() {
  Spread t{};
  for (int half = 0; half < 2; ++half) {
    for (int slot = 0; slot < 64; ++slot) {
      const int unit = 16 * half + (slot < 48 ? slot / 3 : 15);
      const int byte = slot < 48 ? slot % 3 : 2;
      t.index[half][slot] = static_cast<uint8_t>(byte < 2 ? 2 * unit + byte : 64 + 2 * unit);
    }
  }
  return t;
}

alignas(64) constexpr Spread kSpread = MakeSpread();

// 32 units of any kind, as the conversion encodes them: one to three bytes for a unit of the BMP
// and for a low surrogate alone, two at each unit of a pair, none for a high surrogate alone; a
// high surrogate in the last place waits for the next block (*taken is 31 then). Each unit's bytes
// go to three bytes of their own (first and second in its 16-bit lane of first, third in third),
// and a compressing shuffle keeps those it gives. Stored exactly, 16 units at a time.
WINTEXT_TARGET inline size_t StoreAny(__m512i v, __mmask32 ascii, uint8_t* out, size_t* taken) {
  const __m512i low6 = _mm512_set1_epi16(0x3F);
  const __m512i c80 = _mm512_set1_epi16(0x80);
  const __mmask32 from80 = ~ascii;
  const __mmask32 from800 = _mm512_cmpge_epu16_mask(v, _mm512_set1_epi16(0x800));
  const __mmask32 two = from80 & ~from800;
  const __m512i top6 = _mm512_and_si512(v, _mm512_set1_epi16(static_cast<short>(0xFC00)));
  const __mmask32 high =
      _mm512_cmpeq_epi16_mask(top6, _mm512_set1_epi16(static_cast<short>(0xD800)));
  const __mmask32 low =
      _mm512_cmpeq_epi16_mask(top6, _mm512_set1_epi16(static_cast<short>(0xDC00)));
  const __mmask32 pairHigh = high & (low >> 1);
  const __mmask32 pairLow = low & (pairHigh << 1);
  const __mmask32 none = high & ~pairHigh;  // alone, or last: it waits for the next block
  const __m512i last = _mm512_or_si512(_mm512_and_si512(v, low6), c80);
  const __m512i middle = _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi16(v, 6), low6), c80);
  // Three bytes by default, first | second << 8 (the third is last).
  __m512i pair = _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi16(v, 12), _mm512_set1_epi16(0xE0)),
                                 _mm512_slli_epi16(middle, 8));
  pair = _mm512_mask_mov_epi16(
      pair, two,
      _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi16(v, 6), _mm512_set1_epi16(0xC0)),
                      _mm512_slli_epi16(last, 8)));
  pair = _mm512_mask_mov_epi16(pair, ascii, v);
  if ((high | low) != 0) {
    const PairBytesOf<VectorLayer> pairs = PairBytes<VectorLayer>(v);
    const __m512i highBytes =
        _mm512_or_si512(pairs.highFirst, _mm512_slli_epi16(pairs.highSecond, 8));
    pair = _mm512_mask_mov_epi16(pair, pairHigh, highBytes);
    pair = _mm512_mask_mov_epi16(pair, pairLow,
                                 _mm512_or_si512(pairs.lowFirst, _mm512_slli_epi16(last, 8)));
  }
  // Per unit: its first byte unless it gives none, its second from 0x80 up, its third for the
  // three-byte units.
  const uint32_t keep0 = ~none;
  const uint32_t keep1 = from80 & ~none;
  const uint32_t keep2 = from800 & ~(high | pairLow);
  size_t length = 0;
  for (int half = 0; half < 2; ++half) {
    const unsigned shift = 16 * static_cast<unsigned>(half);
    const uint64_t keep = _pdep_u64(keep0 >> shift & 0xFFFF, 0x249249249249u) |
                          _pdep_u64(keep1 >> shift & 0xFFFF, 0x492492492492u) |
                          _pdep_u64(keep2 >> shift & 0xFFFF, 0x924924924924u);
    const __m512i spread =
        _mm512_permutex2var_epi8(pair, _mm512_load_si512(kSpread.index[half]), last);
    const __m512i bytes = _mm512_maskz_compress_epi8(keep, spread);
    const auto n = static_cast<size_t>(__builtin_popcountll(keep));
    _mm512_mask_storeu_epi8(out + length, FirstBits64(n), bytes);
    length += n;
  }
  *taken = 32 - (high >> 31);
  return length;
}

// Blocks of 32 units of any kind (kernels.h): every block is stored exactly, under a mask, so
// nothing is written past what it converted. A block reads 32 units and writes up to 96 bytes.
WINTEXT_TARGET WINTEXT_KERNEL_ENTRY UtfProgress<uint16_t, uint8_t> MultiToUtf8Avx512(
    const uint16_t* in, const uint16_t* end, uint8_t* out, size_t room) {
  while (end - in >= 32 && room >= 96) {
    const __m512i v = _mm512_loadu_si512(in);
    const __mmask32 ascii = _mm512_cmplt_epu16_mask(v, _mm512_set1_epi16(0x80));
    if (ascii == 0xFFFFFFFFu) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_cvtepi16_epi8(v));
      in += 32, out += 32, room -= 32;
      continue;
    }
    size_t length;
    if (_mm512_cmpge_epu16_mask(v, _mm512_set1_epi16(0x800)) == 0) {
      length = StoreTwoAtMost(v, ascii, out);
      in += 32;
    } else {
      size_t taken = 0;
      length = StoreAny(v, ascii, out, &taken);
      in += taken;
    }
    out += length, room -= length;
  }
  return {in, out};
}

// ---- Measuring and checking UTF-16 ------------------------------------------------------------

// 64 units from in as two vectors, the units from left on (left < 64) masked off: they are not
// read, and read as 0, which is neither a surrogate nor from 0x80 up.
struct Units64 {
  __m512i low, high;
};

WINTEXT_TARGET inline Units64 LoadUnits64(const uint16_t* in, size_t left) {
  if (left >= 64) return {_mm512_loadu_si512(in), _mm512_loadu_si512(in + 32)};
  const uint64_t held = FirstBits64(left);
  return {_mm512_maskz_loadu_epi16(static_cast<__mmask32>(held), in),
          _mm512_maskz_loadu_epi16(static_cast<__mmask32>(held >> 32), MaskedAt(in, 32))};
}

// A short text of up to 128 units, under masks without a branch on its length.
WINTEXT_TARGET inline Units64 LoadShortUnits(const uint16_t* in, size_t count, unsigned half) {
  const uint64_t held = FirstOf128(count, half);
  return {_mm512_maskz_loadu_epi16(static_cast<__mmask32>(held), MaskedAt(in, size_t{64} * half)),
          _mm512_maskz_loadu_epi16(static_cast<__mmask32>(held >> 32),
                                   MaskedAt(in, size_t{64} * half + 32))};
}

WINTEXT_TARGET inline bool ShortAsciiUnits(const uint16_t* in, size_t count) {
  const Units64 a = LoadShortUnits(in, count, 0);
  const Units64 b = LoadShortUnits(in, count, 1);
  const __m512i all =
      _mm512_or_si512(_mm512_or_si512(a.low, a.high), _mm512_or_si512(b.low, b.high));
  return _mm512_test_epi16_mask(all, _mm512_set1_epi16(static_cast<short>(0xFF80))) == 0;
}

// One bit per unit of the 64: the surrogates, the units with (u & bits) == value, those from
// value up.
WINTEXT_TARGET inline uint64_t Surrogates64(Units64 u) {
  const __m512i d800 = _mm512_set1_epi16(static_cast<short>(0xD800));
  const __m512i c800 = _mm512_set1_epi16(0x800);
  return _mm512_kunpackd(_mm512_cmplt_epu16_mask(_mm512_sub_epi16(u.high, d800), c800),
                         _mm512_cmplt_epu16_mask(_mm512_sub_epi16(u.low, d800), c800));
}

WINTEXT_TARGET inline uint64_t UnitsWhere64(Units64 u, uint16_t bits, uint16_t value) {
  const __m512i b = _mm512_set1_epi16(static_cast<short>(bits));
  const __m512i v = _mm512_set1_epi16(static_cast<short>(value));
  return _mm512_kunpackd(_mm512_cmpeq_epi16_mask(_mm512_and_si512(u.high, b), v),
                         _mm512_cmpeq_epi16_mask(_mm512_and_si512(u.low, b), v));
}

WINTEXT_TARGET inline uint64_t UnitsFrom64(Units64 u, uint16_t value) {
  const __m512i v = _mm512_set1_epi16(static_cast<short>(value));
  return _mm512_kunpackd(_mm512_cmpge_epu16_mask(u.high, v), _mm512_cmpge_epu16_mask(u.low, v));
}

// The whole text, 64 units a step and the last step under a mask, so that a short text is one
// step without a loop. A surrogate pair across two steps is told by a carried bit: a high
// surrogate in a step's last place is checked against the next step's first unit (or the end).
WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t FirstInvalidUtf16Avx512(const uint16_t* in,
                                                                   size_t count) {
  if (count <= 128) {  // a short text with no surrogate: no loop
    const Units64 a = LoadShortUnits(in, count, 0);
    const Units64 b = LoadShortUnits(in, count, 1);
    if ((Surrogates64(a) | Surrogates64(b)) == 0) return count;
  }
  size_t at = 0;
  // 128 units a step while there is no surrogate: each unit less 0xD800, the least of four
  // vectors, is below 0x800 where one of them is a surrogate.
  const __m512i d800 = _mm512_set1_epi16(static_cast<short>(0xD800));
  while (count - at >= 128) {
    const __m512i least = _mm512_min_epu16(
        _mm512_min_epu16(_mm512_sub_epi16(_mm512_loadu_si512(in + at), d800),
                         _mm512_sub_epi16(_mm512_loadu_si512(in + at + 32), d800)),
        _mm512_min_epu16(_mm512_sub_epi16(_mm512_loadu_si512(in + at + 64), d800),
                         _mm512_sub_epi16(_mm512_loadu_si512(in + at + 96), d800)));
    if (_mm512_cmplt_epu16_mask(least, _mm512_set1_epi16(0x800)) != 0) break;
    at += 128;
  }
  uint64_t carry = 0;  // 1 when the unit before the step is a high surrogate
  for (;;) {
    const size_t left = count - at;
    if (left == 0) break;
    const Units64 u = LoadUnits64(in + at, left);
    if ((Surrogates64(u) | carry) != 0) {
      const uint64_t highs = UnitsWhere64(u, 0xFC00, 0xD800);
      const uint64_t lows = UnitsWhere64(u, 0xFC00, 0xDC00);
      if (carry > (lows & 1)) return at - 1;  // the high surrogate before has no low one
      // A high surrogate in the last place waits for the next step; in a shorter (last) step
      // the unit after the text reads as 0, not a low surrogate.
      const uint64_t bad =
          (highs & ~(lows >> 1) & (~uint64_t{0} >> 1)) | (lows & ~(highs << 1 | carry));
      if (bad != 0) return at + static_cast<size_t>(__builtin_ctzll(bad));
      carry = highs >> 63;
    }
    if (left <= 64) break;
    at += 64;
  }
  return carry != 0 ? count - 1 : count;
}

// The whole text, 64 units a step as above: every unit counts 1 byte, one more from 0x80 up and
// one more from 0x800 up, a surrogate 2 (so a pair 4). A high surrogate without a low one after it
// then takes 2 off, a low one alone gives 1 more.
WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t Utf8LengthAvx512(const uint16_t* in, size_t count,
                                                            uint64_t* bytes) {
  if (count <= 128 && ShortAsciiUnits(in, count)) {  // a short ASCII text: no loop
    *bytes += count;
    return count;
  }
  uint64_t total = count;
  uint64_t less = 0;    // bytes off: a surrogate's third, and a high one's two alone
  uint64_t carry = 0;   // 1 when the unit before the step is a high surrogate
  uint64_t from80 = 0;  // the units from 0x80 up of the step before
  for (size_t at = 0; at < count; at += 64) {
    // After ASCII, ASCII is likely: 128 units a step while it lasts, 1 byte each.
    while (from80 == 0 && count - at >= 192 && ShortAsciiUnits(in + at, 128)) at += 128;
    const Units64 u = LoadUnits64(in + at, count - at);
    from80 = UnitsFrom64(u, 0x80);
    total += static_cast<uint64_t>(__builtin_popcountll(from80) +
                                   __builtin_popcountll(UnitsFrom64(u, 0x800)));
    const uint64_t surrogates = Surrogates64(u);
    if ((surrogates | carry) != 0) {
      const uint64_t highs = UnitsWhere64(u, 0xFC00, 0xD800);
      const uint64_t lows = surrogates & ~highs;
      // (the high surrogate before the step counts apart: this step's first unit may be a high
      // one alone as well)
      const uint64_t highAlone = highs & ~(lows >> 1) & (~uint64_t{0} >> 1);
      const uint64_t lowAlone = lows & ~(highs << 1 | carry);
      less += static_cast<uint64_t>(__builtin_popcountll(surrogates)) +
              2 * static_cast<uint64_t>(__builtin_popcountll(highAlone) + (carry & ~lows & 1));
      total += static_cast<uint64_t>(__builtin_popcountll(lowAlone));
      carry = highs >> 63;
    }
  }
  if (carry != 0) less += 2;  // a high surrogate alone at the end
  *bytes += total - less;
  return count;
}

// ---- UTF-8 to UTF-16 -------------------------------------------------------------------------

// The decoder of generic.h (DecodeUtf8Blocks) over blocks of 64 bytes: a compressing shuffle
// keeps the lanes of the bytes that begin a sequence, and a masked store writes just those.
//
// Every block is stored exactly: the only scratch is the high surrogate of a four-byte sequence
// that begins in the last place of the last block taken; its low surrogate is left to the caller
// with the whole sequence, which the caller then writes over it (or its terminator, when the room
// ends). A block needs 64 units of room and, for the look at the next block, 128 bytes of source
// from its start, so at least 64 are left to the caller.

// Decodes the 32 bytes at in (byte classes from bit 0 of the masks) into 32 lanes; ored into *bad:
// lanes of four-byte first bytes whose value lies outside U+10000..U+10FFFF.
template <bool kFour>
WINTEXT_TARGET inline __m512i DecodeLanes(const uint8_t* in, __mmask32 cont, __mmask32 lead,
                                          __mmask32 lead3, __mmask32 lead4, __mmask32* bad) {
  const __m512i v = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)));
  const __m512i v1 =
      _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 1)));
  const __m512i v2 =
      _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2)));
  const __m512i low6 = _mm512_set1_epi16(0x3F);
  // Two-byte value in the low eleven bits, three-byte value in all sixteen.
  const __m512i x2 = _mm512_or_si512(_mm512_slli_epi16(v, 6), _mm512_and_si512(v1, low6));
  const __m512i x3 = _mm512_or_si512(_mm512_slli_epi16(x2, 6), _mm512_and_si512(v2, low6));
  __m512i lane = v;
  if (kFour) {  // uncovered: compile-time — kFour, fixed in each instantiation
    // 0xDC00 + (value & 0x3FF) from the two bytes after a continuation byte, and for a four-byte
    // first byte 0xD800 + ((value - 0x10000) >> 10) = 0xD7C0 + (value >> 10).
    const __m512i lowSurrogate = _mm512_or_si512(_mm512_and_si512(x3, _mm512_set1_epi16(0x3FF)),
                                                 _mm512_set1_epi16(static_cast<short>(0xDC00)));
    const __m512i highSurrogate =
        _mm512_add_epi16(_mm512_srli_epi16(x3, 4), _mm512_set1_epi16(static_cast<short>(0xD7C0)));
    const __mmask32 inRange = _mm512_cmpeq_epi16_mask(
        _mm512_and_si512(highSurrogate, _mm512_set1_epi16(static_cast<short>(0xFC00))),
        _mm512_set1_epi16(static_cast<short>(0xD800)));
    *bad |= lead4 & ~inRange;
    lane = _mm512_mask_mov_epi16(lane, cont, lowSurrogate);
    lane = _mm512_mask_mov_epi16(lane, lead, _mm512_and_si512(x2, _mm512_set1_epi16(0x7FF)));
    lane = _mm512_mask_mov_epi16(lane, lead3, x3);
    return _mm512_mask_mov_epi16(lane, lead4, highSurrogate);
  }
  (void)cont;
  (void)lead4;
  (void)bad;
  lane = _mm512_mask_mov_epi16(lane, lead, _mm512_and_si512(x2, _mm512_set1_epi16(0x7FF)));
  return _mm512_mask_mov_epi16(lane, lead3, x3);
}

// The kept lanes, gathered to the front and stored exactly.
WINTEXT_TARGET inline uint16_t* StoreKept(__m512i lanes, __mmask32 keep, uint16_t* out) {
  const auto n = static_cast<unsigned>(__builtin_popcount(keep));
  _mm512_mask_storeu_epi16(out, _bzhi_u32(~0u, n), _mm512_maskz_compress_epi16(keep, lanes));
  return out + n;
}

// The set's part of the decoder (generic.h): the byte classes of a block give the lanes' masks.
struct Utf8Decoder {
  static constexpr size_t kSource = 128;
  static constexpr size_t kRoom = 64;
  WINTEXT_TARGET static bool Block(const uint8_t* in, const ByteClassesOf<uint64_t>& block,
                                   uint64_t keep, bool four, uint16_t** out) {
    __m512i lanes0;
    __m512i lanes1;
    if (!four) {
      lanes0 = DecodeLanes<false>(in, 0, static_cast<__mmask32>(block.lead),
                                  static_cast<__mmask32>(block.lead3), 0, nullptr);
      lanes1 = DecodeLanes<false>(in + 32, 0, static_cast<__mmask32>(block.lead >> 32),
                                  static_cast<__mmask32>(block.lead3 >> 32), 0, nullptr);
    } else {
      const uint64_t cont = block.high & ~block.lead;
      __mmask32 bad = 0;
      lanes0 = DecodeLanes<true>(
          in, static_cast<__mmask32>(cont), static_cast<__mmask32>(block.lead),
          static_cast<__mmask32>(block.lead3), static_cast<__mmask32>(block.lead4), &bad);
      lanes1 = DecodeLanes<true>(in + 32, static_cast<__mmask32>(cont >> 32),
                                 static_cast<__mmask32>(block.lead >> 32),
                                 static_cast<__mmask32>(block.lead3 >> 32),
                                 static_cast<__mmask32>(block.lead4 >> 32), &bad);
      if (bad != 0) return false;
    }
    *out = StoreKept(lanes0, static_cast<__mmask32>(keep), *out);
    *out = StoreKept(lanes1, static_cast<__mmask32>(keep >> 32), *out);
    return true;
  }
};

WINTEXT_TARGET WINTEXT_KERNEL_ENTRY UtfProgress<uint8_t, uint16_t> MultiToUtf16Avx512(
    const uint8_t* in, const uint8_t* end, uint16_t* out, size_t room) {
  return DecodeUtf8Blocks<VectorLayer, Utf8Decoder>(in, end, out, room);
}

}  // namespace

constexpr Kernels kAvx512Kernels =
    KernelsOver<VectorLayer>(TERMINATED_ASCII_TO_UTF16, MultiToUtf8Avx512, MultiToUtf16Avx512,
                             Utf8LengthAvx512, FirstInvalidUtf16Avx512);

}  // namespace wintext::internal

#endif  // WINTEXT_KERNELS_AVX512
