// SPDX-License-Identifier: MIT
// The UTF-8 tables, the surrogate tests, and the lenient decoding of one sequence without a
// branch, for the decoding loops of the conversion and of the length measure (in utf.cpp,
// utf_measure.cpp and the portable kernels). On text that is not well-formed (random
// bytes, say) a sequence's length and its value's range are as good as random, and a branch on
// either is mispredicted about every other sequence; here they turn into arithmetic instead.
#ifndef WINTEXT_SRC_CHARSET_UTF8_SEQUENCE_H
#define WINTEXT_SRC_CHARSET_UTF8_SEQUENCE_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace wintext::internal {

#include "charset/utf8_tables.inc"

// A word of eight bytes at p, p[0] in its lowest byte whatever the byte order.
inline uint64_t LoadBytes8(const uint8_t* p) {
  uint64_t word;
  memcpy(&word, p, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

constexpr uint64_t kAsciiBytes8 = 0x8080808080808080u;  // bits that are 0 in eight ASCII bytes

struct Utf8Sequence {
  uint32_t length;  // bytes, 1 to 6
  uint32_t value;   // the decoding sum less the offset, wrapped as in the plain loop
};

// The sequence that begins with the lowest byte of word, the eight bytes from its first byte on
// (every sequence is at most six bytes long). The bytes after the sequence are cleared; each
// byte b(j) is then weighted by 64^(7 - j) in three steps of pairs (no sum overflows its lane:
// 255 * 65 < 2^16, 16575 * 4097 < 2^32), and the sequence's sum, b(0) 64^k + ... + b(k), is
// what is left after dropping the 6 (7 - k) bits that the cleared bytes would have filled.
inline Utf8Sequence DecodeSequence(uint64_t word) {
  const uint32_t trailing = kUtf8Trailing[word & 0xFFu];
  uint64_t w = word & (~uint64_t{0} >> (8 * (7 - trailing)));
  w = ((w & 0x00FF00FF00FF00FFu) << 6) + ((w >> 8) & 0x00FF00FF00FF00FFu);
  w = ((w & 0x0000FFFF0000FFFFu) << 12) + ((w >> 16) & 0x0000FFFF0000FFFFu);
  w = ((w & 0xFFFFFFFFu) << 24) + (w >> 32);
  const auto sum = static_cast<uint32_t>(w >> (6 * (7 - trailing)));
  return {trailing + 1, sum - kUtf8Offset[trailing]};
}

// Whether a decoded value takes two UTF-16 units (a surrogate pair): 0x10000 to 0x10FFFF.
inline uint32_t TakesPair(uint32_t value) { return value - 0x10000u <= 0xFFFFFu ? 1u : 0u; }

// The surrogates: a pair's first (high) unit, D800-DBFF, and its second (low) unit, DC00-DFFF.
inline bool High(uint32_t unit) { return (unit & 0xFC00u) == 0xD800u; }
inline bool Low(uint32_t unit) { return (unit & 0xFC00u) == 0xDC00u; }

// The bytes of a code point's UTF-8 form (below 0x110000), and the form written to out.
inline size_t Utf8Size(uint32_t code) {
  return code < 0x80u ? 1 : code < 0x800u ? 2 : code < 0x10000u ? 3 : 4;
}
inline uint8_t* PutUtf8(uint32_t code, uint8_t* out) {
  if (code < 0x80u) {
    out[0] = static_cast<uint8_t>(code);
    return out + 1;
  }
  if (code < 0x800u) {
    out[0] = static_cast<uint8_t>(kUtf8LeadMark[1] | (code >> 6));
    out[1] = static_cast<uint8_t>(0x80u | (code & 0x3Fu));
    return out + 2;
  }
  if (code < 0x10000u) {
    out[0] = static_cast<uint8_t>(kUtf8LeadMark[2] | (code >> 12));
    out[1] = static_cast<uint8_t>(0x80u | ((code >> 6) & 0x3Fu));
    out[2] = static_cast<uint8_t>(0x80u | (code & 0x3Fu));
    return out + 3;
  }
  out[0] = static_cast<uint8_t>(kUtf8LeadMark[3] | (code >> 18));
  out[1] = static_cast<uint8_t>(0x80u | ((code >> 12) & 0x3Fu));
  out[2] = static_cast<uint8_t>(0x80u | ((code >> 6) & 0x3Fu));
  out[3] = static_cast<uint8_t>(0x80u | (code & 0x3Fu));
  return out + 4;
}

// The code point of a surrogate pair.
inline uint32_t PairValue(uint32_t high, uint32_t low) {
  return 0x10000u + ((high - 0xD800u) << 10) + (low - 0xDC00u);
}

// The byte-order mark EF BB BF at the start of bytes[0, n).
inline bool StartsWithMark(const uint8_t* bytes, size_t n) {
  return n >= 3 && bytes[0] == 0xEFu && bytes[1] == 0xBBu && bytes[2] == 0xBFu;
}

// Decodes from in while in < stop and eight bytes of source and eight units of room are left: an
// ASCII word widens whole, and a sequence writes two units, the second one scratch unless it is a
// pair's low surrogate (the next unit or the terminator overwrites it). Reads [in, end) only.
// Returns where it stopped; *out and *room follow what it wrote.
inline const uint8_t* DecodeWords(const uint8_t* in, const uint8_t* stop, const uint8_t* end,
                                  uint16_t** out, size_t* room) {
  uint16_t* to = *out;
  size_t left = *room;
  while (in < stop && end - in >= 8 && left >= 8) {
    const uint64_t word = LoadBytes8(in);
    if ((word & kAsciiBytes8) == 0) {
      for (size_t j = 0; j < 8; ++j) to[j] = static_cast<uint16_t>(word >> (8 * j) & 0xFFu);
      in += 8, to += 8, left -= 8;
      continue;
    }
    const Utf8Sequence s = DecodeSequence(word);
    const uint32_t pair = TakesPair(s.value);
    const uint32_t above = s.value - 0x10000u;
    uint32_t unit = s.value <= 0x10FFFFu ? s.value : 0xFFFDu;
    unit = pair != 0 ? 0xD800u + (above >> 10) : unit;
    to[0] = static_cast<uint16_t>(unit);
    to[1] = static_cast<uint16_t>(0xDC00u + (above & 0x3FFu));
    to += 1 + pair, left -= 1 + pair;
    in += s.length;
  }
  *out = to;
  *room = left;
  return in;
}

// The same decoding, counting the units instead of writing them.
inline const uint8_t* MeasureWords(const uint8_t* in, const uint8_t* stop, const uint8_t* end,
                                   uint64_t* units) {
  uint64_t n = 0;
  while (in < stop && end - in >= 8) {
    const uint64_t word = LoadBytes8(in);
    if ((word & kAsciiBytes8) == 0) {
      in += 8, n += 8;
      continue;
    }
    const Utf8Sequence s = DecodeSequence(word);
    n += 1 + TakesPair(s.value);
    in += s.length;
  }
  *units += n;
  return in;
}

// The lenient decoding sum of the sequence at in, whose trailing bytes are all readable: the
// following bytes are taken whatever they are.
inline uint32_t SequenceValue(const uint8_t* in, uint32_t trailing) {
  uint32_t value = in[0];
  for (uint32_t j = 1; j <= trailing; ++j) value = (value << 6) + uint32_t{in[j]};
  return value - kUtf8Offset[trailing];
}

// Counts the units of the sequences of [in, end), one a step; an incomplete final sequence is
// dropped.
inline void MeasureLast(const uint8_t* in, const uint8_t* end, uint64_t* units) {
  while (in < end) {
    const uint32_t trailing = kUtf8Trailing[*in];
    if (static_cast<size_t>(end - in) <= trailing) return;
    *units += 1 + TakesPair(SequenceValue(in, trailing));
    in += trailing + 1;
  }
}

// How far the decoding loops go on their own, without the block kernels, after the kernels could
// not take the text where they stand: 16 bytes at first, twice as far after each further refusal
// in a row, up to kLastBackOff, and back to 16 once a kernel takes something. Text where the
// kernels keep failing (random bytes) then pays for a kernel call every few hundred bytes only.
constexpr size_t kFirstBackOff = 16;
constexpr size_t kLastBackOff = 512;

}  // namespace wintext::internal

#endif  // WINTEXT_SRC_CHARSET_UTF8_SEQUENCE_H
