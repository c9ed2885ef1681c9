// SPDX-License-Identifier: MIT
// The length and validation functions: the documented cases, then the lengths against what the
// plain rendering in tests/oracle writes, on generated well-formed and broken text. Sources end
// at a guard page, so that reading past a count faults.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdint.h>
#include <string.h>
#include <wintext/charset.h>

#include <string>
#include <vector>

#include "charset/kernels/kernels.h"
#include "charset/validator_result.h"
#include "oracle/utf_reference.h"
#include "support/guarded.h"
#include "support/kernel_levels.h"
#include "support/utf_generator.h"

namespace {

using wintext_test::Generator;
using wintext_test::Guarded;
using Units = std::vector<unsigned>;

constexpr int kTerminated = -1;

// A source in the shape its count asks for: terminated for -1, else exactly its units.
template <class T>
Guarded<T> Source(const Units& units, int count) {
  Units stored = units;
  if (count == kTerminated) stored.push_back(0);
  return Guarded<T>::Copy(stored);
}

struct Case {
  const char* what;
  Units source;
  int count;  // -1: terminated source
  long long expected;
  bool null = false;
};

template <class T, class Function>
void RunCases(const std::vector<Case>& cases, Function function) {
  for (const Case& c : cases) {
    Guarded<T> source = Source<T>(c.source, c.count);
    EXPECT_EQ(c.expected, function(c.null ? nullptr : source.data(), c.count)) << c.what;
  }
}

// Each test runs once for each kernel set this CPU can run.
class MeasureKernels : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!wintext::internal::UseKernels(GetParam()))
      GTEST_SKIP() << wintext_test::KernelsUnavailable(GetParam());
  }
  void TearDown() override { wintext_test::UseBestKernels(); }
};

std::string KernelName(const ::testing::TestParamInfo<int>& param) {
  return wintext_test::KernelLevelName(param.param);
}

INSTANTIATE_TEST_SUITE_P(Kernels, MeasureKernels,
                         ::testing::ValuesIn(wintext_test::AllKernelLevels()), KernelName);

TEST_P(MeasureKernels, Utf16LengthFromUtf8Cases) {
  RunCases<char>(
      {
          {"empty", {}, -1, 0},
          {"ascii", {0x41, 0x42}, -1, 2},
          {"two, three and four bytes",
           {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80},
           -1,
           4},
          {"last code point", {0xF4, 0x8F, 0xBF, 0xBF}, -1, 2},
          {"beyond U+10FFFF is one U+FFFD", {0xF4, 0x90, 0x80, 0x80}, -1, 1},
          {"six bytes", {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, -1, 1},
          {"wrapped sum", {0xE0, 0x41, 0x42}, -1, 1},
          {"three bytes whose sum passes U+FFFF: a pair", {0xEF, 0xFF, 0xFF}, -1, 2},
          {"overlong forms decoded", {0xC0, 0x80, 0x41}, -1, 2},
          {"lead byte takes an ascii byte", {0xC3, 0x41, 0x42}, -1, 2},
          {"lone continuation bytes", {0xBF, 0x41}, -1, 2},
          {"incomplete final sequence dropped", {0x41, 0xE2, 0x82}, -1, 1},
          {"mark skipped", {0xEF, 0xBB, 0xBF, 0x41}, -1, 1},
          {"mark alone", {0xEF, 0xBB, 0xBF}, -1, 0},
          {"second mark decoded", {0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}, -1, 1},
          {"two bytes: too few for the mark", {0xEF, 0xBB}, 2, 0},
          {"zero inside the count", {0x41, 0, 0x42}, 3, 3},
          {"count cuts a sequence", {0x41, 0xC3}, 2, 1},
          {"count 0", {}, 0, 0},
          {"count below -1", {0x41}, -2, 0},
          {"null", {}, -1, 0, true},
          {"null with a count", {}, 5, 0, true},
      },
      [](const char* s, int n) { return static_cast<long long>(Utf16LengthFromUtf8(s, n)); });
}

TEST_P(MeasureKernels, Utf8LengthFromUtf16Cases) {
  for (int mark : {0, 1}) {
    const long long m = mark != 0 ? 3 : 0;
    RunCases<unsigned short>(
        {
            {"empty", {}, -1, m},
            {"one to four bytes", {0x41, 0xE9, 0x20AC, 0xD83D, 0xDE00}, -1, m + 10},
            {"edges", {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}, -1, m + 11},
            {"lone low surrogate", {0xDC00}, -1, m + 3},
            {"high surrogate dropped before ascii", {0xD800, 0x41}, -1, m + 1},
            {"high surrogate last dropped", {0x41, 0xD800}, -1, m + 1},
            {"high before a pair dropped", {0xD800, 0xD83D, 0xDE00}, -1, m + 4},
            {"count cuts a pair", {0xD83D}, 1, m},
            {"zero inside the count", {0x41, 0, 0x42}, 3, m + 3},
            {"count below -1", {0x41}, -2, m},
            {"null", {}, -1, m, true},
            {"null with a count", {}, 5, m, true},
        },
        [mark](const unsigned short* s, int n) {
          return static_cast<long long>(Utf8LengthFromUtf16(s, n, mark));
        });
  }
}

TEST_P(MeasureKernels, FindInvalidUtf8Cases) {
  RunCases<char>(
      {
          {"empty", {}, -1, -1},
          {"ascii", {0x41, 0x5C}, -1, -1},
          {"edges of each length",
           {0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xED, 0x9F, 0xBF,
            0xEE, 0x80, 0x80, 0xF0, 0x90, 0x80, 0x80, 0xF4, 0x8F, 0xBF, 0xBF},
           -1,
           -1},
          {"mark", {0xEF, 0xBB, 0xBF, 0x41}, -1, -1},
          {"overlong slash", {0x61, 0xC0, 0xAF}, -1, 1},
          {"overlong two bytes", {0xC1, 0xBF}, -1, 0},
          {"overlong three bytes", {0x41, 0xE0, 0x9F, 0xBF}, -1, 1},
          {"overlong four bytes", {0xF0, 0x8F, 0xBF, 0xBF}, -1, 0},
          {"surrogate", {0x41, 0x42, 0xED, 0xA0, 0x80}, -1, 2},
          {"beyond U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, -1, 0},
          {"F5 and above", {0xF5, 0x80, 0x80, 0x80}, -1, 0},
          {"five bytes", {0xF8, 0x88, 0x80, 0x80, 0x80}, -1, 0},
          {"FF", {0x41, 0xFF}, -1, 1},
          {"stray continuation", {0x41, 0x80}, -1, 1},
          {"lead byte before a backslash", {0x41, 0xC3, 0x5C}, -1, 1},
          {"third byte not a continuation", {0xE2, 0x82, 0x41}, -1, 0},
          {"fourth byte not a continuation", {0xF0, 0x9F, 0x98, 0xC0}, -1, 0},
          {"truncated at the end", {0x41, 0x42, 0xE2, 0x82}, -1, 2},
          {"truncated by the count", {0x41, 0xC3, 0xA9}, 2, 1},
          {"later error after good text",
           {0xC3, 0xA9, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0xC0},
           -1,
           12},
          {"zero inside the count", {0x41, 0, 0xC3, 0xA9}, 4, -1},
          {"count 0", {}, 0, -1},
          {"count below -1", {0xC0}, -2, -1},
          {"null, count 0", {}, 0, -1, true},
          {"null, terminated", {}, -1, 0, true},
          {"null with a count", {}, 3, 0, true},
          {"null, count below -1", {}, -2, -1, true},
      },
      [](const char* s, int n) { return static_cast<long long>(FindInvalidUtf8(s, n)); });
}

TEST_P(MeasureKernels, FindInvalidUtf16Cases) {
  RunCases<unsigned short>(
      {
          {"empty", {}, -1, -1},
          {"pairs and other units",
           {0x41, 0xD83D, 0xDE00, 0xDBFF, 0xDFFF, 0xFFFF, 0xD7FF, 0xE000},
           -1,
           -1},
          {"high last", {0x41, 0xD800}, -1, 1},
          {"high before ascii", {0xD800, 0x41}, -1, 0},
          {"high before a pair", {0x41, 0xD800, 0xD83D, 0xDE00}, -1, 1},
          {"low alone", {0x41, 0x42, 0x43, 0x44, 0x45, 0xDC00}, -1, 5},
          {"two lows", {0xD83D, 0xDE00, 0xDE00}, -1, 2},
          {"count cuts a pair", {0xD83D, 0xDE00}, 1, 0},
          {"zero inside the count", {0x41, 0, 0xD800}, 3, 2},
          {"count below -1", {0xD800}, -2, -1},
          {"null, count 0", {}, 0, -1, true},
          {"null, terminated", {}, -1, 0, true},
          {"null with a count", {}, 3, 0, true},
          {"null, count below -1", {}, -2, -1, true},
      },
      [](const unsigned short* s, int n) {
        return static_cast<long long>(FindInvalidUtf16(s, n));
      });
}

// ---- The lengths against the plain rendering --------------------------------------------------

// Every length to 80 bytes or units, then across blocks and a few long ones.
std::vector<size_t> Lengths() {
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 80; ++n) lengths.push_back(n);
  for (size_t n : {127u, 128u, 129u, 1000u, 4099u}) lengths.push_back(n);
  return lengths;
}

// A source ends in an incomplete sequence, under the lenient reading of its bytes.
bool EndsIncomplete(const Units& bytes, size_t from) {
  size_t i = from;
  while (i < bytes.size()) {
    const size_t step =
        1 + static_cast<size_t>(wintext_oracle::TrailingBytes(static_cast<uint8_t>(bytes[i])));
    if (bytes.size() - i < step) return true;
    i += step;
  }
  return false;
}

// For each generated text: the length equals what the oracle writes, and a destination of
// length + 1 (+ 2 where the documented case applies) gets the whole text and the result 1.
TEST_P(MeasureKernels, Utf16LengthFromUtf8MatchesTheOracle) {
  Generator generate(0x1E9108);
  for (size_t length : Lengths()) {
    for (int variant = 0; variant < 6; ++variant) {
      const bool malformed = variant & 1, counted = variant & 2;
      Units text = generate.Utf8(length, malformed, counted);
      if (variant >= 4 && text.size() >= 3) text[0] = 0xEF, text[1] = 0xBB, text[2] = 0xBF;
      const int count = counted ? static_cast<int>(text.size()) : kTerminated;
      Guarded<char> source = Source<char>(text, count);
      const size_t got = Utf16LengthFromUtf8(source.data(), count);
      const size_t want = wintext_oracle::ReferenceUtf16Length(source.data(), count, text.size());
      ASSERT_EQ(want, got) << "length " << length << ", variant " << variant;
      ASSERT_LE(got, text.size());
      const bool mark = text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF;
      const size_t slack = EndsIncomplete(text, mark ? 3 : 0) ? 2 : 1;
      Guarded<unsigned short> destination(got + slack);
      EXPECT_EQ(1, ConvertUtf8ToUtf16(source.data(), count, destination.data(),
                                      static_cast<unsigned>(got + slack)))
          << "length " << length << ", variant " << variant;
      EXPECT_EQ(0, destination[got]);
      if (slack == 2) {  // the documented case: one unit less still gives the whole text
        Guarded<unsigned short> tight(got + 1);
        EXPECT_EQ(0, ConvertUtf8ToUtf16(source.data(), count, tight.data(),
                                        static_cast<unsigned>(got + 1)));
        EXPECT_EQ(std::vector<unsigned short>(destination.data(), destination.data() + got + 1),
                  tight.Contents());
      }
    }
  }
}

TEST_P(MeasureKernels, Utf8LengthFromUtf16MatchesTheOracle) {
  Generator generate(0x1E9116);
  for (size_t length : Lengths()) {
    for (int variant = 0; variant < 6; ++variant) {
      const bool malformed = variant & 1, counted = variant & 2;
      const int mark = variant >= 4 ? 1 : 0;
      const Units text = generate.Utf16(length, malformed, counted);
      const int count = counted ? static_cast<int>(text.size()) : kTerminated;
      Guarded<unsigned short> source = Source<unsigned short>(text, count);
      const size_t got = Utf8LengthFromUtf16(source.data(), count, mark);
      const size_t want =
          wintext_oracle::ReferenceUtf8Length(source.data(), count, mark, text.size());
      ASSERT_EQ(want, got) << "length " << length << ", variant " << variant;
      ASSERT_LE(got, 3 * text.size() + 3u * static_cast<unsigned>(mark));
      // The conversion writes the mark only into 5 bytes or more (the documented empty case).
      const size_t capacity = got == 3 && mark != 0 ? 5 : got + 1;
      Guarded<char> destination(capacity);
      EXPECT_EQ(1, ConvertUtf16ToUtf8(source.data(), count, destination.data(),
                                      static_cast<unsigned>(capacity), mark))
          << "length " << length << ", variant " << variant;
      EXPECT_EQ(0, destination[got]);
      if (got > 0 && capacity == got + 1) {  // one byte less does not hold it
        Guarded<char> tight(got);
        EXPECT_EQ(0, ConvertUtf16ToUtf8(source.data(), count, tight.data(),
                                        static_cast<unsigned>(got), mark));
      }
    }
  }
}

// Texts long enough that the kernels' per-lane sums must be carried over before they wrap.
TEST_P(MeasureKernels, Utf8LengthFromUtf16OfLongTexts) {
  const struct {
    unsigned unit;
    size_t bytes;
  } kinds[] = {{0x61, 1}, {0xE9, 2}, {0x4E2D, 3}};
  for (const auto& kind : kinds) {
    const size_t length = 300000;
    const Units text(length, kind.unit);
    Guarded<unsigned short> source = Guarded<unsigned short>::Copy(text);
    EXPECT_EQ(length * kind.bytes, Utf8LengthFromUtf16(source.data(), static_cast<int>(length), 0))
        << std::hex << kind.unit;
  }
}

// The validators' result from the offset that they measure as a size_t, where a terminated
// source is longer than an int can count (the texts themselves are in terminated_test.cpp).
TEST(ValidatorResult, OffsetsPastIntMax) {
  using wintext::internal::ValidatorResult;
  const size_t max = INT_MAX;
  EXPECT_EQ(-1, ValidatorResult(0, 0));
  EXPECT_EQ(0, ValidatorResult(0, 1));
  EXPECT_EQ(-1, ValidatorResult(max + 1, max + 1));  // well-formed, however long
  EXPECT_EQ(INT_MAX, ValidatorResult(max, max + 64));
  EXPECT_EQ(-2, ValidatorResult(max + 1, max + 64));
  if (sizeof(size_t) > 4) {
    const size_t two32 = size_t(1) << 31 << 1;
    EXPECT_EQ(-2, ValidatorResult(two32 - 1, two32 + 64));  // not -1
    EXPECT_EQ(-2, ValidatorResult(two32 + 7, two32 + 64));  // not 7
  }
}

// The mark's room rule: the mark is written only into 5 bytes or more. With the mark, a source
// that converts to nothing has the length 3, and its length + 1 = 4 bytes give the result 1 but
// no mark; 5 bytes give the mark. One character more and length + 1 holds the mark again.
TEST(MarkRoom, SourcesThatConvertToNothing) {
  const struct {
    const char* what;
    Units source;
    bool null;
  } cases[] = {
      {"empty", {}, false},
      {"only unpaired high surrogates", {0xD800, 0xDBFF, 0xD83D}, false},
      {"null", {}, true},
  };
  const std::vector<char> mark = {'\xEF', '\xBB', '\xBF', 0};
  for (const auto& c : cases) {
    Guarded<unsigned short> held = Source<unsigned short>(c.source, kTerminated);
    const unsigned short* source = c.null ? nullptr : held.data();
    ASSERT_EQ(3u, Utf8LengthFromUtf16(source, kTerminated, 1)) << c.what;
    Guarded<char> four(4), five(4 + 1);
    EXPECT_EQ(1, ConvertUtf16ToUtf8(source, kTerminated, four.data(), 4, 1)) << c.what;
    EXPECT_EQ(0, four[0]) << c.what << ": no mark in 4 bytes";
    EXPECT_EQ(1, ConvertUtf16ToUtf8(source, kTerminated, five.data(), 5, 1)) << c.what;
    EXPECT_EQ(mark, std::vector<char>(five.data(), five.data() + 4)) << c.what;
  }
  Guarded<unsigned short> one = Source<unsigned short>({0xD800, 0x41}, kTerminated);
  ASSERT_EQ(4u, Utf8LengthFromUtf16(one.data(), kTerminated, 1));
  Guarded<char> five(5);
  EXPECT_EQ(1, ConvertUtf16ToUtf8(one.data(), kTerminated, five.data(), 5, 1));
  EXPECT_EQ((std::vector<char>{'\xEF', '\xBB', '\xBF', 'A', 0}), five.Contents());
}

// Where a text stops being well-formed UTF-16, from the definition: a high surrogate needs a low
// one right after it, and a low one needs a high one right before it.
long long FirstUnpairedSurrogate(const Units& units) {
  size_t i = 0;
  while (i < units.size()) {
    if (wintext_oracle::IsHigh(units[i])) {
      if (i + 1 == units.size() || !wintext_oracle::IsLow(units[i + 1])) break;
      i += 2;
    } else if (wintext_oracle::IsLow(units[i])) {
      break;
    } else {
      ++i;
    }
  }
  return i == units.size() ? -1 : static_cast<long long>(i);
}

// Well-formed generated text with one surrogate out of place at each position, the end included
// (a high one before a unit that is not a low one or last, a low one after a unit that is not a
// high one, two lows after a high one), and broken text as generated.
TEST_P(MeasureKernels, FindInvalidUtf16MatchesTheDefinition) {
  Generator generate(0x1E91F1);
  for (size_t length : Lengths()) {
    const Units text = generate.Utf16(length, false, false);
    std::vector<Units> texts = {text, generate.Utf16(length, true, false)};
    const size_t step = length <= 80 ? 1 : 37;
    for (size_t at = 0; at <= length; at += step) {
      for (unsigned bad : {0xD812u, 0xDC34u}) {
        Units broken = text;
        broken.insert(broken.begin() + static_cast<long>(at), bad);
        texts.push_back(broken);
      }
    }
    if (length != 0 && length % 64 == 0) {
      // A high surrogate alone in the last place of a text of whole 64-unit steps.
      Units last(length, 'a');
      last.back() = 0xD812;
      texts.push_back(last);
    }
    for (const Units& units : texts) {
      for (int count : {static_cast<int>(units.size()), kTerminated}) {
        Guarded<unsigned short> source = Source<unsigned short>(units, count);
        ASSERT_EQ(FirstUnpairedSurrogate(units), FindInvalidUtf16(source.data(), count))
            << "length " << units.size() << ", count " << count;
      }
    }
  }
}

// Long runs of ASCII with one other character at every position: the word-at-a-time step must
// hand over to the scalar one exactly where the ASCII ends, in all four functions; the lengths
// about 64, 128 and 256 take the AVX-512 kernels' blocks, their short-text step and their ASCII
// steps up to their ends.
TEST_P(MeasureKernels, OneCharacterInAscii) {
  const std::vector<Units> wide = {{0xE9}, {0xD83D, 0xDE00}, {0xDC00}, {0xD800}};
  const std::vector<Units> narrow = {{0xC3, 0xA9}, {0xF0, 0x9F, 0x98, 0x80}, {0x80}, {0xE2, 0x82}};
  const long long wideBytes[] = {2, 4, 3, 0}, wideInvalid[] = {-1, -1, 0, 0};
  const long long narrowUnits[] = {1, 2, 1, 0}, narrowInvalid[] = {-1, -1, 0, 0};
  for (size_t length :
       {7u, 8u, 9u, 15u, 16u, 17u, 33u, 63u, 64u, 65u, 127u, 128u, 129u, 255u, 256u, 257u}) {
    for (size_t at = 0; at <= length; ++at) {
      for (size_t k = 0; k < wide.size(); ++k) {
        Units text16(length, 0x61), text8(length, 0x61);
        text16.insert(text16.begin() + static_cast<long>(at), wide[k].begin(), wide[k].end());
        text8.insert(text8.begin() + static_cast<long>(at), narrow[k].begin(), narrow[k].end());
        // The incomplete sequence goes last, where the conversion drops it.
        if (k == 3) text8 = Units(text8.begin(), text8.begin() + static_cast<long>(at + 2));
        const long long ascii8 = static_cast<long long>(k == 3 ? at : length);
        Guarded<unsigned short> s16 = Guarded<unsigned short>::Copy(text16);
        Guarded<char> s8 = Guarded<char>::Copy(text8);
        const int n16 = static_cast<int>(text16.size()), n8 = static_cast<int>(text8.size());
        EXPECT_EQ(static_cast<long long>(length) + wideBytes[k],
                  static_cast<long long>(Utf8LengthFromUtf16(s16.data(), n16, 0)));
        EXPECT_EQ(wideInvalid[k] < 0 ? -1 : static_cast<long long>(at),
                  FindInvalidUtf16(s16.data(), n16));
        EXPECT_EQ(ascii8 + narrowUnits[k],
                  static_cast<long long>(Utf16LengthFromUtf8(s8.data(), n8)));
        EXPECT_EQ(narrowInvalid[k] < 0 ? -1 : static_cast<long long>(at),
                  FindInvalidUtf8(s8.data(), n8));
        if (HasFailure()) {
          ADD_FAILURE() << "length " << length << ", at " << at << ", character " << k;
          return;
        }
      }
    }
  }
}

// ASCII of whole steps (the AVX-512 kernels take 128 units or 256 bytes at once), alone and after
// a character that is not ASCII, after which the blocks take the ASCII in runs.
TEST_P(MeasureKernels, AsciiOfWholeSteps) {
  for (size_t length : {128u, 256u, 512u, 1000u}) {
    for (int first : {0, 1}) {
      Units text16(length, 0x61), text8(length, 0x61);
      if (first != 0) {
        text16.insert(text16.begin(), 0xE9);
        text8.insert(text8.begin(), {0xC3, 0xA9});
      }
      Guarded<unsigned short> s16 = Guarded<unsigned short>::Copy(text16);
      Guarded<char> s8 = Guarded<char>::Copy(text8);
      const int n16 = static_cast<int>(text16.size()), n8 = static_cast<int>(text8.size());
      EXPECT_EQ(length + 2 * first, Utf8LengthFromUtf16(s16.data(), n16, 0)) << length;
      EXPECT_EQ(-1, FindInvalidUtf16(s16.data(), n16)) << length;
      EXPECT_EQ(length + first, Utf16LengthFromUtf8(s8.data(), n8)) << length;
      EXPECT_EQ(-1, FindInvalidUtf8(s8.data(), n8)) << length;
    }
    // After an encoded surrogate, which the blocks of the usual shape read on from: each ASCII
    // byte adds one unit to what the surrogate's bytes give alone.
    const Units surrogate = {0xED, 0xA0, 0x80};
    Units text8 = surrogate;
    text8.insert(text8.end(), length, 0x61);
    Guarded<char> alone = Guarded<char>::Copy(surrogate);
    Guarded<char> s8 = Guarded<char>::Copy(text8);
    EXPECT_EQ(Utf16LengthFromUtf8(alone.data(), 3) + length,
              Utf16LengthFromUtf8(s8.data(), static_cast<int>(text8.size())))
        << length;
  }
}

// Where a text stops being well-formed UTF-8, from Unicode's table of well-formed sequences.
long long FirstIllFormed(const Units& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned first = bytes[i];
    size_t length = 1;
    unsigned low = 0x80, high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
      length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
      length = 3;
      low = first == 0xE0 ? 0xA0 : 0x80;
      high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
      length = 4;
      low = first == 0xF0 ? 0x90 : 0x80;
      high = first == 0xF4 ? 0x8F : 0xBF;
    } else if (first >= 0x80) {
      break;
    }
    if (length > 1) {
      if (bytes.size() - i < length || bytes[i + 1] < low || bytes[i + 1] > high) break;
      bool rest = true;
      for (size_t j = 2; j < length; ++j)
        rest = rest && bytes[i + j] >= 0x80 && bytes[i + j] <= 0xBF;
      if (!rest) break;
    }
    i += length;
  }
  return i == bytes.size() ? -1 : static_cast<long long>(i);
}

// Long multi-byte texts, as they are and with one byte changed at every place (to bytes that end,
// cut short or run on a sequence, or make it over-long, a surrogate, beyond U+10FFFF, or five or
// six bytes long): the blocks of the UTF-8 kernels hand over to the exact loops at the right place.
TEST_P(MeasureKernels, Utf8SideOverMultiByteBlocks) {
  const unsigned odd[] = {0x00, 0x41, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                          0xC3, 0xE0, 0xE4, 0xED, 0xF0, 0xF4, 0xF5, 0xF8, 0xFC};
  for (const Units& text : wintext_test::MultiByteTexts(false)) {
    Guarded<char> source = Guarded<char>::Copy(text);
    const int size = static_cast<int>(text.size());
    for (size_t at = 0; at <= text.size(); ++at) {
      for (unsigned value : odd) {
        Units changed = text;
        if (at < text.size()) {
          if (text[at] == value) continue;
          changed[at] = value;
          source[at] = static_cast<char>(value);
        }
        ASSERT_EQ(wintext_oracle::ReferenceUtf16Length(source.data(), size, text.size()),
                  Utf16LengthFromUtf8(source.data(), size))
            << std::hex << value << " at " << std::dec << at;
        ASSERT_EQ(FirstIllFormed(changed), FindInvalidUtf8(source.data(), size))
            << std::hex << value << " at " << std::dec << at;
        if (at == text.size()) break;  // the text as it is, once
      }
      if (at < text.size()) source[at] = static_cast<char>(text[at]);
    }
  }
}

// Each first byte in the word-at-a-time step, and the hand-over from that step back to the
// kernel after long stretches of random bytes, at every count.
TEST_P(MeasureKernels, Utf16LengthOverTheWordStepAndBackOff) {
  std::vector<Units> texts = wintext_test::EveryFirstByteTexts();
  for (const Units& text : wintext_test::RandomThenWellFormedTexts()) texts.push_back(text);
  for (const Units& text : texts) {
    Guarded<char> source = Guarded<char>::Copy(text);
    for (size_t count = text.size() > 700 ? text.size() - 700 : 0; count <= text.size(); ++count) {
      const int n = static_cast<int>(count);
      ASSERT_EQ(wintext_oracle::ReferenceUtf16Length(source.data(), n, count),
                Utf16LengthFromUtf8(source.data(), n))
          << "count " << count << " of " << text.size();
    }
  }
}

// The terminated lengths of each set: every start within an aligned line, bytes of 0 before the
// text and inside 16-bit units, and texts that end right before a guard page.
template <class Unit>
void ExpectTerminatedLengths(size_t (*length)(const Unit*)) {
  struct alignas(64) Lines {
    Unit units[64 * 6];
  } lines;
  constexpr size_t kPerLine = 64 / sizeof(Unit);
  for (size_t start = 0; start < kPerLine; ++start) {
    for (size_t n = 0; n < 3 * kPerLine + 5; ++n) {
      memset(&lines, 0, sizeof lines);
      // Units with a 0 byte in them where they are 16 bits wide (0x0100, 0x0001 and the like).
      for (size_t i = 0; i < n; ++i) {
        const unsigned low = 1u + static_cast<unsigned>(i % 255);
        const unsigned wide = i % 2 == 0 ? 0x100u | low : low << 8;
        lines.units[start + i] = static_cast<Unit>(sizeof(Unit) == 1 ? low : wide);
      }
      lines.units[start + n + 1] = 'x';  // a unit after the terminator
      ASSERT_EQ(length(lines.units + start), n) << "start " << start << ", length " << n;
    }
  }
  for (size_t n = 0; n < 200; ++n) {
    Guarded<Unit> text(n + 1);
    for (size_t i = 0; i < n; ++i) text.data()[i] = static_cast<Unit>('a' + i % 26);
    text.data()[n] = 0;
    ASSERT_EQ(length(text.data()), n) << "at a page end, length " << n;
  }
}

TEST_P(MeasureKernels, TerminatedLengthsCountUpToTheFirstZeroUnit) {
  ExpectTerminatedLengths(wintext::internal::SelectKernels().terminatedLength8);
  ExpectTerminatedLengths(wintext::internal::SelectKernels().terminatedLength16);
}

// The ASCII kernels on their own, with source and destination of exactly n elements that end at a
// guard page: they take the ASCII prefix (a whole block may stop them short of it, never past it)
// and write nothing past n.
TEST_P(MeasureKernels, AsciiKernelsStayWithinTheirRuns) {
  const wintext::internal::Kernels& kernels = wintext::internal::SelectKernels();
  for (size_t n = 0; n < 200; ++n) {
    for (size_t other : {n, n / 2, n / 3 * 2}) {  // the first byte or unit from 0x80 up, if < n
      Guarded<uint8_t> bytes(n);
      Guarded<uint16_t> units(n);
      for (size_t i = 0; i < n; ++i) {
        bytes.data()[i] = static_cast<uint8_t>(i == other ? 0xC3 : 'a' + i % 26);
        units.data()[i] = static_cast<uint16_t>(i == other ? 0xE9 : 'a' + i % 26);
      }
      Guarded<uint16_t> wide(n);
      Guarded<uint8_t> narrow(n);
      const size_t widened = kernels.asciiToUtf16(bytes.data(), n, wide.data());
      const size_t narrowed = kernels.asciiToUtf8(units.data(), n, narrow.data());
      ASSERT_LE(widened, other) << "n " << n;
      ASSERT_LE(narrowed, other) << "n " << n;
      for (size_t i = 0; i < widened; ++i) ASSERT_EQ(wide.data()[i], bytes.data()[i]);
      for (size_t i = 0; i < narrowed; ++i) ASSERT_EQ(narrow.data()[i], units.data()[i]);
      // Nothing past the prefix but what a block of it would also write there.
      for (size_t i = widened; i < n; ++i)
        ASSERT_TRUE(wide.data()[i] == 0xCCCC || wide.data()[i] == bytes.data()[i])
            << "n " << n << ", at " << i;
      for (size_t i = narrowed; i < n; ++i)
        ASSERT_TRUE(narrow.data()[i] == 0xCC || narrow.data()[i] == units.data()[i])
            << "n " << n << ", at " << i;
    }
  }
}

}  // namespace
