// SPDX-License-Identifier: MIT
// Conversion between the ANSI code page and UTF-16 into caller-sized destinations.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <wintext/charset.h>

#include <vector>

#include "charset/case_tables.h"
#include "support/guarded.h"
#include "support/huge_text.h"
#include "support/text.h"

namespace {

using wintext_test::Guarded;
using wintext_test::Text;

struct MbToUtf16 {
  static constexpr const char* kName = "MbToUtf16";
  typedef char From;
  typedef unsigned short To;
  static int Convert(const From* source, To* destination, int count) {
    return ConvertMbToUtf16(source, destination, count);
  }
};

struct Utf16ToMb {
  static constexpr const char* kName = "Utf16ToMb";
  typedef unsigned short From;
  typedef char To;
  static int Convert(const From* source, To* destination, int count) {
    return ConvertUtf16ToMb(source, destination, count);
  }
};

template <class Direction>
class AnsiConvertTest : public ::testing::Test {
 protected:
  // The source (null when absent) at the end of a guarded buffer.
  struct Source {
    typedef typename Direction::From Unit;
    explicit Source(const Text<Unit>* text) : buffer(text ? text->size() + 1 : 0) {
      if (text == nullptr) return;
      for (size_t i = 0; i <= text->size(); ++i) buffer[i] = text->c_str()[i];
      data = buffer.data();
    }
    Guarded<Unit> buffer;
    const Unit* data = nullptr;
  };
};

typedef ::testing::Types<MbToUtf16, Utf16ToMb> Directions;
struct DirectionNames {
  template <class Direction>
  static std::string GetName(int) {
    return Direction::kName;
  }
};
TYPED_TEST_SUITE(AnsiConvertTest, Directions, DirectionNames);

constexpr int kFiller = -1;  // the slot keeps the filler the destination was made with
constexpr int kAny = -2;     // what a failed conversion left there: not looked at

TYPED_TEST(AnsiConvertTest, HonoursTheCapacityAndTerminatesTheDestination) {
  typedef typename TypeParam::From From;
  typedef typename TypeParam::To To;
  const Text<From> abc("abc");
  const Text<From> empty("");
  struct Case {
    const Text<From>* source;  // null: a null source
    int capacity;
    int result;
    std::vector<int> slots;  // the whole destination afterwards
  };
  const int a = 'a', b = 'b', c = 'c', F = kFiller;
  const std::vector<Case> cases = {
      // A capacity of 0 writes nothing (the destination is the guard page itself).
      {nullptr, 0, 1, {}},
      {&empty, 0, 1, {}},
      {&abc, 0, 1, {}},
      {nullptr, 1, 1, {0}},
      {nullptr, 3, 1, {0, F, F}},
      {&empty, 1, 1, {0}},
      {&empty, 3, 1, {0, F, F}},
      {&abc, 1, 0, {0}},
      {&abc, 3, 0, {kAny, kAny, 0}},
      {&abc, 4, 1, {a, b, c, 0}},
      {&abc, 5, 1, {a, b, c, 0, kAny}},
      {&abc, 10, 1, {a, b, c, 0, kAny, kAny, kAny, kAny, kAny, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << (k.source ? (k.source->size() ? "abc" : "empty") : "null")
                                      << " into " << k.capacity);
    typename TestFixture::Source source(k.source);
    Guarded<To> destination(static_cast<size_t>(k.capacity));
    const To filler = destination.size() ? destination[0] : To();
    EXPECT_EQ(TypeParam::Convert(source.data, destination.data(), k.capacity), k.result);
    for (size_t i = 0; i < k.slots.size(); ++i) {
      if (k.slots[i] == kAny) continue;
      const To expected = k.slots[i] == kFiller ? filler : static_cast<To>(k.slots[i]);
      EXPECT_EQ(destination[i], expected) << "slot " << i;
    }
    if (k.source != nullptr) {
      EXPECT_EQ(wintext_test::UnitsOf(source.data), wintext_test::UnitsOf(*k.source));
    }
  }
}

#if !defined(_WIN32)

// Off Windows the ANSI code page is Windows-1252, unless the build made it UTF-8
// (WINTEXT_STANDIN_CODE_PAGE=65001; ansi_by_number_test.cpp has UTF-8's cases).

bool StandinIs1252() { return wintext::charset::AnsiShape().codePage == 1252; }

std::vector<unsigned> AllBytes() {
  std::vector<unsigned> bytes;
  for (unsigned byte = 1; byte <= 0xFF; ++byte) bytes.push_back(byte);
  return bytes;
}

TEST(AnsiCodePageTest, Windows1252ToUtf16) {
  if (!StandinIs1252()) GTEST_SKIP() << "the stand-ins' ANSI code page is UTF-8";
  Guarded<char> source(256);
  for (unsigned byte = 1; byte <= 0xFF; ++byte) source[byte - 1] = static_cast<char>(byte);
  source[255] = 0;
  Guarded<unsigned short> wide(256);
  ASSERT_EQ(ConvertMbToUtf16(source.data(), wide.data(), 256), 1);
  EXPECT_EQ(wide[255], 0);
  for (unsigned byte = 1; byte < 0x80; ++byte) EXPECT_EQ(wide[byte - 1], byte);
  for (unsigned byte = 0xA0; byte <= 0xFF; ++byte) EXPECT_EQ(wide[byte - 1], byte);
  // The five bytes 1252 leaves undefined stand for the control characters of the same value.
  for (unsigned byte : {0x81u, 0x8Du, 0x8Fu, 0x90u, 0x9Du}) EXPECT_EQ(wide[byte - 1], byte);
  EXPECT_EQ(wide[0x80 - 1], 0x20AC);  // euro sign
  EXPECT_EQ(wide[0x8A - 1], 0x0160);  // S caron
  EXPECT_EQ(wide[0x99 - 1], 0x2122);  // trade mark sign
  EXPECT_EQ(wide[0x9F - 1], 0x0178);  // Y diaeresis

  // And back: every byte, the undefined five included, comes back as itself.
  Guarded<char> back(256);
  ASSERT_EQ(ConvertUtf16ToMb(wide.data(), back.data(), 256), 1);
  EXPECT_EQ(wintext_test::UnitsOf(back.data()), AllBytes());
}

TEST(AnsiCodePageTest, CharactersWithoutAByteBecomeQuestionMarks) {
  if (!StandinIs1252()) GTEST_SKIP() << "the stand-ins' ANSI code page is UTF-8";
  struct Case {
    Text<unsigned short> source;
    const char* expected;
  };
  typedef Text<unsigned short> W;
  const std::vector<Case> cases = {
      {W::Units({0x0100, 0x4E2D, 0x20AC}), "??\x80"},  // A macron, a CJK ideograph, euro sign
      {W::Units({0xD83D, 0xDE00, 0x41}), "??A"},       // each half of a surrogate pair
      {W::Units({0xD800, 0x41, 0xDC00}), "?A?"},       // and each unpaired half
      {W::Units({0xFFFF, 0x0178}), "?\x9F"},
  };
  for (const Case& c : cases) {
    const size_t length = strlen(c.expected);
    Guarded<char> exact(length + 1);
    EXPECT_EQ(ConvertUtf16ToMb(c.source.c_str(), exact.data(), static_cast<int>(length + 1)), 1);
    EXPECT_STREQ(exact.data(), c.expected);
    // One byte short: the conversion fails and the destination is still terminated.
    Guarded<char> shorter(length);
    EXPECT_EQ(ConvertUtf16ToMb(c.source.c_str(), shorter.data(), static_cast<int>(length)), 0);
    EXPECT_EQ(shorter[length - 1], 0);
  }
}

#endif  // !_WIN32

// The service takes the count with the terminator as an int: a longer text must not be cut to
// what its length is modulo 2^32 (here 2 bytes) and reported as converted.
TEST(AnsiConvertLimitTest, TextLongerThanTheServiceCountFails) {
  using wintext_test::HugeScans;
  if (const char* why = wintext_test::HugeTextsUnavailable(HugeScans::kStrlen)) GTEST_SKIP() << why;
#if defined(WINTEXT_TEST_HUGE_TEXTS)
  wintext_test::HugeText<char> text((size_t(1) << 32) + 2, 'a');
  if (text.data() == nullptr) GTEST_SKIP() << "cannot map 4 GiB of address space";
  ASSERT_EQ(strlen(text.data()), (size_t(1) << 32) + 2);
  Guarded<unsigned short> destination(10);
  EXPECT_EQ(ConvertMbToUtf16(text.data(), destination.data(), 10), 0);
  EXPECT_EQ(destination[0], 0);
  EXPECT_EQ(destination[9], 0);
#endif
}

}  // namespace
