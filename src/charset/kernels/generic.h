// SPDX-License-Identifier: MIT
// The kernels whose shape is the same at every vector width, written once over a vector layer V
// and compiled per instruction set: sse2.cpp, avx2.cpp and avx512.cpp each include their layer
// (vector_sse2.h, vector_avx2.h, vector_avx512.h, which define WINTEXT_TARGET, the target
// attribute of the set) and then this file, which instantiates the kernels for it with internal
// linkage; KernelsOver (at the end) makes a set's table from them and the set's own kernels.
//
// The layer V gives, for bytes (kBlockBytes a vector, ByteBits one bit per byte):
//   Bytes, LoadBytes(p), Store(p, v), ZeroBytes(), SplatBytes(b)
//   And(a, b), And(a, b, c), AndXor(a, b, c) ((a & b) ^ c), Or(a, b), SubSaturated(a, b)
//   ShiftRight16<k>(v)             each 16-bit lane shifted right by k bits;
//   Before<k>(v, prev)             the byte k places before each byte of v, from prev for the
//                                  first k (a shift in from the previous block);
//   Table16(t), Lookup16(t, i)     a 16-entry table, and its entries for the bytes of i (0-15);
//   HighBits(v), NonZero(v)        the top bit of each byte, and whether any bit is set;
//   NoSums(), AddBytes(s, v), Summed(s)
//                                  sums of bytes in 64-bit lanes;
//   kMaskedTail                    masked loads and stores: LoadFirstBytes(p, n),
//                                  LoadFirstUnits(p, n), StoreFirstWidened(out, v, n),
//                                  StoreFirstNarrowed(out, v, n), NonZero16(v), AsciiShort(p, n);
//   kLookup16                      a byte shuffle: Table16 and Lookup16;
// for 16-bit units:
//   Vec, Mask                      a vector of kUnits units, and a mask of some of its units;
//   Load(p), Splat16(u), Equal16(a, b)
//   Any(m), Bits(m)                whether any unit is set, and kUnitBits bits per unit (unit i
//                                  from bit kUnitBits * i up);
//   Count(t, m), PairSums16(v)     a tally of set units per lane, and its 16-bit lanes summed in
//                                  pairs;
//   PopCount(x)                    the bits set in x;
// for widening and narrowing:
//   StoreWidened(out, v)           the bytes of v as as many units;
//   Narrowed(a, b)                 the units of a and b, each as its low byte;
//   WidenShort, NarrowShort        a path of the set's own for runs of up to kShortBytes bytes
//                                  or kShortUnits units (0 where it has none);
// for the terminated lengths:
//   ZeroUnits8(line), ZeroUnits16(line)
//                                  one bit per unit of the aligned 64-byte line: its 0 units;
// and for the folding comparison, over kFoldBytes bytes:
//   FoldStops(a, b)                one bit per byte where the bytes disagree other than by the
//                                  case of an ASCII letter, or where a's byte is 0;
//   HighBytes(a)                   one bit per byte from 80 up.
// Where a kernel needs only some of them, the section that defines it says which.
#ifndef WINTEXT_SRC_CHARSET_KERNELS_GENERIC_H
#define WINTEXT_SRC_CHARSET_KERNELS_GENERIC_H

#include <stddef.h>
#include <stdint.h>

#include "charset/kernels/kernels.h"

// A set with a UTF-16 check and length of its own defines WINTEXT_UTF16_BLOCKS as 0 first; its
// layer then needs of the members for 16-bit units above only those of the ASCII paths.
#if !defined(WINTEXT_UTF16_BLOCKS)
#define WINTEXT_UTF16_BLOCKS 1
#endif
#if !defined(WINTEXT_TARGET)
#error "define WINTEXT_TARGET (the target attribute of the instruction set) first"
#endif

namespace wintext::internal {
namespace {

#if WINTEXT_UTF16_BLOCKS
// The units u of v with (u & bits) == value.
template <class V>
WINTEXT_TARGET inline typename V::Mask UnitsWhere(typename V::Vec v, uint16_t bits,
                                                  uint16_t value) {
  return V::Equal16(V::And(v, V::Splat16(bits)), V::Splat16(value));
}

// The count of a tally (Count): exact over 8192 blocks, whose 16-bit lanes hold at most 16384.
template <class V>
WINTEXT_TARGET inline uint64_t Tallied(typename V::Vec tally) {
  alignas(sizeof(typename V::Vec)) int32_t lanes[sizeof(typename V::Vec) / sizeof(int32_t)];
  V::Store(lanes, V::PairSums16(tally));
  uint64_t sum = 0;
  for (int32_t lane : lanes) sum += static_cast<uint64_t>(lane);
  return sum;
}

// All kUnits units of a mask's bits, and all but the last.
template <class V>
constexpr uint64_t AllUnits() {
  // uncovered: compile-time — the vector width, fixed in each instantiation
  return V::kUnits * V::kUnitBits == 64 ? ~uint64_t{0}
                                        : (uint64_t{1} << (V::kUnits * V::kUnitBits)) - 1;
}

// Whether the 4 * kUnits units from p are all below 0x80.
template <class V>
WINTEXT_TARGET inline bool AsciiUnits4(const uint16_t* p) {
  constexpr size_t kUnits = V::kUnits;
  const typename V::Vec all = V::Or(V::Or(V::Load(p), V::Load(p + kUnits)),
                                    V::Or(V::Load(p + 2 * kUnits), V::Load(p + 3 * kUnits)));
  return V::Bits(UnitsWhere<V>(all, 0xFF80, 0)) == AllUnits<V>();
}

// The first surrogate out of place in leading blocks of kUnits units at a fixed stride, the first
// starting at a character's first unit; or where the blocks end (a character's first unit). The
// unit after each block is read too, so that a pair across two blocks is told by a carried bit
// instead of a shorter step, and no load waits for the masks of the block before it.
template <class V>
WINTEXT_TARGET size_t FirstInvalidUtf16Blocks(const uint16_t* in, size_t count) {
  constexpr size_t kUnits = V::kUnits;
  constexpr unsigned kStep = V::kUnitBits;
  constexpr unsigned kLast = kUnits * kStep - kStep;
  size_t at = 0;
  uint64_t carry = 0;  // the mask bits of the first unit when it is the low surrogate of a pair
  while (count - at > kUnits) {
    const typename V::Vec v = V::Load(in + at);
    if (count - at > 2 * kUnits) {  // two blocks without surrogates at once
      const typename V::Vec w = V::Load(in + at + kUnits);
      if (!V::Any(V::Or(UnitsWhere<V>(v, 0xF800, 0xD800), UnitsWhere<V>(w, 0xF800, 0xD800)))) {
        at += 2 * kUnits;
        continue;
      }
    }
    if (!V::Any(UnitsWhere<V>(v, 0xF800, 0xD800))) {  // (a carried pair ends with a surrogate here)
      at += kUnits;
      continue;
    }
    const uint64_t highs = V::Bits(UnitsWhere<V>(v, 0xFC00, 0xD800));
    const uint64_t lows = V::Bits(UnitsWhere<V>(v, 0xFC00, 0xDC00));
    const uint64_t lowAfter = (in[at + kUnits] & 0xFC00u) == 0xDC00u ? 1 : 0;
    const uint64_t lowNext = lows >> kStep | (lowAfter * ((uint64_t{1} << kStep) - 1)) << kLast;
    const uint64_t bad = (highs & ~lowNext) | (lows & ~(highs << kStep | carry));
    if (bad != 0) {
      return at + static_cast<size_t>(__builtin_ctzll(bad)) / kStep;
    }
    carry = (highs >> kLast) != 0 ? (uint64_t{1} << kStep) - 1 : 0;
    at += kUnits;
  }
  // A pair across the end: its low surrogate is taken too.
  return at + (carry != 0 ? 1 : 0);
}

// Blocks of kUnits units, each starting at a character's first unit: a high surrogate in the last
// place is left for the next block. Every unit counts 3 bytes, less one below 0x800 and one more
// below 0x80 (tallied lane by lane); a pair counts 4 at its high unit and 0 at its low one, and a
// high surrogate without a low one after it 0.
template <class V>
WINTEXT_TARGET size_t Utf8LengthBlocks(const uint16_t* in, size_t count, uint64_t* bytes) {
  constexpr size_t kUnits = V::kUnits;
  constexpr unsigned kStep = V::kUnitBits;
  constexpr unsigned kLast = kUnits * kStep - kStep;
  size_t at = 0;
  uint64_t total = 0;
  while (count - at >= kUnits) {
    typename V::Vec tally = V::ZeroBytes();
    for (int blocks = 0; blocks < 8192 && count - at >= kUnits; ++blocks) {
      const typename V::Vec v = V::Load(in + at);
      const typename V::Mask below80 = UnitsWhere<V>(v, 0xFF80, 0);
      if (V::Bits(below80) == AllUnits<V>()) {
        // ASCII: runs of it go four blocks at a time, one byte each.
        at += kUnits, total += kUnits;
        while (count - at >= 4 * kUnits && AsciiUnits4<V>(in + at))
          at += 4 * kUnits, total += 4 * kUnits;
        continue;
      }
      tally = V::Count(V::Count(tally, below80), UnitsWhere<V>(v, 0xF800, 0));
      size_t taken = kUnits;
      if (V::Any(UnitsWhere<V>(v, 0xF800, 0xD800))) {
        const uint64_t highs = V::Bits(UnitsWhere<V>(v, 0xFC00, 0xD800));
        const uint64_t lows = V::Bits(UnitsWhere<V>(v, 0xFC00, 0xDC00));
        const uint64_t paired = highs & (lows >> kStep);
        const uint64_t alone = highs & ~(lows >> kStep) & (AllUnits<V>() >> kStep);
        const uint64_t ends = lows & (highs << kStep);
        if ((highs >> kLast) != 0) taken = kUnits - 1, total -= 3;  // its 3 bytes come off
        // +1 for a pair's high unit, -3 for its low one, -3 for a high one alone.
        total += V::PopCount(paired) / kStep;
        total -= 3 * static_cast<uint64_t>(V::PopCount(alone | ends) / kStep);
      }
      total += uint64_t{3} * kUnits;
      at += taken;
    }
    total -= Tallied<V>(tally);
  }
  *bytes += total;
  return at;
}
#endif  // WINTEXT_UTF16_BLOCKS

// ---- ASCII: widening bytes to units, narrowing units to bytes --------------------------------
//
// For layers with byte blocks (Bytes, kBlockBytes bytes; LoadBytes, HighBits, StoreWidened, and
// for the units Load, Splat16, And, Or, NonZero, Narrowed, Store). A layer with masked loads
// (kMaskedTail) takes the last bytes under a mask (LoadFirstBytes, LoadFirstUnits,
// StoreFirstWidened, StoreFirstNarrowed); one without takes them in a last block that overlaps
// the blocks before it. A layer with a path of its own for short runs (WidenShort up to
// kShortBytes, NarrowShort up to kShortUnits; 0 where it has none) takes those first.

// The kBlocks * kBlockBytes bytes from in widened into out, tested at once; false (nothing
// written) if any byte is from 0x80 up.
template <class V, size_t kBlocks>
WINTEXT_TARGET inline bool WidenAsciiBlocks(const uint8_t* in, uint16_t* out) {
  constexpr size_t kBlock = V::kBlockBytes;
  typename V::Bytes v[kBlocks];
  typename V::Bytes all = v[0] = V::LoadBytes(in);
  for (size_t k = 1; k < kBlocks; ++k) all = V::Or(all, v[k] = V::LoadBytes(in + k * kBlock));
  if (V::HighBits(all) != 0) return false;
  for (size_t k = 0; k < kBlocks; ++k) V::StoreWidened(out + k * kBlock, v[k]);
  return true;
}

// The kBlocks * kBlockBytes units from in narrowed into out, tested at once; false (nothing
// written) if any unit is from 0x80 up.
template <class V, size_t kBlocks>
WINTEXT_TARGET inline bool NarrowAsciiBlocks(const uint16_t* in, uint8_t* out) {
  constexpr size_t kUnits = V::kBlockBytes / 2;  // units a vector
  typename V::Bytes v[2 * kBlocks];
  typename V::Bytes all = v[0] = V::Load(in);
  for (size_t k = 1; k < 2 * kBlocks; ++k) all = V::Or(all, v[k] = V::Load(in + k * kUnits));
  if (V::NonZero(V::And(all, V::Splat16(0xFF80)))) return false;
  for (size_t k = 0; k < kBlocks; ++k)
    V::Store(out + 2 * k * kUnits, V::Narrowed(v[2 * k], v[2 * k + 1]));
  return true;
}

// The leading ASCII bytes of in[0, n) widened into out (kernels.h): a short run by the layer's
// own path, long runs 128 bytes a step, then a block a step, and the end in a block under a mask
// or one that overlaps the blocks before it.
template <class V>
WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t AsciiToUtf16Blocks(const uint8_t* in, size_t n,
                                                              uint16_t* out) {
  constexpr size_t kBlock = V::kBlockBytes;
  constexpr size_t kRun = 128 / kBlock;
  // uncovered: compile-time — whether the layer has a path of its own for short runs, fixed in each
  // instantiation
  if constexpr (V::kShortBytes != 0) {
    if (n <= V::kShortBytes) {
      const size_t done = V::WidenShort(in, n, out);
      if (done != 0) return done;
    }
  }
  size_t i = 0;
  while (n - i >= kRun * kBlock && WidenAsciiBlocks<V, kRun>(in + i, out + i)) i += kRun * kBlock;
  // uncovered: compile-time — whether the layer has masked loads, fixed in each instantiation
  if constexpr (V::kMaskedTail) {
    for (;;) {  // the block that holds the first other byte (or the end), under a mask
      const size_t left = n - i;
      if (left == 0) return i;
      const typename V::Bytes v = V::LoadFirstBytes(in + i, left);
      const uint64_t high = V::HighBits(v);
      const size_t ascii =
          high != 0 ? static_cast<size_t>(__builtin_ctzll(high)) : (left < kBlock ? left : kBlock);
      V::StoreFirstWidened(out + i, v, ascii);
      i += ascii;
      if (ascii < kBlock) return i;
    }
  } else {
    for (; n - i >= kBlock; i += kBlock)
      if (!WidenAsciiBlocks<V, 1>(in + i, out + i)) return i;
    if (i < n && n >= kBlock && WidenAsciiBlocks<V, 1>(in + n - kBlock, out + n - kBlock)) return n;
    return i;
  }
}

// The leading units below 0x80 of in[0, n) narrowed into out (kernels.h), as AsciiToUtf16Blocks.
template <class V>
WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t AsciiToUtf8Blocks(const uint16_t* in, size_t n,
                                                             uint8_t* out) {
  constexpr size_t kBlock = V::kBlockBytes;
  // uncovered: compile-time — whether the layer has a path of its own for short runs, fixed in each
  // instantiation
  if constexpr (V::kShortUnits != 0) {
    if (n <= V::kShortUnits) {
      const size_t done = V::NarrowShort(in, n, out);
      if (done != 0) return done;
    }
  }
  size_t i = 0;
  for (; n - i >= kBlock; i += kBlock)
    if (!NarrowAsciiBlocks<V, 1>(in + i, out + i)) break;
  // uncovered: compile-time — whether the layer has masked loads, fixed in each instantiation
  if constexpr (V::kMaskedTail) {
    constexpr size_t kUnits = kBlock / 2;
    for (;;) {  // the vector that holds the first other unit (or the end), under a mask
      const size_t left = n - i;
      if (left == 0) return i;
      const typename V::Bytes v = V::LoadFirstUnits(in + i, left);
      const uint64_t high = V::NonZero16(V::And(v, V::Splat16(0xFF80)));
      const size_t ascii =
          high != 0 ? static_cast<size_t>(__builtin_ctzll(high)) : (left < kUnits ? left : kUnits);
      V::StoreFirstNarrowed(out + i, v, ascii);
      i += ascii;
      if (ascii < kUnits) return i;
    }
  } else {
    if (n - i >= kBlock) return i;  // a unit from 0x80 up in the next block
    if (i < n && n >= kBlock && NarrowAsciiBlocks<V, 1>(in + n - kBlock, out + n - kBlock))
      return n;
    return i;
  }
}

// ---- UTF-16 to UTF-8: the bytes of surrogate pairs -------------------------------------------
//
// For layers with 16-bit lanes in Bytes (Splat16, And, Or, Add16, ShiftRight16, ShiftLeft16 and
// PreviousUnit). A pair's four bytes are F0 | c >> 18, 80 | (c >> 12 & 3F), 80 | (c >> 6 & 3F)
// and 80 | (c & 3F) for its code point c; the encoders give the first two at the pair's high unit
// and the last two at its low unit, whose last byte is that of any unit (80 | its low six bits).

// The other three bytes of the pairs among the units v, each in its unit's lane: at a high unit
// the pair's first and second bytes, at a low unit its third (from the two low bits of the high
// unit before it). Lanes of other units hold values of no use.
template <class V>
struct PairBytesOf {
  typename V::Bytes highFirst;
  typename V::Bytes highSecond;
  typename V::Bytes lowFirst;
};

template <class V>
WINTEXT_TARGET inline PairBytesOf<V> PairBytes(typename V::Bytes v) {
  const auto c80 = V::Splat16(0x80);
  // c - 0x10000 >> 10, plus 0x40, is c >> 10 (a high unit's low ten bits plus 0x40).
  const auto above10 = V::Add16(V::And(v, V::Splat16(0x3FF)), V::Splat16(0x40));
  const auto highFirst = V::Or(V::template ShiftRight16<8>(above10), V::Splat16(0xF0));
  const auto highSecond =
      V::Or(V::And(V::template ShiftRight16<2>(above10), V::Splat16(0x3F)), c80);
  const auto lowFirst =
      V::Or(V::Or(V::template ShiftLeft16<4>(V::And(V::PreviousUnit(above10), V::Splat16(3))),
                  V::And(V::template ShiftRight16<6>(v), V::Splat16(0xF))),
            c80);
  return {highFirst, highSecond, lowFirst};
}

// ---- The UTF-8 walk: blocks in the usual shape ------------------------------------------------
//
// For layers with byte blocks as well (kBlockBytes bytes, ByteBits a mask of one bit per byte,
// Classify(in), AsciiRun(p): whether the 2 * kBlockBytes bytes from p are ASCII, and
// OddValues(in)). A block is in the usual shape where every byte from C0 up is
// followed by as many continuation bytes (80-BF) as it announces, every continuation byte belongs
// to such a sequence, and there are no five- and six-byte sequences.

// Whether a block has the usual shape, given the classes of the next block and the bytes at the
// block's start that the sequence before it covers; *carried becomes those of the next block (bit k
// for its byte k).
template <class Bits>
inline bool UsualShapeOf(const ByteClassesOf<Bits>& block, const ByteClassesOf<Bits>& next,
                         Bits* carried) {
  constexpr unsigned kTop = 8 * sizeof(Bits) - 1;
  const auto covered = static_cast<Bits>(block.lead << 1 | block.lead3 << 2 | block.lead4 << 3);
  const auto spill =
      static_cast<Bits>(block.lead >> kTop | block.lead3 >> (kTop - 1) | block.lead4 >> (kTop - 2));
  const Bits cont = block.high & ~block.lead;
  const Bits nextCont = next.high & ~next.lead;
  const bool usual = block.lead5 == 0 && cont == (covered | *carried) && (spill & ~nextCont) == 0;
  *carried = spill;
  return usual;
}

// Where the blocks end: past the bytes of the sequence that runs on from the last block taken.
template <class Bits>
inline size_t CarriedBytesOf(Bits carried) {
  return static_cast<size_t>(carried & 1) + static_cast<size_t>(carried >> 1 & 1) +
         static_cast<size_t>(carried >> 2);
}

// Walks the leading blocks in the usual shape of in[0, length), in at a sequence's first byte, with
// four-byte values within U+10000..U+10FFFF,
// and adds to *units what the decoder writes for them: a unit at each sequence's first byte, and a
// second one for a four-byte sequence. Returns where the blocks end, a sequence's first byte: the
// caller goes on from there.
template <class V>
WINTEXT_TARGET inline size_t WalkUtf8Blocks(const uint8_t* in, size_t length, uint64_t* units) {
  using Bits = typename V::ByteBits;
  constexpr size_t kBlock = V::kBlockBytes;
  if (length < 2 * kBlock) return 0;
  const uint8_t* const start = in;
  const uint8_t* const end = in + length;
  ByteClassesOf<Bits> block = V::Classify(in);
  Bits carried = 0;
  uint64_t total = 0;
  for (;;) {
    if ((block.high | carried) == 0) {  // ASCII: two blocks a step while it lasts
      const uint8_t* run = in;
      while (static_cast<size_t>(end - run) >= 4 * kBlock && V::AsciiRun(run)) run += 2 * kBlock;
      if (run != in) {
        total += static_cast<uint64_t>(run - in);
        in = run;
        block = V::Classify(in);
      }
    }
    const ByteClassesOf<Bits> next = V::Classify(in + kBlock);
    Bits carriedNext = carried;
    if (!UsualShapeOf(block, next, &carriedNext)) break;
    if (block.lead4 != 0 && V::OddValues(in)) break;
    total += kBlock - V::PopCount(block.high & ~block.lead) + V::PopCount(block.lead4);
    carried = carriedNext;
    in += kBlock;
    block = next;
    if (static_cast<size_t>(end - in) < 2 * kBlock) break;
  }
  *units += total;
  return static_cast<size_t>(in - start) + CarriedBytesOf(carried);
}

// ---- The UTF-8 decoder: blocks in the usual shape ---------------------------------------------
//
// Fixed blocks of kBlockBytes bytes. Each byte gets a 16-bit lane holding what it decodes to if it
// begins a sequence (a continuation byte's lane the low surrogate of a four-byte sequence that
// begins just before it); the lanes of the bytes that begin one, and of the bytes after four-byte
// first bytes, are kept and stored in order. A sequence may run past its block: the block that
// holds its first byte decodes it (reading ahead into the next block) and the next block skips its
// continuation bytes. A block is taken only where the lenient decoding is the usual one (the walk's
// shape, and every four-byte value within U+10000..U+10FFFF); the shape check reads the first
// three bytes of the next block, so a sequence is decoded only after its last byte has been
// checked.
//
// The lanes and the store of the kept ones are each set's own, in a decoder D: D::Block(in, block,
// keep, four, &out) decodes the block at in (its byte classes block), stores the lanes whose bit is
// set in keep from out on and moves out past them, unless a four-byte value lies outside the range
// (only looked for where four is set), which it says by false before it stores anything.
// D::kSource is the source that a block needs from its start (its look ahead and what the block
// leaves behind for the caller's scratch), D::kRoom the units of room that it needs.

template <class V, class D>
WINTEXT_TARGET inline UtfProgress<uint8_t, uint16_t> DecodeUtf8Blocks(const uint8_t* in,
                                                                      const uint8_t* end,
                                                                      uint16_t* out, size_t room) {
  using Bits = typename V::ByteBits;
  constexpr size_t kBlock = V::kBlockBytes;
  constexpr unsigned kTop = 8 * sizeof(Bits) - 1;
  const uint16_t* const last = out + room;
  if (static_cast<size_t>(end - in) < D::kSource || room < D::kRoom) return {in, out};
  ByteClassesOf<Bits> block = V::Classify(in);
  Bits carried = 0;   // bytes at the block's start that the sequence before it covers
  Bits lowFirst = 0;  // 1 when the block's first lane is the low surrogate of that sequence
  for (;;) {
    // Back to the ASCII path at an ASCII block that no sequence runs into: 128 bytes a step, then
    // 64 where the blocks are shorter, while a block and its look ahead stay within the margins
    // after it. (No sequence runs on, so no low surrogate is due either.)
    if ((block.high | carried) == 0) {
      const uint8_t* run = in;
      while (static_cast<size_t>(end - run) >= 128 + D::kSource &&
             static_cast<size_t>(last - out) >= 128 + D::kRoom &&
             WidenAsciiBlocks<V, 128 / kBlock>(run, out))
        run += 128, out += 128;
      if constexpr (kBlock < 64) {  // uncovered: compile-time — the block width of the layer
        while (static_cast<size_t>(end - run) >= 64 + D::kSource &&
               static_cast<size_t>(last - out) >= 64 + D::kRoom &&
               WidenAsciiBlocks<V, 64 / kBlock>(run, out))
          run += 64, out += 64;
      }
      if (run != in) {
        in = run;
        block = V::Classify(in);
      }
    }
    const ByteClassesOf<Bits> next = V::Classify(in + kBlock);
    Bits carriedNext = carried;
    if (!UsualShapeOf(block, next, &carriedNext)) break;
    if (block.high == 0) {
      V::StoreWidened(out, V::LoadBytes(in));
      out += kBlock;
    } else {
      const auto keep =
          static_cast<Bits>(~(block.high & ~block.lead) | block.lead4 << 1 | lowFirst);
      if (!D::Block(in, block, keep, (block.lead4 | lowFirst) != 0, &out)) break;
    }
    carried = carriedNext;
    lowFirst = static_cast<Bits>(block.lead4 >> kTop);
    in += kBlock;
    block = next;
    if (static_cast<size_t>(end - in) < D::kSource || static_cast<size_t>(last - out) < D::kRoom)
      break;
  }
  // End before a sequence of its own: past the bytes that the sequence before covers, or back at
  // that sequence's first byte when its low surrogate has not been written.
  if (lowFirst != 0) return {in - 1, out - 1};
  return {in + CarriedBytesOf(carried), out};
}

// ---- The lookup validator of UTF-8 (Keiser and Lemire) ---------------------------------------
//
// Each pair of a byte and the one before it is looked up by the high and the low half of the first
// and the high half of the second, and a bit set in all three lookups is a fault of its kind. A
// byte that must be the third or fourth of a sequence (two or three places after a first byte from
// E0 or F0 up) must be a continuation byte, which the lookups say by their top bit: it is set where
// the pair is two continuation bytes. A layer looks the tables up by a byte shuffle; a block's
// faults can lie in the last three bytes of the block before.
struct Utf8LookupTables {
  uint8_t byte1High[16];
  uint8_t byte1Low[16];
  uint8_t byte2High[16];
  // The units that the decoder writes for well-formed text, by the high half of each byte: one
  // at each byte but the continuation bytes (8 to B), two at a four-byte sequence's first (F).
  uint8_t units[16];
};

// uncovered function: compile-time — runs in the compiler to initialise the lookup tables
constexpr Utf8LookupTables MakeUtf8LookupTables() {
  constexpr uint8_t kTooShort = 1 << 0;    // a first byte, then no continuation byte
  constexpr uint8_t kTooLong = 1 << 1;     // ASCII, then a continuation byte
  constexpr uint8_t kOverlong3 = 1 << 2;   // E0 80-9F
  constexpr uint8_t kTooLarge = 1 << 3;    // F4 90-BF, F5-FF 90-BF
  constexpr uint8_t kSurrogate = 1 << 4;   // ED A0-BF
  constexpr uint8_t kOverlong2 = 1 << 5;   // C0-C1 80-BF
  constexpr uint8_t kTooLarge80 = 1 << 6;  // F5-FF 80-8F
  constexpr uint8_t kOverlong4 = 1 << 6;   // F0 80-8F
  constexpr uint8_t kTwoConts = 1 << 7;    // two continuation bytes
  constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
  constexpr uint8_t kLarge = kCarry | kTooLarge | kTooLarge80;
  constexpr uint8_t kConts = kTooLong | kOverlong2 | kTwoConts;
  Utf8LookupTables t{};
  for (int i = 0; i < 16; ++i) {
    t.byte1High[i] = i < 8 ? kTooLong : i < 12 ? kTwoConts : kTooShort;
    t.byte1Low[i] = i < 4 ? kCarry : i == 4 ? kCarry | kTooLarge : kLarge;
    t.byte2High[i] = i < 8 || i >= 12 ? kTooShort : kConts;
    t.units[i] = i < 8 ? 1 : i < 12 ? 0 : i < 15 ? 1 : 2;
  }
  t.byte1High[12] |= kOverlong2;
  t.byte1High[14] |= kOverlong3 | kSurrogate;
  t.byte1High[15] |= kTooLarge | kTooLarge80 | kOverlong4;
  t.byte1Low[0] |= kOverlong3 | kOverlong2 | kOverlong4;
  t.byte1Low[1] |= kOverlong2;
  t.byte1Low[13] |= kSurrogate;
  t.byte2High[8] |= kOverlong3 | kTooLarge80 | kOverlong4;
  t.byte2High[9] |= kOverlong3 | kTooLarge;
  t.byte2High[10] |= kSurrogate | kTooLarge;
  t.byte2High[11] |= kSurrogate | kTooLarge;
  return t;
}

alignas(16) constexpr Utf8LookupTables kUtf8Lookup = MakeUtf8LookupTables();

// The first byte of the sequence that runs across offset at (a block boundary of text that is
// well-formed before it, save for a sequence that the end of the block cuts), or at.
[[maybe_unused]] inline size_t SequenceStartBefore(const uint8_t* in, size_t at) {
  if (at >= 1 && in[at - 1] >= 0xC0u) return at - 1;
  if (at >= 2 && in[at - 2] >= 0xE0u) return at - 2;
  if (at >= 3 && in[at - 3] >= 0xF0u) return at - 3;
  return at;
}

// ---- The lookup validator over the layer ------------------------------------------------------
//
// For layers with a byte shuffle as well: Bytes, LoadBytes, SplatBytes, And (of two and of three),
// AndXor, Or, SubSaturated, ShiftRight16<k>, Before<k>, Table16, Lookup16, HighBits, NonZero, and
// the byte sums NoSums, AddBytes and Summed; with kMaskedTail also LoadFirstBytes and AsciiShort.

// The high half of each byte.
template <class V>
WINTEXT_TARGET inline typename V::Bytes HighHalves(typename V::Bytes v) {
  return V::And(V::template ShiftRight16<4>(v), V::SplatBytes(0x0F));
}

// The faults of a block after the block prev (the lookups above): nonzero bytes where UTF-8 is not
// well-formed.
template <class V>
WINTEXT_TARGET inline typename V::Bytes Utf8Faults(typename V::Bytes v,
                                                   typename V::Bytes highHalves,
                                                   typename V::Bytes prev) {
  using Bytes = typename V::Bytes;
  const Bytes prev1 = V::template Before<1>(v, prev);
  const Bytes b1h = V::Lookup16(V::Table16(kUtf8Lookup.byte1High), HighHalves<V>(prev1));
  const Bytes b1l =
      V::Lookup16(V::Table16(kUtf8Lookup.byte1Low), V::And(prev1, V::SplatBytes(0x0F)));
  const Bytes b2h = V::Lookup16(V::Table16(kUtf8Lookup.byte2High), highHalves);
  const Bytes special = V::And(b1h, b1l, b2h);
  // Top bit set where the byte two places before is from E0 up, or three places before from F0 up.
  const Bytes must = V::Or(V::SubSaturated(V::template Before<2>(v, prev), V::SplatBytes(0x60)),
                           V::SubSaturated(V::template Before<3>(v, prev), V::SplatBytes(0x70)));
  return V::AndXor(must, V::SplatBytes(0x80), special);
}

// The units that the decoder writes for a block of well-formed text, by the high halves of its
// bytes, added to sums.
template <class V>
WINTEXT_TARGET inline typename V::Sums AddUnitsOfWellFormed(typename V::Sums sums,
                                                            typename V::Bytes highHalves) {
  return V::AddBytes(sums, V::Lookup16(V::Table16(kUtf8Lookup.units), highHalves));
}

// Where the blocks stop, before the byte at where: *units gets the units counted, less those of
// the first byte of a sequence that runs on past where (the caller measures it again).
template <class V, bool kCount>
WINTEXT_TARGET inline size_t StopBefore(const uint8_t* in, size_t where, uint64_t total,
                                        typename V::Sums sums, uint64_t* units) {
  const size_t start = SequenceStartBefore(in, where);
  // uncovered: compile-time — kCount, fixed in each instantiation (the length counts, the check
  // does not)
  if (kCount) {
    if (start != where) total -= 1 + (in[start] >= 0xF0u ? 1 : 0);
    *units += total + V::Summed(sums);
  }
  return start;
}

// The bytes of the leading groups of four ASCII blocks within in[0, length).
template <class V>
WINTEXT_TARGET inline size_t AsciiBlocks4(const uint8_t* in, size_t length) {
  constexpr size_t kBlock = V::kBlockBytes;
  size_t at = 0;
  for (; length - at >= 4 * kBlock; at += 4 * kBlock) {
    const uint8_t* p = in + at;
    const typename V::Bytes all =
        V::Or(V::Or(V::LoadBytes(p), V::LoadBytes(p + kBlock)),
              V::Or(V::LoadBytes(p + 2 * kBlock), V::LoadBytes(p + 3 * kBlock)));
    if (V::HighBits(all) != 0) break;
  }
  return at;
}

// Steps of 64 bytes (64 / kBlockBytes blocks; ASCII without the lookups, and four blocks a step
// while ASCII lasts) up to the first step with a fault, and back to the first byte of the
// sequence that runs into it; every byte before that is well-formed. A layer without masked loads
// stops at its last whole step; one with them takes the rest as a last block under a mask (whose
// masked-off bytes read as 0, ASCII: a sequence that the text's end cuts is a fault there), and a
// short ASCII text at once. With kCount, adds to *units what the decoder writes for the bytes
// before where it stops.
template <class V, bool kCount>
WINTEXT_TARGET inline size_t WellFormedBlocks(const uint8_t* in, size_t length, uint64_t* units) {
  using Bytes = typename V::Bytes;
  using Bits = typename V::ByteBits;
  constexpr size_t kBlock = V::kBlockBytes;
  constexpr size_t kStep = 64;
  constexpr size_t kPerStep = kStep / kBlock;
  constexpr unsigned kLastThree = 8 * sizeof(Bits) - 3;
  // The ASCII run's four blocks, and a whole step after them where the layer needs one.
  // uncovered: compile-time — whether the layer has masked loads, fixed in each instantiation
  constexpr size_t kRunFrom = 4 * kBlock + (V::kMaskedTail ? 0 : kStep);
  // uncovered: compile-time — whether the layer has masked loads, fixed in each instantiation
  if constexpr (V::kMaskedTail) {
    if (length <= 2 * kBlock && V::AsciiShort(in, length)) {  // a short ASCII text: no loop
      // uncovered: compile-time — kCount, fixed in each instantiation (the length counts, the check
      // does not)
      if (kCount) *units += length;
      return length;
    }
  } else if (length < kStep) {  // not a step: all for the caller
    return 0;
  }
  Bytes prev = V::ZeroBytes();
  Bits prevHigh = 0;   // the bytes from 80 up in prev
  uint64_t total = 0;  // and the units of the steps with bytes from 80 up in these sums:
  typename V::Sums sums = V::NoSums();
  size_t at = 0;
  for (;;) {
    if (prevHigh == 0 && length - at >= kRunFrom) {  // after ASCII (or at the start)
      const size_t run = AsciiBlocks4<V>(in + at, length - at - (kRunFrom - 4 * kBlock));
      at += run, total += run;
    }
    if (length - at < kStep) break;
    Bytes v[kPerStep];
    Bytes any = V::ZeroBytes();
    for (size_t k = 0; k < kPerStep; ++k) {
      v[k] = V::LoadBytes(in + at + k * kBlock);
      any = V::Or(any, v[k]);
    }
    const Bits high = V::HighBits(v[kPerStep - 1]);
    if ((V::HighBits(any) | prevHigh >> kLastThree) == 0) {
      total += kStep;
    } else {
      Bytes halves[kPerStep];
      Bytes faults = V::ZeroBytes();
      for (size_t k = 0; k < kPerStep; ++k) {
        halves[k] = HighHalves<V>(v[k]);
        faults = V::Or(faults, Utf8Faults<V>(v[k], halves[k], k == 0 ? prev : v[k - 1]));
      }
      if (V::NonZero(faults)) return StopBefore<V, kCount>(in, at, total, sums, units);
      // uncovered: compile-time — kCount, fixed in each instantiation (the length counts, the check
      // does not)
      if (kCount)
        for (size_t k = 0; k < kPerStep; ++k) sums = AddUnitsOfWellFormed<V>(sums, halves[k]);
    }
    prev = v[kPerStep - 1];
    prevHigh = high;
    at += kStep;
  }
  // uncovered: compile-time — whether the layer has masked loads, fixed in each instantiation
  if constexpr (V::kMaskedTail) {
    static_assert(kPerStep == 1, "the last block under a mask is a whole step");
    const size_t left = length - at;
    if (left != 0) {
      const Bytes v = V::LoadFirstBytes(in + at, left);
      const Bits high = V::HighBits(v);
      if ((high | prevHigh >> kLastThree) != 0) {
        const Bytes halves = HighHalves<V>(v);
        if (V::NonZero(Utf8Faults<V>(v, halves, prev)))
          return StopBefore<V, kCount>(in, at, total, sums, units);
        // (the masked-off bytes are 0, one unit each)
        // uncovered: compile-time — kCount, fixed in each instantiation (the length counts, the
        // check does not)
        if (kCount) sums = AddUnitsOfWellFormed<V>(sums, halves), total -= kBlock - left;
      } else {
        total += left;
      }
      prev = v;
      prevHigh = high;
    }
    // A sequence that the end of the last block cuts: the block of 0 after it tells.
    const Bytes zero = V::ZeroBytes();
    if ((prevHigh >> kLastThree) != 0 && V::NonZero(Utf8Faults<V>(zero, zero, prev)))
      return StopBefore<V, kCount>(in, length, total, sums, units);
    // uncovered: compile-time — kCount, fixed in each instantiation (the length counts, the check
    // does not)
    if (kCount) *units += total + V::Summed(sums);
    return length;
  } else {
    return StopBefore<V, kCount>(in, at, total, sums, units);
  }
}

// Well-formed blocks counted at once, and after the first step with a fault the blocks of the
// usual shape (text that is not well-formed but decodes as such: overlong forms, surrogates).
template <class V>
WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t Utf16LengthLookup(const uint8_t* in, size_t length,
                                                             uint64_t* units) {
  const size_t done = WellFormedBlocks<V, true>(in, length, units);
  if (done == length) return done;
  return done + WalkUtf8Blocks<V>(in + done, length - done, units);
}

template <class V>
WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t WellFormedUtf8Lookup(const uint8_t* in, size_t length) {
  uint64_t units = 0;
  return WellFormedBlocks<V, false>(in, length, &units);
}

#if WINTEXT_BLOCK_READS
// The units before the first 0 unit, an aligned 64-byte line at a time: the line that holds a
// unit is read whole, bytes before the text and past its terminator included (see kernels.h).
template <class V, class Unit>
WINTEXT_TARGET size_t LineLength(const Unit* text) {
  const auto address = reinterpret_cast<uintptr_t>(text);
  // uncovered: defensive — a 16-bit text at an odd address, which a caller cannot make without
  // undefined behaviour (UBSan refuses it)
  if (address % sizeof(Unit) != 0) {  // units that straddle lines take the plain loop
    const Unit* p = text;
    // uncovered: defensive — the loop for a 16-bit text at an odd address (the test above)
    while (*p != 0) ++p;
    return static_cast<size_t>(p - text);
  }
  // The aligned line that holds the text's first byte: an address below the text, not a position
  // inside it.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const char* line = reinterpret_cast<const char*>(address & ~uintptr_t{63});
  const auto zeros = [](const char* l) {
    // uncovered: compile-time — the unit width, fixed in each instantiation
    return sizeof(Unit) == 1 ? V::ZeroUnits8(l) : V::ZeroUnits16(l);
  };
  uint64_t found = zeros(line) >> ((address & 63) / sizeof(Unit));  // from the text's first unit
  if (found != 0) return static_cast<size_t>(__builtin_ctzll(found));
  do {
    line += 64;
    found = zeros(line);
  } while (found == 0);
  return (reinterpret_cast<uintptr_t>(line) - address) / sizeof(Unit) +
         static_cast<size_t>(__builtin_ctzll(found));
}

WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t TerminatedLength8Lines(const uint8_t* text) {
  return LineLength<VectorLayer>(text);
}

WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t TerminatedLength16Lines(const uint16_t* text) {
  return LineLength<VectorLayer>(text);
}

// Moves a and b on by whole blocks of kFoldBytes up to the first stop of FoldStops (and with
// kHighStops of HighBytes too), while neither text is within a block of a page end; leaves them
// at the stop, or where the next block would reach that close to a page end.
template <bool kHighStops>
WINTEXT_TARGET inline void SkipAgreeingBlocks(const unsigned char*& a,
                                              const unsigned char*& b) noexcept {
  constexpr size_t kSize = VectorLayer::kFoldBytes;
  constexpr uintptr_t kPage = 4096;
  constexpr uintptr_t kLastStart = kPage - kSize;
  while ((reinterpret_cast<uintptr_t>(a) & (kPage - 1)) <= kLastStart &&
         (reinterpret_cast<uintptr_t>(b) & (kPage - 1)) <= kLastStart) {
    uint64_t stops = VectorLayer::FoldStops(a, b);
    // uncovered: compile-time — kHighStops, fixed in each instantiation
    if constexpr (kHighStops) stops |= VectorLayer::HighBytes(a);
    if (stops != 0) {
      const auto at = static_cast<unsigned>(__builtin_ctzll(stops));
      a += at;
      b += at;
      return;
    }
    // On to the next block boundary of the first text: after the first block its loads are
    // aligned (a block's bytes already seen are seen again, and agreed).
    const size_t step = kSize - (reinterpret_cast<uintptr_t>(a) & (kSize - 1));
    a += step;
    b += step;
  }
}

// The comparison ignoring case that folds ASCII itself (kernels.h; the table SuitsAsciiFolding).
// Two bytes have equal entries when they are equal or when they are the two cases of an ASCII
// letter, and an entry is 0 only for the byte 0. FoldStops gives the positions where the bytes do
// not agree so, or where the first text's byte is 0: a block skips every position before its first
// stop, and the table decides at the stop: the entries differ (the result), or the first text ends
// (0), or two bytes from 80 up have the same uppercase form (go on after it). Within a block of a
// page end in either text, one position at a time goes through the table instead, so that the
// reads past a terminator stay within its page.
WINTEXT_TARGET WINTEXT_KERNEL_ENTRY int CompareFoldingBlocks(const CaseTable& table,
                                                             const unsigned char* a,
                                                             const unsigned char* b) noexcept {
  for (;;) {
    SkipAgreeingBlocks<false>(a, b);
    // Equal bytes have equal entries, and the entry 0 only for the byte 0: the texts end here
    // or go on without a look at the table.
    if (*a == *b) {
      if (*a == 0) return 0;
    } else {
      // NOLINTNEXTLINE(bugprone-signed-char-misuse): the entries are signed 8-bit numbers
      const int upperA = static_cast<signed char>(table[*a]);
      const int d = upperA - static_cast<signed char>(table[*b]);
      if (d != 0) return d;
      // uncovered: defensive — two different bytes whose uppercase forms are both 0; no code page
      // of this platform has a byte other than 0 that uppercases to 0
      if (upperA == 0) return 0;
    }
    ++a;
    ++b;
  }
}

// The run of ASCII that agrees up to case (kernels.h): the blocks stop also at the first text's
// bytes from 80 up, and a position at a time decides at each stop, as within a block of a page
// end.
WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t FoldedAsciiBlocks(const unsigned char* first,
                                                             const unsigned char* second) noexcept {
  const unsigned char* a = first;
  const unsigned char* b = second;
  for (;;) {
    SkipAgreeingBlocks<true>(a, b);
    if (!AgreeAsAscii(*a, *b)) return static_cast<size_t>(a - first);
    ++a;
    ++b;
  }
}
#endif

// The leading ASCII of a terminated text (kernels.h), measured by kLength first and then widened
// by kAscii: for the sets without a scan that does both at once.
template <size_t (*kLength)(const uint8_t*), size_t (*kAscii)(const uint8_t*, size_t, uint16_t*)>
WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t MeasuredAsciiToUtf16(const uint8_t* text, uint16_t* out,
                                                                size_t room) {
  const size_t length = kLength(text);
  return kAscii(text, length < room ? length : room, out);
}

#if WINTEXT_UTF16_BLOCKS
WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t FirstInvalidUtf16Vector(const uint16_t* in,
                                                                   size_t count) {
  return FirstInvalidUtf16Blocks<VectorLayer>(in, count);
}

WINTEXT_TARGET WINTEXT_KERNEL_ENTRY size_t Utf8LengthVector(const uint16_t* in, size_t count,
                                                            uint64_t* bytes) {
  return Utf8LengthBlocks<VectorLayer>(in, count, bytes);
}
#endif

}  // namespace
}  // namespace wintext::internal

// The entries of the table that this file gives: the plain loops where block reads are not
// allowed.
#if WINTEXT_BLOCK_READS
#define WINTEXT_TERMINATED_LENGTH8 TerminatedLength8Lines
#define WINTEXT_TERMINATED_LENGTH16 TerminatedLength16Lines
#define WINTEXT_COMPARE_FOLDING CompareFoldingBlocks
#define WINTEXT_FOLDED_ASCII_PREFIX FoldedAsciiBlocks
#else
#define WINTEXT_TERMINATED_LENGTH8 portable::TerminatedLength8
#define WINTEXT_TERMINATED_LENGTH16 portable::TerminatedLength16
#define WINTEXT_COMPARE_FOLDING portable::CompareByTable
#define WINTEXT_FOLDED_ASCII_PREFIX portable::FoldedAsciiPrefix
#endif

namespace wintext::internal {
namespace {

// A set's table: the entries it gives of its own, and for the others the kernels of this file
// over its layer V. A null entry is this file's kernel: the terminated ASCII scan measures first
// and then widens, and the UTF-16 check and length are the blocks above. The UTF-8 check and
// length are the lookup validator where the layer has a byte shuffle (kLookup16), and the
// portable ones where it has not.
template <class V>
constexpr Kernels KernelsOver(decltype(Kernels::terminatedAsciiToUtf16) terminatedAsciiToUtf16,
                              decltype(Kernels::multiToUtf8) multiToUtf8,
                              decltype(Kernels::multiToUtf16) multiToUtf16,
                              decltype(Kernels::utf8Length) utf8Length,
                              decltype(Kernels::firstInvalidUtf16) firstInvalidUtf16) {
  Kernels k{};
  k.asciiToUtf16 = AsciiToUtf16Blocks<V>;
  k.terminatedAsciiToUtf16 =
      terminatedAsciiToUtf16 != nullptr
          ? terminatedAsciiToUtf16
          : MeasuredAsciiToUtf16<WINTEXT_TERMINATED_LENGTH8, AsciiToUtf16Blocks<V>>;
  k.asciiToUtf8 = AsciiToUtf8Blocks<V>;
  k.multiToUtf8 = multiToUtf8;
  k.multiToUtf16 = multiToUtf16;
#if WINTEXT_UTF16_BLOCKS
  k.utf8Length = utf8Length != nullptr ? utf8Length : Utf8LengthVector;
  k.firstInvalidUtf16 = firstInvalidUtf16 != nullptr ? firstInvalidUtf16 : FirstInvalidUtf16Vector;
#else
  k.utf8Length = utf8Length;
  k.firstInvalidUtf16 = firstInvalidUtf16;
#endif
  if constexpr (V::kLookup16) {
    k.utf16Length = Utf16LengthLookup<V>;
    k.wellFormedUtf8 = WellFormedUtf8Lookup<V>;
  } else {
    k.utf16Length = portable::Utf16Length;
    k.wellFormedUtf8 = portable::WellFormedUtf8;
  }
  k.terminatedLength8 = WINTEXT_TERMINATED_LENGTH8;
  k.terminatedLength16 = WINTEXT_TERMINATED_LENGTH16;
  k.compareFolding = WINTEXT_COMPARE_FOLDING;
  k.foldedAsciiPrefix = WINTEXT_FOLDED_ASCII_PREFIX;
  return k;
}

}  // namespace
}  // namespace wintext::internal

#endif  // WINTEXT_SRC_CHARSET_KERNELS_GENERIC_H
