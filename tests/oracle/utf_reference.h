// SPDX-License-Identifier: MIT
// The plain rendering of the two UTF conversions, step by step, with nothing made fast. The
// tests and the benchmarks hold the library's conversions to these results, and the fuzzers use
// them the same way. Same contracts as ConvertUtf16ToUtf8 and ConvertUtf8ToUtf16; header only.
// The UTF-8 rules are written out here as ranges and arithmetic rather than read from the
// library's generated tables, so that the tables are checked too.
#ifndef WINTEXT_TESTS_ORACLE_UTF_REFERENCE_H
#define WINTEXT_TESTS_ORACLE_UTF_REFERENCE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace wintext_oracle {

inline bool IsHigh(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLow(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// How many bytes follow a sequence's first byte.
inline int TrailingBytes(uint8_t first) {
  if (first < 0xC0) return 0;
  if (first < 0xE0) return 1;
  if (first < 0xF0) return 2;
  if (first < 0xF8) return 3;
  if (first < 0xFC) return 4;
  return 5;
}

// The bits set in the first byte of an n-byte sequence.
inline uint32_t LeadMark(int n) {
  static const uint32_t marks[7] = {0, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  return marks[n];
}

// What the decoding sum of a (k+1)-byte sequence carries beyond its value.
inline uint32_t Offset(int k) {
  uint32_t total = LeadMark(k + 1) << (6 * k);
  for (int j = 0; j < k; ++j) total += 0x80u << (6 * j);
  return total;
}

inline int ReferenceUtf16ToUtf8(const unsigned short* source, int sourceCount, char* destination,
                                unsigned int destinationSize, int writeBom) {
  if (destinationSize == 0) return sourceCount == 0 ? 1 : 0;
  uint32_t room = destinationSize - 1;
  uint32_t out = 0;
  if (writeBom != 0) {
    if (destinationSize >= 5) {
      destination[out++] = static_cast<char>(0xEF);
      destination[out++] = static_cast<char>(0xBB);
      destination[out++] = static_cast<char>(0xBF);
      room -= 3;
    } else {
      room = 0;
    }
  }
  if (source == nullptr) {
    destination[out] = 0;
    return 1;
  }
  int64_t count = sourceCount;
  if (sourceCount == -1) {
    count = 0;
    while (source[count] != 0) ++count;
  }
  int64_t i = 0;
  while (i < count) {
    uint32_t unit = source[i];
    uint32_t code;
    int taken = 1;
    if (IsHigh(unit)) {
      if (i + 1 >= count) break;  // dropped: nothing follows it
      uint32_t next = source[i + 1];
      if (!IsLow(next)) {  // dropped; the next unit is taken on its own
        ++i;
        continue;
      }
      code = 0x10000 + (unit - 0xD800) * 0x400 + (next - 0xDC00);
      taken = 2;
    } else {
      code = unit;
    }
    int n = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (static_cast<uint32_t>(n) > room) {
      destination[out] = 0;
      return 0;
    }
    destination[out] = static_cast<char>(LeadMark(n) | (code >> (6 * (n - 1))));
    for (int b = 1; b < n; ++b)
      destination[out + b] = static_cast<char>(0x80 | ((code >> (6 * (n - 1 - b))) & 0x3F));
    out += n;
    room -= n;
    i += taken;
  }
  destination[out] = 0;
  return 1;
}

inline int ReferenceUtf8ToUtf16(const char* source, int sourceLength, unsigned short* destination,
                                unsigned int destinationCount) {
  if (destinationCount == 0) return sourceLength == 0 ? 1 : 0;
  uint32_t room = destinationCount - 1;
  if (source == nullptr) {
    destination[0] = 0;
    return 1;
  }
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source);
  int64_t length = sourceLength;
  if (sourceLength == -1) {
    length = 0;
    while (bytes[length] != 0) ++length;
  }
  int64_t i = 0;
  if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
  uint32_t out = 0;
  int result = 1;
  while (i < length) {
    if (room == 0) {
      result = 0;
      break;
    }
    int k = TrailingBytes(bytes[i]);
    if (length - i < k + 1) break;  // an incomplete final sequence is dropped
    uint32_t sum = bytes[i];
    for (int j = 1; j <= k; ++j) sum = sum * 64 + bytes[i + j];
    uint32_t value = sum - Offset(k);
    if (value <= 0xFFFF) {
      destination[out++] = static_cast<unsigned short>(value);
      room -= 1;
    } else if (value <= 0x10FFFF) {
      if (room < 2) {
        result = 0;
        break;
      }
      destination[out++] = static_cast<unsigned short>(0xD800 + ((value - 0x10000) >> 10));
      destination[out++] = static_cast<unsigned short>(0xDC00 + ((value - 0x10000) & 0x3FF));
      room -= 2;
    } else {
      destination[out++] = 0xFFFD;
      room -= 1;
    }
    i += k + 1;
  }
  destination[out] = 0;
  return result;
}

// How many units (terminator excluded) a reference conversion writes into capacity units: it runs
// into two destinations filled differently, and the first unit where they differ was not
// written. The output may hold 0 units of its own, so the terminator cannot tell.
template <class To, class Convert>
size_t WrittenLength(size_t capacity, Convert convert) {
  std::vector<To> a(capacity, static_cast<To>(0x5A5A)), b(capacity, static_cast<To>(0xA5A5));
  convert(a.data(), static_cast<unsigned>(capacity));
  convert(b.data(), static_cast<unsigned>(capacity));
  size_t written = 0;
  while (written < capacity && a[written] == b[written]) ++written;
  return written - 1;
}

// What ConvertUtf8ToUtf16 writes for the whole of a source of at most maxBytes bytes, and
// ConvertUtf16ToUtf8 for a source of at most maxUnits units: the lengths' reference.
inline size_t ReferenceUtf16Length(const char* source, int sourceLength, size_t maxBytes) {
  return WrittenLength<unsigned short>(maxBytes + 2, [&](unsigned short* d, unsigned c) {
    return ReferenceUtf8ToUtf16(source, sourceLength, d, c);
  });
}
inline size_t ReferenceUtf8Length(const unsigned short* source, int sourceCount, int writeBom,
                                  size_t maxUnits) {
  return WrittenLength<char>(3 * maxUnits + 5, [&](char* d, unsigned c) {
    return ReferenceUtf16ToUtf8(source, sourceCount, d, c, writeBom);
  });
}

}  // namespace wintext_oracle

#endif  // WINTEXT_TESTS_ORACLE_UTF_REFERENCE_H
