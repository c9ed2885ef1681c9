// SPDX-License-Identifier: MIT
// The SSE2 kernels: sixteen at a time for ASCII, eight for other text.
#include "charset/kernels/kernels.h"

#if WINTEXT_KERNELS_X86

#include <string.h>

#include "charset/kernels/vector_sse2.h"

// The kernels written once, over that layer.
#include "charset/kernels/generic.h"

namespace wintext::internal {
namespace {

// mask ? a : b, lane by lane (SSE2 has no blend).
WINTEXT_SSE2 inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// A high surrogate in one of the first 7 places of 8 units with no low one after it: such a
// unit gives no bytes.
WINTEXT_SSE2 inline bool LoneHigh8(const uint16_t* in) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i top6 = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFC00)));
  const auto highs = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi16(top6, _mm_set1_epi16(static_cast<short>(0xD800)))));
  if (highs == 0) return false;
  const auto lows = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi16(top6, _mm_set1_epi16(static_cast<short>(0xDC00)))));
  return (highs & ~(lows >> 2) & 0x3FFFu) != 0;  // two mask bits per unit
}

// Blocks of 8 units of any kind, as in the AVX2 kernel: one-, two- and three-byte characters,
// surrogate pairs and low surrogates on their own; a high surrogate in the last place waits for
// the next block. The bytes are computed side by side; without a byte shuffle in SSE2 they are
// then stored unit by unit, four bytes each (the unit's bytes and scratch that the next unit
// overwrites). As there, a block is only taken when the next one is sure to give at least 7 bytes
// and has room for them, so that the caller's remaining source overwrites the last scratch bytes.
WINTEXT_SSE2 WINTEXT_KERNEL_ENTRY WINTEXT_KERNEL_ON_A_LINE UtfProgress<uint16_t, uint8_t>
MultiToUtf8Sse2(const uint16_t* in, const uint16_t* end, uint8_t* out, size_t room) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low6 = _mm_set1_epi16(0x3F);
  const __m128i c80 = _mm_set1_epi16(0x80);
  // A step reads this block and the next (at most 16 units) and writes at most 27 bytes; the
  // next block needs at most 24 more.
  while (end - in >= 16 && room >= 56) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i below80 =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
    if (_mm_movemask_epi8(below80) == 0xFFFF) {  // ASCII: eight bytes exactly
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
      in += 8, out += 8, room -= 8;
      // Back to the ASCII path: 16 units a step, exactly (the loop's test above follows it).
      while (end - in >= 16 && room >= 16 && NarrowAsciiBlocks<VectorLayer, 1>(in, out))
        in += 16, out += 16, room -= 16;
      continue;
    }
    const __m128i top5 = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800)));
    const __m128i below800 = _mm_cmpeq_epi16(top5, zero);
    const __m128i surrogate = _mm_cmpeq_epi16(top5, _mm_set1_epi16(static_cast<short>(0xD800)));
    const __m128i shifted6 = _mm_srli_epi16(v, 6);
    const __m128i last = _mm_or_si128(_mm_and_si128(v, low6), c80);
    const __m128i lead2 = _mm_or_si128(shifted6, _mm_set1_epi16(0xC0));
    const __m128i lead3 = _mm_or_si128(_mm_srli_epi16(v, 12), _mm_set1_epi16(0xE0));
    const __m128i middle = _mm_or_si128(_mm_and_si128(shifted6, low6), c80);
    __m128i first = Select(below80, v, Select(below800, lead2, lead3));
    __m128i second = Select(below800, last, middle);
    __m128i twoAtMost = below800;  // units that give at most two bytes
    size_t taken = 8;
    if (_mm_movemask_epi8(surrogate) != 0) {
      const __m128i top6 = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFC00)));
      const __m128i high = _mm_cmpeq_epi16(top6, _mm_set1_epi16(static_cast<short>(0xD800)));
      const __m128i low = _mm_cmpeq_epi16(top6, _mm_set1_epi16(static_cast<short>(0xDC00)));
      const auto highs = static_cast<uint32_t>(_mm_movemask_epi8(high));
      const auto lows = static_cast<uint32_t>(_mm_movemask_epi8(low));
      if ((highs & ~(lows >> 2) & 0x3FFFu) != 0) break;  // a high surrogate on its own
      if ((highs >> 14) != 0) taken = 7;
      const __m128i pairLow = _mm_and_si128(low, VectorLayer::PreviousUnit(high));
      const PairBytesOf<VectorLayer> pairs = PairBytes<VectorLayer>(v);
      first = Select(pairLow, pairs.lowFirst, Select(high, pairs.highFirst, first));
      second = Select(pairLow, last, Select(high, pairs.highSecond, second));
      twoAtMost = _mm_or_si128(below800, _mm_or_si128(high, pairLow));
    }
    if (LoneHigh8(in + taken)) break;
    // Bytes per unit: 3, less one below 0x800 or in a pair, less one more below 0x80 (the masks
    // are -1 where they hold).
    const __m128i count = _mm_add_epi16(_mm_set1_epi16(3), _mm_add_epi16(below80, twoAtMost));
    const __m128i pair = _mm_or_si128(first, _mm_slli_epi16(second, 8));
    alignas(16) uint32_t bytes[8];
    alignas(16) uint16_t counts[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), _mm_unpacklo_epi16(pair, last));
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes + 4), _mm_unpackhi_epi16(pair, last));
    _mm_store_si128(reinterpret_cast<__m128i*>(counts), count);
    uint8_t* at = out;
    for (size_t k = 0; k < taken; ++k) {
      memcpy(at, &bytes[k], 4);
      at += counts[k];
    }
    const auto length = static_cast<size_t>(at - out);
    in += taken, out = at, room -= length;
  }
  return {in, out};
}

// UTF-8 to UTF-16: sixteen bytes a step where they are ASCII, and the portable steps for other
// text. Without a byte shuffle SSE2 has no decoder of its own for the other sequences; the portable
// steps take any bytes. They are given room for a window of units only, after which the ASCII test
// comes again: kFirstWindow units after an ASCII block, so that after a character of another kind
// the widening resumes within about one block, and twice as many after each further block that is
// not ASCII, up to kLastWindow, so that dense text of other kinds pays for the test and the call
// every few hundred units only. The portable steps keep to the room they are given and leave the
// last bytes of the source as they do at the end of a call of their own; an ASCII block writes
// exactly its units.
constexpr size_t kFirstWindow = 24;
constexpr size_t kLastWindow = 384;
static_assert(kFirstWindow >= VectorLayer::kBlockBytes, "the room of an ASCII block");
WINTEXT_SSE2 WINTEXT_KERNEL_ENTRY WINTEXT_KERNEL_ON_A_LINE UtfProgress<uint8_t, uint16_t>
MultiToUtf16Sse2(const uint8_t* in, const uint8_t* end, uint16_t* out, size_t room) {
  // Below this much source the portable steps would take their last, exact steps only: the caller
  // takes those.
  constexpr size_t kSourceLeft = 128;
  constexpr size_t kBlock = VectorLayer::kBlockBytes;
  size_t window = kFirstWindow;
  while (static_cast<size_t>(end - in) >= kSourceLeft && room >= kFirstWindow) {
    if (WidenAsciiBlocks<VectorLayer, 1>(in, out)) {
      window = kFirstWindow;
      do {
        in += kBlock, out += kBlock, room -= kBlock;
      } while (static_cast<size_t>(end - in) >= kSourceLeft && room >= kFirstWindow &&
               WidenAsciiBlocks<VectorLayer, 1>(in, out));
      continue;
    }
    const UtfProgress<uint8_t, uint16_t> done =
        portable::MultiToUtf16(in, end, out, window < room ? window : room);
    room -= static_cast<size_t>(done.out - out);
    in = done.in, out = done.out;
    window = 2 * window < kLastWindow ? 2 * window : kLastWindow;
  }
  return {in, out};
}

}  // namespace

// The UTF-8 measure and check need a byte shuffle, which SSE2 lacks: the portable ones stand in.
constexpr Kernels kSse2Kernels =
    KernelsOver<VectorLayer>(nullptr, MultiToUtf8Sse2, MultiToUtf16Sse2, nullptr, nullptr);

}  // namespace wintext::internal

#endif  // WINTEXT_KERNELS_X86
