// SPDX-License-Identifier: MIT
// The scalar UTF rules, each stated once: the surrogates, the UTF-8 and UTF-16 encoders, the
// strict decoder of a UTF-8 sequence (Unicode's table of well-formed byte sequences), the lenient
// decoder of the conversions (a sequence is its first byte and as many bytes after it as that byte
// announces, whatever they are), the reading of a UTF-16 character (a high surrogate with no low
// one after it is dropped by the conversions), and when the block kernels are asked again after
// they refused. The conversions and lengths (utf.cpp, utf_measure.cpp), the portable kernels and
// the code-page case code (multibyte_unit.h, multibyte_case.cpp, the stand-in code pages) all build
// on these.
//
// The lenient decoder works without a branch: on text that is not well-formed (random bytes, say)
// a sequence's length and its value's range are as good as random, and a branch on either is
// mispredicted about every other sequence; here they turn into arithmetic instead.
#ifndef WINTEXT_SRC_CHARSET_UTF_CORE_H
#define WINTEXT_SRC_CHARSET_UTF_CORE_H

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

// ---- Surrogates

// A pair's first (high) unit, D800-DBFF, and its second (low) unit, DC00-DFFF.
inline bool High(uint32_t unit) { return (unit & 0xFC00u) == 0xD800u; }
inline bool Low(uint32_t unit) { return (unit & 0xFC00u) == 0xDC00u; }

// The code point of a surrogate pair.
inline uint32_t PairValue(uint32_t high, uint32_t low) {
  return 0x10000u + ((high - 0xD800u) << 10) + (low - 0xDC00u);
}

// Whether a value takes two UTF-16 units (a surrogate pair): 0x10000 to 0x10FFFF.
inline uint32_t TakesPair(uint32_t value) { return value - 0x10000u <= 0xFFFFFu ? 1u : 0u; }

// ---- Encoders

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

// The UTF-16 form of a value of the lenient decoder (below: any 32-bit sum) at out: the value's
// own unit up to U+FFFF, a surrogate pair up to U+10FFFF, U+FFFD beyond. Always writes two units,
// the second one scratch unless it is a pair's low surrogate; returns how many the value takes.
// The choice is made with masks, not a branch, which text of mixed kinds would mispredict.
inline uint32_t PutUtf16(uint32_t value, uint16_t* out) {
  const uint32_t above = value - 0x10000u;
  // TakesPair(value) as the sign of a 64-bit difference, where the compiler keeps to arithmetic.
  const auto pair = static_cast<uint32_t>((uint64_t{above} - 0x100000u) >> 63);
  const uint32_t single = value <= 0x10FFFFu ? value : 0xFFFDu;
  const uint32_t whenPair = 0u - pair;
  out[0] = static_cast<uint16_t>(((0xD800u + (above >> 10)) & whenPair) | (single & ~whenPair));
  out[1] = static_cast<uint16_t>(0xDC00u + (above & 0x3FFu));
  return 1 + pair;
}

// ---- The strict UTF-8 decoder

// One UTF-8 sequence read by Unicode's table of well-formed byte sequences.
struct Utf8Step {
  uint32_t
      length;      // bytes read: the sequence, or where it is ill-formed its maximal subpart (or 0)
  uint32_t value;  // the code point when valid (the first byte otherwise)
  bool valid;
};

// The sequence at in, of which available (at least 1) bytes may be read. Where it is ill-formed,
// length is that of its maximal subpart with kSubpart: the longest start of a well-formed sequence
// found there, at least the first byte (what one U+FFFD replaces); without, 0 (for the callers
// that only ask whether it is well-formed, which then need not carry the walk's place). Reads the
// bytes one by one and stops at the first that does not fit, so a 0 byte (which never continues a
// sequence) is the last one read.
template <bool kSubpart = true>
inline Utf8Step DecodeWellFormed(const uint8_t* in, size_t available) {
  constexpr uint32_t kOne = kSubpart ? 1 : 0;  // uncovered: compile-time — kSubpart, fixed
  const uint32_t first = in[0];
  uint32_t length;       // of the whole sequence
  uint32_t low = 0x80u;  // the range of the second byte
  uint32_t high = 0xBFu;
  if (first < 0x80u) {
    length = 1;
  } else if (first >= 0xC2u && first <= 0xDFu) {
    length = 2;
  } else if (first >= 0xE0u && first <= 0xEFu) {
    length = 3;
    if (first == 0xE0u) low = 0xA0u;   // overlong below U+0800
    if (first == 0xEDu) high = 0x9Fu;  // surrogates
  } else if (first >= 0xF0u && first <= 0xF4u) {
    length = 4;
    if (first == 0xF0u) low = 0x90u;   // overlong below U+10000
    if (first == 0xF4u) high = 0x8Fu;  // beyond U+10FFFF
  } else {
    return {kOne, first, false};  // a continuation byte, C0, C1 or F5 to FF: never in a sequence
  }
  // uncovered: compile-time — kSubpart, fixed in each instantiation
  if (kSubpart || available >= length) {
    uint32_t value = first & (0xFFu >> length);  // the first byte's bits below its marks
    for (uint32_t i = 1; i < length; ++i) {
      // uncovered: compile-time — kSubpart, fixed in each instantiation
      if (kSubpart && i >= available) return {i, first, false};  // cut by the end of the text
      const uint32_t byte = in[i];
      // uncovered: compile-time — kSubpart, fixed in each instantiation
      if (byte < low || byte > high) return {kSubpart ? i : 0, first, false};
      low = 0x80u;
      high = 0xBFu;
      value = value << 6 | (byte & 0x3Fu);
    }
    return {length, value, true};
  }
  return {0, first, false};  // cut by the end of the text
}

// ---- The lenient UTF-8 decoder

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

// The same sum for the sequence at in where fewer than eight bytes may be left (available, at
// least 1), taken byte by byte: only the sequence's bytes are read. A length above available is a
// sequence that the text cuts (its value is then 0).
inline Utf8Sequence DecodeSequenceAt(const uint8_t* in, size_t available) {
  const uint32_t trailing = kUtf8Trailing[in[0]];
  if (trailing >= available) return {trailing + 1, 0};
  uint32_t sum = in[0];
  for (uint32_t j = 1; j <= trailing; ++j) sum = (sum << 6) + uint32_t{in[j]};
  return {trailing + 1, sum - kUtf8Offset[trailing]};
}

// ---- UTF-16 characters

// One character of UTF-16 text: a surrogate pair, or one unit of any other kind (a surrogate
// alone included, its code then the unit itself).
struct Utf16Step {
  uint32_t units;  // 1 or 2
  uint32_t code;
};

// The character at in, before end.
inline Utf16Step DecodeUtf16(const uint16_t* in, const uint16_t* end) {
  const uint32_t unit = in[0];
  if (High(unit) && end - in >= 2 && Low(in[1])) return {2, PairValue(unit, in[1])};
  return {1, unit};
}

// Whether a character's code is a surrogate alone, which well-formed text never holds.
inline bool Unpaired(uint32_t code) { return code - 0xD800u <= 0xDFFFu - 0xD800u; }

// Whether the conversions drop a character: a high surrogate with no low one after it. (A low
// surrogate alone they write as any other unit.)
inline bool Dropped(uint32_t code) { return code - 0xD800u <= 0xDBFFu - 0xD800u; }

// The bytes that the conversion to UTF-8 writes for a character from 80 up: none where it is
// dropped.
inline size_t LenientUtf8Size(uint32_t code) { return Dropped(code) ? 0 : Utf8Size(code); }

// ---- The byte-order mark

// EF BB BF at the start of bytes[0, n).
inline bool StartsWithMark(const uint8_t* bytes, size_t n) {
  return n >= 3 && bytes[0] == 0xEFu && bytes[1] == 0xBBu && bytes[2] == 0xBFu;
}

// ---- The decoding loops of the lenient reading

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
    const uint32_t units = PutUtf16(s.value, to);
    to += units, left -= units;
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

// Counts the units of the sequences of [in, end), one a step; an incomplete final sequence is
// dropped.
inline void MeasureLast(const uint8_t* in, const uint8_t* end, uint64_t* units) {
  while (in < end) {
    const auto available = static_cast<size_t>(end - in);
    const Utf8Sequence s = DecodeSequenceAt(in, available);
    if (s.length > available) return;
    *units += 1 + TakesPair(s.value);
    in += s.length;
  }
}

// ---- Asking the block kernels again

// When a decoding loop asks the block kernels again after they could not take the text where it
// stands: not before it has gone on by itself for a stretch of kFirstBackOff bytes at first,
// twice as far after each further refusal in a row, up to kLastBackOff, and back to kFirstBackOff
// once a kernel takes something. Text where the kernels keep failing (random bytes) then pays for
// a kernel call every few hundred bytes only.
constexpr size_t kFirstBackOff = 16;
constexpr size_t kLastBackOff = 512;

template <class Unit>
class KernelRetry {
 public:
  explicit KernelRetry(const Unit* start) : retry_(start) {}
  // Whether the kernels are asked at in.
  bool Due(const Unit* in) const { return in >= retry_; }
  // A kernel took something: the next refusal waits the first stretch only.
  void Took() { backOff_ = kFirstBackOff; }
  // The kernels refused at in: the loop goes on by itself to the returned point (or end).
  const Unit* Refused(const Unit* in, const Unit* end) {
    const auto left = static_cast<size_t>(end - in);
    retry_ = in + (left < backOff_ ? left : backOff_);
    backOff_ = 2 * backOff_ < kLastBackOff ? 2 * backOff_ : kLastBackOff;
    return retry_;
  }

 private:
  const Unit* retry_;
  size_t backOff_ = kFirstBackOff;
};

}  // namespace wintext::internal

#endif  // WINTEXT_SRC_CHARSET_UTF_CORE_H
