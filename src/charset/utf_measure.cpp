// SPDX-License-Identifier: MIT
// How long a UTF conversion's output is, and where a text stops being well-formed UTF-8 or
// UTF-16. The lengths follow the conversions' lenient rules exactly; the validation follows
// Unicode's definition of well-formed text. Each function is one loop: a step over whole words of
// ASCII where the text allows it, and the scalar step for everything else.
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <wintext/charset.h>

#include "charset/kernels/kernels.h"
#include "charset/measure_units.h"
#include "charset/utf8_sequence.h"

namespace wintext::detail {

namespace {

constexpr int kInvalidBeyondInt = -2;  // documented in charset.h

constexpr uint64_t kHighBits8 = 0x8080808080808080u;   // one bit above ASCII in each byte
constexpr uint64_t kHighBits16 = 0xFF80FF80FF80FF80u;  // the bits above ASCII in each unit

inline uint64_t Word(const void* p) {
  uint64_t word;
  memcpy(&word, p, sizeof word);
  return word;
}

// How many leading bytes of in[0, n) are ASCII, counted in whole 8-byte words only: the caller
// takes the rest one byte at a time.
inline size_t AsciiWords8(const uint8_t* in, size_t n) {
  size_t done = 0;
  while (n - done >= 8 && (Word(in + done) & kHighBits8) == 0) done += 8;
  return done;
}

// The same for 16-bit units, four to a word.
inline size_t AsciiWords16(const uint16_t* in, size_t n) {
  size_t done = 0;
  while (n - done >= 4 && (Word(in + done) & kHighBits16) == 0) done += 4;
  return done;
}

inline bool High(uint32_t unit) { return (unit & 0xFC00u) == 0xD800u; }
inline bool Low(uint32_t unit) { return (unit & 0xFC00u) == 0xDC00u; }

// The source of a conversion as the conversions read it: null, or a count below -1, name no
// units; -1 counts up to the terminator. Returns the number of units.
template <class Unit>
size_t SourceCount(const Unit* source, int count) {
  if (source == nullptr || count < -1) return 0;
  return count >= 0 ? static_cast<size_t>(count) : MeasureUnits(source);
}

// Units that the lenient decoder writes for length bytes, as ConvertUtf8ToUtf16 with unlimited
// room: each sequence is its first byte and as many following bytes as the trailing-byte table
// says, whatever they are; its decoding sum gives two units from 0x10000 to 0x10FFFF and one unit
// otherwise (U+FFFD above that). An incomplete final sequence is dropped. The kernel measures
// blocks where it can; where it refuses, the loop goes on by itself for a stretch that grows while
// it keeps refusing, as in the conversion.
size_t LenientUtf16Length(const uint8_t* in, size_t length) {
  const uint8_t* const end = in + length;
  uint64_t units = 0;
  const UtfKernels& kernels = SelectUtfKernels();
  const uint8_t* retry = kernels.utf16Length != nullptr ? in : end;
  size_t backOff = kFirstBackOff;
  while (in < end) {
    if (in >= retry) {
      const size_t done = kernels.utf16Length(in, static_cast<size_t>(end - in), &units);
      in += done;
      if (done != 0) {
        backOff = kFirstBackOff;
        continue;
      }
      retry =
          in + (static_cast<size_t>(end - in) < backOff ? static_cast<size_t>(end - in) : backOff);
      backOff = 2 * backOff < kLastBackOff ? 2 * backOff : kLastBackOff;
    }
    const uint8_t* const from = in;
    while (in < retry && end - in >= 8) {  // a word of ASCII or one sequence a step
      const uint64_t word = LoadBytes8(in);
      if ((word & kAsciiBytes8) == 0) {
        in += 8, units += 8;
        continue;
      }
      const Utf8Sequence s = DecodeSequence(word);
      units += 1 + TakesPair(s.value);
      in += s.length;
    }
    if (in != from) continue;
    // The last bytes, one sequence a step.
    const uint32_t first = *in;
    if (first < 0x80u) {
      ++in, ++units;
      continue;
    }
    const uint32_t trailing = kUtf8Trailing[first];
    if (static_cast<size_t>(end - in) <= trailing) break;  // incomplete final sequence: dropped
    uint32_t value = first;
    for (uint32_t j = 1; j <= trailing; ++j) value = (value << 6) + uint32_t{in[j]};
    value -= kUtf8Offset[trailing];
    units += 1 + TakesPair(value);
    in += trailing + 1;
  }
  return static_cast<size_t>(units);  // at most one unit a byte
}

// Bytes that ConvertUtf16ToUtf8 writes for count units with unlimited room, the mark excluded:
// a high surrogate pairs with a low one that follows it (4 bytes) and is dropped otherwise; every
// other unit takes 1, 2 or 3 bytes. Counted in 64 bits: 3 bytes a unit may not fit a 32-bit size.
uint64_t LenientUtf8Length(const uint16_t* in, size_t count) {
  const uint16_t* const end = in + count;
  uint64_t bytes = 0;
  const UtfKernels& kernels = SelectUtfKernels();
  if (kernels.utf8Length != nullptr) in += kernels.utf8Length(in, count, &bytes);
  while (in < end) {
    const uint32_t unit = *in;
    if (unit < 0x80u) {
      const size_t words = AsciiWords16(in, static_cast<size_t>(end - in));
      in += words, bytes += words;
      if (words != 0) continue;
      ++in, ++bytes;
    } else if (unit < 0x800u) {
      ++in, bytes += 2;
    } else if (!High(unit)) {
      ++in, bytes += 3;
    } else if (end - in >= 2 && Low(in[1])) {
      in += 2, bytes += 4;
    } else {
      ++in;  // dropped: nothing, or no low surrogate, follows it
    }
  }
  return bytes;
}

// Unicode's well-formed byte sequences: the range of the second byte after each first byte (the
// third and fourth are always 80-BF). Returns the sequence's length, or 0 when bytes[0, n) do not
// begin with a whole well-formed sequence.
inline size_t WellFormedSequence(const uint8_t* in, size_t n) {
  const uint32_t first = in[0];
  size_t length;
  uint32_t low = 0x80u;
  uint32_t high = 0xBFu;
  if (first < 0x80u) return 1;
  if (first < 0xC2u) return 0;  // a continuation byte, or the first byte of an overlong form
  if (first < 0xE0u) {
    length = 2;
  } else if (first < 0xF0u) {
    length = 3;
    if (first == 0xE0u) low = 0xA0u;   // overlong below U+0800
    if (first == 0xEDu) high = 0x9Fu;  // surrogates
  } else if (first < 0xF5u) {
    length = 4;
    if (first == 0xF0u) low = 0x90u;   // overlong below U+10000
    if (first == 0xF4u) high = 0x8Fu;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (n < length) return 0;
  if (in[1] < low || in[1] > high) return 0;
  for (size_t j = 2; j < length; ++j)
    if ((in[j] & 0xC0u) != 0x80u) return 0;
  return length;
}

// Offset of the first byte of the first ill-formed sequence in in[0, length), or length.
size_t FirstInvalidUtf8(const uint8_t* in, size_t length) {
  const UtfKernels& kernels = SelectUtfKernels();
  size_t at = kernels.wellFormedUtf8 != nullptr ? kernels.wellFormedUtf8(in, length) : 0;
  while (at < length) {
    if (in[at] < 0x80u) {
      const size_t words = AsciiWords8(in + at, length - at);
      at += words;
      if (words != 0) continue;
    }
    const size_t step = WellFormedSequence(in + at, length - at);
    if (step == 0) return at;
    at += step;
  }
  return length;
}

// Offset of the first unpaired surrogate in in[0, count), or count.
size_t FirstInvalidUtf16(const uint16_t* in, size_t count) {
  const UtfKernels& kernels = SelectUtfKernels();
  size_t at = kernels.firstInvalidUtf16 != nullptr ? kernels.firstInvalidUtf16(in, count) : 0;
  while (at < count) {
    const uint32_t unit = in[at];
    if (unit < 0x80u) {
      const size_t words = AsciiWords16(in + at, count - at);
      at += words;
      if (words != 0) continue;
      ++at;
    } else if ((unit & 0xF800u) != 0xD800u) {
      ++at;
    } else if (High(unit) && count - at >= 2 && Low(in[at + 1])) {
      at += 2;
    } else {
      return at;  // a high surrogate without its low one, or a low one alone
    }
  }
  return count;
}

// The validators' result for the first ill-formed unit at offset at of length units: -1 when
// there is none, the offset where an int holds it, and kInvalidBeyondInt for an offset past
// INT_MAX (only a terminated source can be that long), never a wrapped offset or -1.
inline int InvalidAt(size_t at, size_t length) {
  if (at == length) return -1;
  return at <= static_cast<size_t>(INT_MAX) ? static_cast<int>(at) : kInvalidBeyondInt;
}

}  // namespace
}  // namespace wintext::detail

using namespace wintext::detail;

extern "C" WINTEXT_API size_t Utf16LengthFromUtf8(const char* source, int sourceLength) noexcept {
  const auto* in = reinterpret_cast<const uint8_t*>(source);
  size_t length = SourceCount(in, sourceLength);
  if (length >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF) {
    in += 3;  // the mark is skipped, as by the conversion
    length -= 3;
  }
  return LenientUtf16Length(in, length);
}

extern "C" WINTEXT_API size_t Utf8LengthFromUtf16(const unsigned short* source, int sourceCount,
                                                  int writeBom) noexcept {
  const uint64_t bytes =
      LenientUtf8Length(source, SourceCount(source, sourceCount)) + (writeBom != 0 ? 3u : 0u);
  // Only where size_t has 32 bits can the count exceed it; no buffer of that size can exist there.
  return bytes <= SIZE_MAX ? static_cast<size_t>(bytes) : SIZE_MAX;
}

extern "C" WINTEXT_API int FindInvalidUtf8(const char* source, int sourceLength) noexcept {
  if (source == nullptr) return sourceLength == 0 || sourceLength < -1 ? -1 : 0;
  const auto* in = reinterpret_cast<const uint8_t*>(source);
  const size_t length = SourceCount(in, sourceLength);
  return InvalidAt(FirstInvalidUtf8(in, length), length);
}

extern "C" WINTEXT_API int FindInvalidUtf16(const unsigned short* source,
                                            int sourceCount) noexcept {
  if (source == nullptr) return sourceCount == 0 || sourceCount < -1 ? -1 : 0;
  const size_t count = SourceCount(source, sourceCount);
  return InvalidAt(FirstInvalidUtf16(source, count), count);
}
