// SPDX-License-Identifier: MIT
// The validators against ICU's strict decoding: every short byte sequence, and generated
// well-formed, broken and lightly damaged texts. Where a text is well-formed, the lenient
// conversions give what ICU's strict conversions give. Built only where ICU is found.
#include <gtest/gtest.h>
#include <stdint.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <wintext/charset.h>

#include <map>
#include <vector>

#include "support/guarded.h"
#include "support/utf_generator.h"

namespace {

using wintext_test::Generator;
using wintext_test::Guarded;
using Units = std::vector<unsigned>;

// Where ICU's strict decoder first meets an ill-formed sequence, or -1.
int IcuFirstInvalid(const uint8_t* s, int32_t length) {
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return start;
  }
  return -1;
}

int IcuFirstInvalid(const UChar* s, int32_t count) {
  int32_t i = 0;
  while (i < count) {
    const int32_t start = i;
    UChar32 c;
    U16_NEXT(s, i, count, c);
    if (U_IS_SURROGATE(c)) return start;
  }
  return -1;
}

// A guarded block of exactly n elements holding the given ones; one block per size and type is
// kept, since making one maps pages and the short-sequence tests check millions of texts.
template <class T, class U>
Guarded<T>& Held(const std::vector<U>& items) {
  static std::map<size_t, Guarded<T>> blocks;
  auto it = blocks.find(items.size());
  if (it == blocks.end()) it = blocks.emplace(items.size(), Guarded<T>(items.size())).first;
  for (size_t i = 0; i < items.size(); ++i) it->second[i] = static_cast<T>(items[i]);
  return it->second;
}

// Checks one byte text: the offset agrees with ICU, read from a guarded source of exactly its
// length; and a well-formed text converts as ICU's strict conversion does (the lenient
// conversion skips a leading mark, ICU decodes it).
void CheckUtf8(const std::vector<uint8_t>& bytes) {
  Guarded<char>& source = Held<char>(bytes);
  const int length = static_cast<int>(bytes.size());
  const int want = IcuFirstInvalid(bytes.data(), length);
  ASSERT_EQ(want, FindInvalidUtf8(source.data(), length))
      << ::testing::PrintToString(Units(bytes.begin(), bytes.end()));
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  std::vector<UChar> strict(bytes.size() + 1);
  const size_t skip =
      bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  u_strFromUTF8(strict.data(), static_cast<int32_t>(strict.size()), &needed, source.data() + skip,
                length - static_cast<int>(skip), &status);
  ASSERT_EQ(want < 0, U_SUCCESS(status));
  if (want >= 0) return;
  std::vector<unsigned short> lenient(bytes.size() + 1);
  ASSERT_EQ(1, ConvertUtf8ToUtf16(source.data(), length, lenient.data(),
                                  static_cast<unsigned>(lenient.size())));
  strict.resize(static_cast<size_t>(needed));
  lenient.resize(static_cast<size_t>(needed) + 1);
  ASSERT_EQ(0, lenient.back());
  lenient.pop_back();
  ASSERT_EQ(std::vector<unsigned short>(strict.begin(), strict.end()), lenient);
  ASSERT_EQ(static_cast<size_t>(needed), Utf16LengthFromUtf8(source.data(), length));
}

void CheckUtf16(const std::vector<unsigned short>& units) {
  Guarded<unsigned short>& source = Held<unsigned short>(units);
  const int count = static_cast<int>(units.size());
  const std::vector<UChar> icuUnits(units.begin(), units.end());
  const int want = IcuFirstInvalid(icuUnits.data(), count);
  ASSERT_EQ(want, FindInvalidUtf16(source.data(), count))
      << ::testing::PrintToString(Units(units.begin(), units.end()));
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  std::vector<char> strict(3 * units.size() + 1);
  u_strToUTF8(strict.data(), static_cast<int32_t>(strict.size()), &needed, icuUnits.data(), count,
              &status);
  ASSERT_EQ(want < 0, U_SUCCESS(status));
  if (want >= 0) return;
  std::vector<char> lenient(strict.size());
  ASSERT_EQ(1, ConvertUtf16ToUtf8(source.data(), count, lenient.data(),
                                  static_cast<unsigned>(lenient.size()), 0));
  strict.resize(static_cast<size_t>(needed));
  lenient.resize(static_cast<size_t>(needed));
  ASSERT_EQ(strict, lenient);
  ASSERT_EQ(static_cast<size_t>(needed), Utf8LengthFromUtf16(source.data(), count, 0));
}

// Every sequence of one and two bytes, every three-byte sequence that begins with a first byte
// of C0 and above, and four- to six-byte sequences over the bytes at the edges of the ranges.
TEST(FindInvalidUtf8, EveryShortSequenceAgreesWithIcu) {
  for (unsigned a = 0; a < 0x100; ++a) {
    CheckUtf8({static_cast<uint8_t>(a)});
    for (unsigned b = 0; b < 0x100; ++b) {
      CheckUtf8({static_cast<uint8_t>(a), static_cast<uint8_t>(b)});
      if (a < 0xC0) continue;
      for (unsigned c = 0; c < 0x100; c += (a >= 0xE0 && a < 0xF0) ? 1 : 7)
        CheckUtf8({static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c)});
      if (HasFatalFailure()) return;
    }
  }
  const uint8_t edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xF4, 0xFF};
  for (unsigned a = 0xF0; a < 0x100; ++a)
    for (uint8_t b : edges)
      for (uint8_t c : edges)
        for (uint8_t d : edges) {
          CheckUtf8({static_cast<uint8_t>(a), b, c, d});
          CheckUtf8({static_cast<uint8_t>(a), b, c, d, 0x80, 0x80});
          if (HasFatalFailure()) return;
        }
}

TEST(FindInvalidUtf16, EveryPairOfUnitKindsAgreesWithIcu) {
  const unsigned short kinds[] = {0x0000, 0x0041, 0x00E9, 0xD7FF, 0xD800,
                                  0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF};
  for (unsigned short a : kinds) {
    CheckUtf16({a});
    for (unsigned short b : kinds) {
      CheckUtf16({a, b});
      for (unsigned short c : kinds) CheckUtf16({a, b, c});
    }
  }
}

// Generated texts, and well-formed texts with one byte or unit replaced at random.
TEST(FindInvalid, GeneratedTextsAgreeWithIcu) {
  Generator generate(0x1C0);
  for (size_t length = 0; length < 300; length += 1 + length / 16) {
    for (int variant = 0; variant < 3; ++variant) {
      const bool malformed = variant == 1;
      Units text8 = generate.Utf8(length, malformed, true);
      Units text16 = generate.Utf16(length, malformed, true);
      if (variant == 2 && length > 0) {
        text8[generate.Below(static_cast<unsigned>(length))] = generate.Below(0x100);
        text16[generate.Below(static_cast<unsigned>(length))] = 0xD800 + generate.Below(0x800);
      }
      CheckUtf8(std::vector<uint8_t>(text8.begin(), text8.end()));
      CheckUtf16(std::vector<unsigned short>(text16.begin(), text16.end()));
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
