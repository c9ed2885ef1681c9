// SPDX-License-Identifier: MIT
// The portable kernels: every entry, in plain code, eight bytes (four units) at a time in a 64-bit
// word where the text allows it. The other sets share the ones they have no kernel of their own
// for, and the callers finish with them where a vector kernel stops.
#include <string.h>

#include "charset/kernels/kernels.h"
#include "charset/utf_core.h"

namespace wintext::internal {
namespace {

constexpr uint64_t kAsciiUnits4 = 0xFF80FF80FF80FF80u;  // bits that are 0 in four ASCII units

inline uint64_t Word(const void* p) {
  uint64_t word;
  memcpy(&word, p, sizeof word);
  return word;
}

// The eight bytes of a word (p[0] in its lowest byte, as LoadBytes8 gives it) widened to eight
// units at out, four at a time within a 64-bit word.
inline void WidenWord(uint64_t word, uint16_t* out) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  for (size_t j = 0; j < 8; ++j) out[j] = static_cast<uint16_t>(word >> (8 * j) & 0xFFu);
#else
  for (size_t half = 0; half < 2; ++half) {
    uint64_t units = word >> (32 * half) & 0xFFFFFFFFu;
    units = (units | units << 16) & 0x0000FFFF0000FFFFu;
    units = (units | units << 8) & 0x00FF00FF00FF00FFu;
    memcpy(out + 4 * half, &units, sizeof units);
  }
#endif
}

// How many leading units of in[0, n) are ASCII, counted in whole 8-byte words only.
template <class Unit>
inline size_t AsciiWords(const Unit* in, size_t n) {
  constexpr size_t kPerWord = 8 / sizeof(Unit);
  // uncovered: compile-time — the unit width, fixed in each instantiation
  constexpr uint64_t kHigh = sizeof(Unit) == 1 ? kAsciiBytes8 : kAsciiUnits4;
  size_t done = 0;
  while (n - done >= kPerWord && (Word(in + done) & kHigh) == 0) done += kPerWord;
  return done;
}

}  // namespace

namespace portable {

size_t AsciiToUtf16(const uint8_t* in, size_t n, uint16_t* out) {
  const size_t done = AsciiWords(in, n);
  for (size_t i = 0; i < done; ++i) out[i] = in[i];
  return done;
}

// Bytes 01-7F, one a step.
size_t TerminatedAsciiToUtf16(const uint8_t* text, uint16_t* out, size_t room) {
  size_t i = 0;
  for (; i < room && text[i] - 1u < 0x7Fu; ++i) out[i] = text[i];
  return i;
}

size_t AsciiToUtf8(const uint16_t* in, size_t n, uint8_t* out) {
  const size_t done = AsciiWords(in, n);
  for (size_t i = 0; i < done; ++i) out[i] = static_cast<uint8_t>(in[i]);
  return done;
}

// One character a step while two units of source and four bytes of room are left; a high
// surrogate without a low one after it is dropped, as by the conversion. No scratch.
UtfProgress<uint16_t, uint8_t> MultiToUtf8(const uint16_t* in, const uint16_t* end, uint8_t* out,
                                           size_t room) {
  while (end - in >= 2 && room >= 4) {
    const uint32_t code = in[0];
    if (code < 0x80u) {  // back to the ASCII path: whole words of it while they last
      const auto n = static_cast<size_t>(end - in);
      const size_t words = AsciiWords(in, n < room ? n : room);
      for (size_t i = 0; i < words; ++i) out[i] = static_cast<uint8_t>(in[i]);
      in += words, out += words, room -= words;
      if (words != 0) continue;
    }
    const Utf16Step c = DecodeUtf16(in, end);
    in += c.units;
    if (Dropped(c.code)) continue;
    uint8_t* const next = PutUtf8(c.code, out);
    room -= static_cast<size_t>(next - out);
    out = next;
  }
  return {in, out};
}

// Any bytes. While the source is long enough, a step takes two three-byte sequences at once, or a
// word of ASCII, or the ASCII bytes that lead a word and then one sequence: the whole word is
// widened, the units past its ASCII bytes being scratch that the sequence and the steps after it
// overwrite. Text that mixes ASCII and other characters so goes a run of ASCII and a sequence a
// step, not a character, and no step branches on the kind of its sequence. The last bytes go one
// word of ASCII or one sequence a step (one unit of scratch at most).
UtfProgress<uint8_t, uint16_t> MultiToUtf16(const uint8_t* in, const uint8_t* end, uint16_t* out,
                                            size_t room) {
  // A step writes at most nine units (eight widened, then a sequence's two from the eighth on),
  // of which at most eight past what it converted, all within the room. The caller fills the room
  // to its end or converts the rest of the source, so only the source needs a margin: kTailBytes
  // of it left behind make the steps after it write at least eight more units (each sequence is
  // at most six bytes; an incomplete last one, at most five bytes, is dropped).
  constexpr size_t kTailBytes = 6 * kScratchUnits + 5;
  static_assert(kScratchUnits >= 8, "a step leaves up to eight scratch units");
  uint16_t* to = out;
  size_t left = room;
  while (static_cast<size_t>(end - in) >= 8 + 6 + kTailBytes && left >= 9) {
    const uint64_t word = LoadBytes8(in);
    if ((word & 0xC0C0F0C0C0F0u) == 0x8080E08080E0u) {  // two three-byte sequences
      to[0] =
          static_cast<uint16_t>((word & 0x0Fu) << 12 | (word >> 2 & 0xFC0u) | (word >> 16 & 0x3Fu));
      to[1] = static_cast<uint16_t>((word >> 24 & 0x0Fu) << 12 | (word >> 26 & 0xFC0u) |
                                    (word >> 40 & 0x3Fu));
      in += 6, to += 2, left -= 2;
      continue;
    }
    const uint64_t high = word & kAsciiBytes8;
    WidenWord(word, to);
    if (high == 0) {
      in += 8, to += 8, left -= 8;
      continue;
    }
    const auto ascii = static_cast<size_t>(__builtin_ctzll(high)) / 8;
    in += ascii, to += ascii, left -= ascii;
    const Utf8Sequence s = DecodeSequence(LoadBytes8(in));
    const uint32_t units = PutUtf16(s.value, to);
    to += units, left -= units;
    in += s.length;
  }
  in = DecodeWords(in, end, end, &to, &left);
  return {in, to};
}

// A high surrogate pairs with a low one that follows it (4 bytes) and is dropped otherwise; every
// other unit takes 1, 2 or 3 bytes.
size_t Utf8Length(const uint16_t* in, size_t count, uint64_t* bytes) {
  const uint16_t* const start = in;
  const uint16_t* const end = in + count;
  uint64_t total = 0;
  while (in < end) {
    const uint32_t unit = *in;
    if (unit < 0x80u) {
      const size_t words = AsciiWords(in, static_cast<size_t>(end - in));
      in += words, total += words;
      if (words != 0) continue;
      ++in, ++total;
    } else if (unit < 0x800u) {
      ++in, total += 2;
    } else if (!High(unit)) {
      ++in, total += 3;
    } else {  // a high surrogate: a pair's four bytes, or alone none (it is dropped)
      const Utf16Step c = DecodeUtf16(in, end);
      in += c.units, total += uint64_t{4} * (c.units - 1);
    }
  }
  *bytes += total;
  return static_cast<size_t>(in - start);
}

size_t FirstInvalidUtf16(const uint16_t* in, size_t count) {
  size_t at = 0;
  while (at < count) {
    const uint32_t unit = in[at];
    if (unit < 0x80u) {
      const size_t words = AsciiWords(in + at, count - at);
      at += words;
      if (words != 0) continue;
      ++at;
    } else if ((unit & 0xF800u) != 0xD800u) {
      ++at;
    } else {
      const Utf16Step c = DecodeUtf16(in + at, in + count);
      if (Unpaired(c.code)) return at;  // a high surrogate without its low one, or a low one alone
      at += c.units;
    }
  }
  return count;
}

size_t Utf16Length(const uint8_t* in, size_t length, uint64_t* units) {
  const uint8_t* const end = in + length;
  MeasureLast(MeasureWords(in, end, end, units), end, units);
  return length;
}

size_t WellFormedUtf8(const uint8_t* in, size_t length) {
  size_t at = 0;
  while (at < length) {
    if (in[at] < 0x80u) {
      const size_t words = AsciiWords(in + at, length - at);
      at += words;
      if (words != 0) continue;
    }
    const Utf8Step step = DecodeWellFormed<false>(in + at, length - at);
    if (step.length == 0) return at;
    at += step.length;
  }
  return length;
}

size_t TerminatedLength8(const uint8_t* text) {
  return strlen(reinterpret_cast<const char*>(text));
}

size_t TerminatedLength16(const uint16_t* text) {
  const uint16_t* p = text;
  while (*p != 0) ++p;
  return static_cast<size_t>(p - text);
}

// Entries read as signed 8-bit numbers; the result is their difference. Where the first text
// ends its entry is 0 and the loop stops; where only the second ends, d is nonzero or the first
// entry is 0, so neither text is read past its terminator.
int CompareByTable(const CaseTable& table, const unsigned char* first,
                   const unsigned char* second) noexcept {
  for (const unsigned char *a = first, *b = second;; ++a, ++b) {
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): the entries are signed 8-bit numbers
    const int upperA = static_cast<signed char>(table[*a]);
    const int d = upperA - static_cast<signed char>(table[*b]);
    if (d != 0) return d;
    if (upperA == 0) return 0;
  }
}

size_t FoldedAsciiPrefix(const unsigned char* first, const unsigned char* second) noexcept {
  size_t at = 0;
  while (AgreeAsAscii(first[at], second[at])) ++at;
  return at;
}

}  // namespace portable

const Kernels kPortableKernels = {
    portable::AsciiToUtf16,       portable::TerminatedAsciiToUtf16,
    portable::AsciiToUtf8,        portable::MultiToUtf8,
    portable::MultiToUtf16,       portable::Utf8Length,
    portable::FirstInvalidUtf16,  portable::Utf16Length,
    portable::WellFormedUtf8,     portable::TerminatedLength8,
    portable::TerminatedLength16, portable::CompareByTable,
    portable::FoldedAsciiPrefix,
};

}  // namespace wintext::internal
