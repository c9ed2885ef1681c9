// SPDX-License-Identifier: MIT
// The UTF-8 tables, and the lenient decoding of one sequence without a branch, for the decoding
// loops of the conversion and of the length measure. On text that is not well-formed (random
// bytes, say) a sequence's length and its value's range are as good as random, and a branch on
// either is mispredicted about every other sequence; here they turn into arithmetic instead.
#ifndef WINTEXT_SRC_CHARSET_UTF8_SEQUENCE_H
#define WINTEXT_SRC_CHARSET_UTF8_SEQUENCE_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace wintext::detail {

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

// How far the decoding loops go on their own, without the block kernels, after the kernels could
// not take the text where they stand: 16 bytes at first, twice as far after each further refusal
// in a row, up to kLastBackOff, and back to 16 once a kernel takes something. Text where the
// kernels keep failing (random bytes) then pays for a kernel call every few hundred bytes only.
constexpr size_t kFirstBackOff = 16;
constexpr size_t kLastBackOff = 512;

}  // namespace wintext::detail

#endif  // WINTEXT_SRC_CHARSET_UTF8_SEQUENCE_H
