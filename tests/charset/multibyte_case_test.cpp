// SPDX-License-Identifier: MIT
// Uppercasing and comparison ignoring case on double-byte and UTF-8 code pages, through the test
// build's choice of code-page shape (932, 936, 949, 950 and UTF-8, over the stand-ins off
// Windows).
#include <gtest/gtest.h>
#include <string.h>
#include <wintext/charset.h>

#include <random>
#include <string>
#include <vector>

#include "charset/case_tables.h"
#include "charset/kernels/kernels.h"
#include "charset/utf_core.h"
#include "platform/code_page_services.h"
#include "platform/test_hooks.h"
#include "support/guarded.h"
#include "support/kernel_levels.h"

namespace {

namespace cs = wintext::charset;
using wintext_test::Guarded;

// Every test leaves the platform's own shape behind.
class MultiByteTest : public ::testing::Test {
 protected:
  void TearDown() override { wintext_test_set_code_page_shape(0); }
};

#if !defined(_WIN32)

Guarded<char> GuardedCopy(const std::string& text) {
  std::vector<char> bytes(text.begin(), text.end());
  bytes.push_back('\0');
  return Guarded<char>::Copy(bytes);
}

int Sign(int v) { return (v > 0) - (v < 0); }

std::string SystemUpper(const std::string& text);

std::string Upper(void (*upper)(const char*, char*), const std::string& text) {
  Guarded<char> source = GuardedCopy(text);
  std::vector<char> out(text.size() + 1, '#');
  upper(source.data(), out.data());
  EXPECT_EQ(out[text.size()], '\0') << "the terminator is written where the source's is";
  return std::string(out.data());
}

TEST_F(MultiByteTest, DoubleByteTablesLeaveLeadBytesAndListThePairsThatChange) {
  wintext_test_set_code_page_shape(932);
  const wintext::platform::CodePageShape& shape = cs::AnsiShape();
  EXPECT_EQ(cs::AnsiUpperTable[0], 0);
  for (int b = 1; b < 256; ++b) {
    const int expected = shape.lead[b] != 0 ? b : (b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b;
    EXPECT_EQ(cs::AnsiUpperTable[b], expected) << b;
    EXPECT_EQ(cs::OemUpperTable[b], cs::AnsiUpperTable[b]) << b;
  }
  const cs::PairUppers& pairs = cs::AnsiPairUppers;
  ASSERT_GT(pairs.count, 0u);
  for (unsigned i = 0; i < pairs.count; ++i) {
    if (i > 0) {
      EXPECT_LT(pairs.entries[i - 1].pair, pairs.entries[i].pair) << i;
    }
    EXPECT_NE(pairs.entries[i].pair, pairs.entries[i].upper) << i;
    EXPECT_EQ(shape.lead[pairs.entries[i].upper >> 8], 1) << i;
  }
  EXPECT_EQ(cs::OemPairUppers.count, pairs.count);
  // The full-width, Greek and Cyrillic letters, and nothing of ASCII or kana.
  auto upperOf = [&](unsigned pair) {
    for (unsigned i = 0; i < pairs.count; ++i)
      if (pairs.entries[i].pair == pair) return static_cast<unsigned>(pairs.entries[i].upper);
    return pair;
  };
  EXPECT_EQ(upperOf(0x8281), 0x8260u);  // full-width a
  EXPECT_EQ(upperOf(0x829A), 0x8279u);  // full-width z
  EXPECT_EQ(upperOf(0x83BF), 0x839Fu);  // alpha
  EXPECT_EQ(upperOf(0x8470), 0x8440u);  // Cyrillic a
  EXPECT_EQ(upperOf(0x8260), 0x8260u);  // full-width A stays
  EXPECT_EQ(upperOf(0x8366), 0x8366u);  // a katakana with trail byte 66 ("f")
}

TEST_F(MultiByteTest, Utf8TablesLeaveEveryByteFrom80Up) {
  wintext_test_set_code_page_shape(65001);
  (void)cs::AnsiShape();
  for (int b = 0; b < 256; ++b) {
    const int expected = (b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b;
    EXPECT_EQ(cs::AnsiUpperTable[b], expected) << b;
    EXPECT_EQ(cs::OemUpperTable[b], expected) << b;
  }
  EXPECT_EQ(cs::AnsiPairUppers.count, 0u);
}

struct UpperCase {
  unsigned codePage;
  std::string text;
  std::string upper;
};

const UpperCase kUpperCases[] = {
    // 932: "データ" keeps its trail bytes 66 and 5E; full-width abc; half-width kana stay.
    {932, "\x83\x66\x81\x5B\x83\x5E", "\x83\x66\x81\x5B\x83\x5E"},
    {932, "x\x82\x81\x82\x82\x82\x83y", "X\x82\x60\x82\x61\x82\x62Y"},
    {932, "\x83\xBF\x83\xC0 \x84\x70", "\x83\x9F\x83\xA0 \x84\x40"},
    {932,
     "\xB1\xB2"
     "a",
     "\xB1\xB2"
     "A"},
    // "ソ" and "表" end in 5C; a lead byte just before the terminator is a byte alone.
    {932,
     "\x83\x5C\x95\x5C"
     "a",
     "\x83\x5C\x95\x5C"
     "A"},
    {932, "abc\x83", "ABC\x83"},
    {932, "\x83", "\x83"},
    // A lead byte takes the next byte whatever it is, an ASCII letter included.
    {932, "\x82\x61\x61",
     "\x82\x61"
     "A"},
    // 936: full-width a, alpha, Cyrillic a and small Roman numeral one; a trail byte "a" stays.
    {936, "a\xA3\xE1\xA6\xC1\xA7\xD1\xA2\xA1", "A\xA3\xC1\xA6\xA1\xA7\xA1\xA2\xF1"},
    {936,
     "\x81\x61"
     "a",
     "\x81\x61"
     "A"},
    // 949: the same letters at their own pairs; Hangul whose trail bytes are ASCII letters stay.
    {949, "\xA3\xE1\xA5\xE1 \xAC\xD1\xA5\xA1", "\xA3\xC1\xA5\xC1 \xAC\xA1\xA5\xB0"},
    {949,
     "\xA4\x61\xB0\x61"
     "a",
     "\xA4\x61\xB0\x61"
     "A"},
    // 950: full-width z uppercases to another lead byte; alpha ends in 5C; Cyrillic ya.
    {950,
     "\xA3\x43\xA2\xE9\xA3\x5C"
     "a",
     "\xA2\xE8\xA2\xCF\xA3\x44"
     "A"},
    {950, "\xA4\x61\xC7\xE8", "\xA4\x61\xC7\xC7"},
    // UTF-8: é, ÿ, Greek, Cyrillic, full-width and a four-byte letter uppercase in place.
    {65001, "caf\xC3\xA9", "CAF\xC3\x89"},
    {65001, "\xC3\xBF", "\xC5\xB8"},
    {65001, "\xCE\xB1\xCF\x89 \xD1\x8F", "\xCE\x91\xCE\xA9 \xD0\xAF"},
    {65001, "\xEF\xBD\x81", "\xEF\xBC\xA1"},
    {65001, "\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},
    // Past the planes that have letters (U+20000 and on), nothing changes.
    {65001, "\xF0\xA0\x80\x80z\xF3\xA0\x80\x81", "\xF0\xA0\x80\x80Z\xF3\xA0\x80\x81"},
    // ı's uppercase I is shorter, ß's is two letters: both stay.
    {65001, "\xC4\xB1\xC3\x9F", "\xC4\xB1\xC3\x9F"},
    // Malformed bytes stay and do not take their neighbours with them.
    {65001, "\xE9t\xE9", "\xE9T\xE9"},
    {65001,
     "\xC3"
     "a",
     "\xC3"
     "A"},
    {65001, "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80", "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80"},
    {65001, "a\xEF\xBD", "A\xEF\xBD"},
    {65001, "\xCE", "\xCE"},
};

TEST_F(MultiByteTest, UpperTakesEachCharacterWhole) {
  for (const UpperCase& c : kUpperCases) {
    wintext_test_set_code_page_shape(c.codePage);
    EXPECT_EQ(Upper(ANSIUpper, c.text), c.upper) << c.codePage << " " << c.text;
    // The OEM code page is the ANSI one here.
    EXPECT_EQ(Upper(OemUpper, c.text), c.upper) << c.codePage << " " << c.text;
    std::string inPlace = c.text;
    ANSIUpper(&inPlace[0], &inPlace[0]);
    EXPECT_EQ(inPlace, c.upper) << c.codePage << " in place";
  }
}

struct CompareCase {
  unsigned codePage;
  std::string first;
  std::string second;
  int sign;  // of the comparison ignoring case
};

const CompareCase kCompareCases[] = {
    // "デ" and "テ" against their trail bytes' other case ("ェ" and "ゴ"... not the same).
    {932, "\x83\x66", "\x83\x46", 1},
    {932, "\x83\x5E", "\x83\x7E", -1},
    {932, "\x82\x81\x82\x82", "\x82\x60\x82\x61", 0},
    {932, "a\x83", "A\x83", 0},
    {932, "a\x83", "a\x83\x41", -1},
    {932, "\x83\x41", "\x83", 1},
    // Order follows the uppercased bytes as unsigned values: a double-byte character after ASCII.
    {932, "\x82\x60", "Z", 1},
    // A trail byte that is an ASCII letter is not folded; letters with their pairs are.
    {936, "\x81\x61", "\x81\x41", 1},
    {936, "\xA3\xE1\xA6\xC1", "\xA3\xC1\xA6\xA1", 0},
    {949, "\xA4\x61", "\xA4\x41", 1},
    {949,
     "\xA5\xE1"
     "b",
     "\xA5\xC1"
     "B",
     0},
    {950, "\xA3\x5C", "\xA3\x44", 0},
    {950, "\xA3\x43", "\xA2\xE8", 0},
    {950, "\xA4\x61", "\xA4\x41", 1},
    {65001, "caf\xC3\xA9", "CAF\xC3\x89", 0},
    {65001, "CAF\xC3\xA9", "caf\xC3\x89", 0},
    {65001, "\xC3\xA9", "\xC3\xA8", 1},
    // The first bytes decide before the second ones: thorn's C3 9E before Cyrillic A's D0 90.
    {65001, "\xC3\xBE", "\xD0\xB0", -1},
    {65001, "\xC3\xA9", "e", 1},
    // 1252's é and É are not UTF-8: malformed bytes are compared as they are.
    {65001, "caf\xE9", "CAF\xC9", 1},
    {65001, "\xCE\xB1\xCE", "\xCE\x91\xCE", 0},
    {65001, "\xCE\xB1", "\xCE\x91\xCE", -1},
};

TEST_F(MultiByteTest, CompareIgnoringCaseOrdersByTheUppercasedBytes) {
  for (const CompareCase& c : kCompareCases) {
    wintext_test_set_code_page_shape(c.codePage);
    Guarded<char> first = GuardedCopy(c.first);
    Guarded<char> second = GuardedCopy(c.second);
    for (auto compare : {ANSICompare, OemCompare}) {
      EXPECT_EQ(Sign(compare(first.data(), second.data(), 1)), c.sign)
          << c.codePage << " " << c.first << " / " << c.second;
      EXPECT_EQ(Sign(compare(second.data(), first.data(), 1)), -c.sign)
          << c.codePage << " " << c.second << " / " << c.first;
      // Exact comparison is byte order as ever.
      EXPECT_EQ(compare(first.data(), second.data(), 0),
                Sign(strcmp(c.first.c_str(), c.second.c_str())));
    }
  }
}

// On random texts of characters and stray bytes of each shape: 0 exactly when the uppercased
// texts are equal, and the sign of the uppercased texts' byte order otherwise.
TEST_F(MultiByteTest, CompareAgreesWithUpperOnRandomTexts) {
  const struct {
    unsigned codePage;
    std::vector<std::string> chunks;
  } kShapes[] = {
      {932,
       {"a", "A", "z", "\\", "\x83\x66", "\x83\x46", "\x82\x81", "\x82\x60", "\x83\x5C", "\x83",
        "\xB1", "\x84\x70", "\x84\x40", "\xFC\xFC", "\x81\x61"}},
      {949,
       {"a", "A", "\\", "\xA4\x61", "\xA4\x41", "\xA3\xE1", "\xA3\xC1", "\xA5\xE1", "\xA5\xC1",
        "\xA4", "\x81\x61", "\xFE\xFE", "\x81\x5B"}},
      {950,
       {"a", "A", "\\", "\xA3\x5C", "\xA3\x44", "\xA3\x43", "\xA2\xE8", "\xA2\xE9", "\xA2\xCF",
        "\xA4", "\xA4\x61", "\xA4\x41", "\xC7\xE8", "\xC7\xC7"}},
      {65001,
       {"a", "A", "e", "\xC3\xA9", "\xC3\x89", "\xC3", "\xA9", "\xCE\xB1", "\xCE\x91", "\xE9",
        "\xEF\xBD\x81", "\xEF\xBC\xA1", "\xEF", "\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"}},
  };
  std::mt19937 random(1812);
  for (const auto& shape : kShapes) {
    wintext_test_set_code_page_shape(shape.codePage);
    std::uniform_int_distribution<size_t> pick(0, shape.chunks.size() - 1), count(0, 6);
    for (int round = 0; round < 3000; ++round) {
      std::string first, second;
      for (size_t n = count(random); n > 0; --n) first += shape.chunks[pick(random)];
      for (size_t n = count(random); n > 0; --n) second += shape.chunks[pick(random)];
      // Often the same text in another case, so that equality is exercised.
      if (round % 3 == 0) {
        second = first;
        for (char& ch : second)
          if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      }
      const std::string upperFirst = Upper(ANSIUpper, first);
      const std::string upperSecond = Upper(ANSIUpper, second);
      Guarded<char> a = GuardedCopy(first);
      Guarded<char> b = GuardedCopy(second);
      const int order = ANSICompare(a.data(), b.data(), 1);
      ASSERT_EQ(Sign(order), Sign(strcmp(upperFirst.c_str(), upperSecond.c_str())))
          << shape.codePage << " " << ::testing::PrintToString(first) << " / "
          << ::testing::PrintToString(second);
      ASSERT_EQ(Sign(OemCompare(a.data(), b.data(), 1)), Sign(order));
    }
  }
}

// The stand-in services under each shape, asked directly what the case tables never ask: the
// conversions between the OEM and ANSI code pages (one code page under a multi-byte shape), a
// single byte or a cut sequence, and a destination too small.
TEST_F(MultiByteTest, StandInServicesFollowTheChosenShape) {
  namespace pf = wintext::platform;
  // Where the build made UTF-8 the stand-ins' code page, the platform's own shape is that one.
  wintext_test_set_code_page_shape(0);
  if (wintext::charset::AnsiShape().codePage == 65001) GTEST_SKIP() << "checked in the shape 65001";
  for (unsigned codePage : {0u, 932u, 936u, 949u, 950u, 65001u}) {
    wintext_test_set_code_page_shape(codePage);
    for (auto convert : {pf::OemToAnsiInPlace, pf::AnsiToOemInPlace}) {
      char bytes[256];
      for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
      convert(bytes, 256);
      int changed = 0;
      for (int b = 0; b < 256; ++b) changed += bytes[b] != static_cast<char>(b);
      // 437 and 1252 differ from 80 up; one code page is itself.
      if (codePage == 0) {
        EXPECT_GT(changed, 100);
      } else {
        EXPECT_EQ(changed, 0) << codePage;
      }
    }
  }

  const struct {
    unsigned codePage;
    std::string bytes;
    int count;
    bool one;
  } kCharacters[] = {
      {0, "\x80", 1, true},
      {0, "ab", 2, false},
      {0, "a", 0, false},
      {932, "a", 1, true},
      {932, "\xB1", 1, true},  // half-width kana
      {932, "\x82", 1, false},
      {932, "\xE0", 1, false},
      {932, "\x82\x60", 2, true},
      {932, "\xFC\xFC", 2, true},
      {932, "\x80\x60", 2, false},
      {932, "\xA0\x60", 2, false},
      {932, "\xFD\x60", 2, false},
      {932, "a\x60", 2, false},
      {932, "\x82\x3F", 2, false},
      {932, "\x82\x7F", 2, false},
      {932, "\x82\xFD", 2, false},
      {932,
       "\x82\x60"
       "a",
       3, false},
      {932, "a", 0, false},
      // The trail bytes of each code page.
      {936, "\x81\x40", 2, true},
      {936, "\xFE\xFE", 2, true},
      {936, "\x81\x7F", 2, false},
      {936, "\x81\x3F", 2, false},
      {936, "\x81\xFF", 2, false},
      {936, "\x81", 1, false},
      {949, "\x81\x41", 2, true},
      {949, "\x81\x61", 2, true},
      {949, "\xFE\xFE", 2, true},
      {949, "\x81\x40", 2, false},
      {949, "\x81\x5B", 2, false},
      {949, "\x81\x80", 2, false},
      {949, "\x81\xFF", 2, false},
      {950, "\xA4\x40", 2, true},
      {950, "\xA4\xA1", 2, true},
      {950, "\xA4\x7F", 2, false},
      {950, "\xA4\xA0", 2, false},
      {950, "\xA4\x3F", 2, false},
      {950, "\xA4\xFF", 2, false},
      {950, "\xFE", 1, false},
      {950, "a", 1, true},
      {65001, "a", 1, true},
      {65001, "\xC3", 1, false},
      {65001, "\xC3\xA9", 2, true},
      {65001, "\xE3\x81\x82", 3, true},
      {65001, "\xF0\x90\x90\xA8", 4, true},
      {65001, "\xF4\x8F\xBF\xBF", 4, true},
      {65001, "\xF5\x80\x80\x80", 4, false},
      {65001, "\xE3\x81\x82", 2, false},  // cut short
      {65001,
       "\xC3\xA9"
       "a",
       3, false},
      {65001, "a", 0, false},
  };
  for (const auto& c : kCharacters) {
    wintext_test_set_code_page_shape(c.codePage);
    EXPECT_EQ(pf::IsOneAnsiCharacter(c.bytes.data(), c.count), c.one)
        << c.codePage << " " << ::testing::PrintToString(c.bytes) << " " << c.count;
  }

  // Uppercasing in place stops at count, even inside a character.
  const struct {
    unsigned codePage;
    std::string bytes;
    unsigned long count;
    std::string upper;
  } kUppers[] = {
      {65001, "\xC3\xA9", 1, "\xC3\xA9"},
      {65001, "\xC3\xA9", 2, "\xC3\x89"},
      {65001, "\xF5\x80\x80\x80", 4, "\xF5\x80\x80\x80"},
      {932, "\x82\x81", 1, "\x82\x81"},
      {932, "\x82\x81", 2, "\x82\x60"},
      {950, "\xA3\x43", 1, "\xA3\x43"},
      {950, "\xA3\x43", 2, "\xA2\xE8"},
  };
  for (const auto& c : kUppers) {
    wintext_test_set_code_page_shape(c.codePage);
    std::string bytes = c.bytes;
    pf::AnsiUpperInPlace(&bytes[0], c.count);
    EXPECT_EQ(bytes, c.upper) << c.codePage << " " << ::testing::PrintToString(c.bytes) << " "
                              << c.count;
  }

  // 932 to UTF-16: a double-byte character is one unit; a destination one unit short fails and
  // writes nothing past its end.
  wintext_test_set_code_page_shape(932);
  unsigned short units[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  EXPECT_EQ(pf::AnsiToUtf16("\x82\x60"
                            "a",
                            3, units, 2),
            2);
  EXPECT_EQ(units[0], 0x8260);
  EXPECT_EQ(units[1], 'a');
  units[1] = 0xFFFF;
  EXPECT_EQ(pf::AnsiToUtf16("\x82\x60"
                            "a",
                            3, units, 1),
            0);
  EXPECT_EQ(units[1], 0xFFFF);
}

// The difference of the first bytes that differ, terminators included, of two uppercased texts.
int ByteDifference(const std::string& first, const std::string& second) {
  for (size_t i = 0;; ++i) {
    const int x = i < first.size() ? static_cast<unsigned char>(first[i]) : 0;
    const int y = i < second.size() ? static_cast<unsigned char>(second[i]) : 0;
    if (x != y || x == 0) return x - y;
  }
}

// Long runs of ASCII in either case between characters of each shape, so that whole blocks and
// words of ASCII are taken and left at every offset: the uppercasing is the stand-in service's
// over the whole text, and the comparison the difference of the uppercased bytes, at every
// kernel level and at a page end.
TEST_F(MultiByteTest, LongAsciiRunsBetweenCharactersKeepEachCharacterWhole) {
  const struct {
    unsigned codePage;
    std::vector<std::string> chunks;
  } kShapes[] = {
      {932,
       {"\x83\x66", "\x83\x46", "\x82\x81", "\x82\x60", "\x83\x5C", "\x83", "\xB1", "\x84\x70",
        "\x82\x61", "\x83\xBF"}},
      {65001,
       {"\xC3\xA9", "\xC3\x89", "\xC3", "\xA9", "\xCE\xB1", "\xE9", "\xEF\xBD\x81", "\xE3\x83\x87",
        "\xF0\x90\x90\xA8", "\xEF"}},
  };
  const std::string kAscii = "abcxyzABCXYZ09 \\.:@[`{~";
  std::mt19937 random(77);
  std::uniform_int_distribution<size_t> run(0, 90), ascii(0, kAscii.size() - 1);
  std::uniform_int_distribution<int> coin(0, 3);
  for (const auto& shape : kShapes) {
    wintext_test_set_code_page_shape(shape.codePage);
    std::uniform_int_distribution<size_t> chunk(0, shape.chunks.size() - 1);
    for (int round = 0; round < 120; ++round) {
      std::string first;
      for (int pieces = coin(random) + 1; pieces > 0; --pieces) {
        for (size_t n = run(random); n > 0; --n) first += kAscii[ascii(random)];
        first += shape.chunks[chunk(random)];
      }
      if (coin(random) == 0) first.resize(first.size() - 1);  // a cut character last, at times
      std::string second = first;
      for (char& c : second)
        if (coin(random) == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (round % 2 == 1 && !second.empty()) {
        const size_t at = run(random) % second.size();
        second[at] = coin(random) == 0 ? 'Q' : shape.chunks[chunk(random)][0];
      }
      const std::string upperFirst = SystemUpper(first);
      const std::string upperSecond = SystemUpper(second);
      const int expected = ByteDifference(upperFirst, upperSecond);
      Guarded<char> a = GuardedCopy(first);
      Guarded<char> b = GuardedCopy(second);
      for (int level = 0; level < wintext::internal::kLevelCount; ++level) {
        if (!wintext::internal::UseKernels(level)) continue;
        SCOPED_TRACE(::testing::Message() << shape.codePage << " level " << level << " "
                                          << ::testing::PrintToString(first) << " / "
                                          << ::testing::PrintToString(second));
        ASSERT_EQ(Upper(ANSIUpper, first), upperFirst);
        std::string inPlace = second;
        OemUpper(&inPlace[0], &inPlace[0]);
        ASSERT_EQ(inPlace, upperSecond);
        ASSERT_EQ(ANSICompare(a.data(), b.data(), 1), expected);
        ASSERT_EQ(OemCompare(b.data(), a.data(), 1), -expected);
        ASSERT_EQ(ANSICompare(first.c_str(), second.c_str(), 1), expected);
      }
      wintext_test::UseBestKernels();
    }
  }
}

TEST_F(MultiByteTest, BackToSingleByteGivesTheSameTablesAsBefore) {
  wintext_test_set_code_page_shape(0);
  (void)cs::AnsiShape();
  unsigned char oem[256], ansi[256];
  memcpy(oem, cs::OemUpperTable, sizeof oem);
  memcpy(ansi, cs::AnsiUpperTable, sizeof ansi);
  wintext_test_set_code_page_shape(932);
  (void)cs::AnsiShape();
  wintext_test_set_code_page_shape(0);
  (void)cs::AnsiShape();
  EXPECT_EQ(memcmp(oem, cs::OemUpperTable, sizeof oem), 0);
  EXPECT_EQ(memcmp(ansi, cs::AnsiUpperTable, sizeof ansi), 0);
  EXPECT_EQ(cs::AnsiPairUppers.count + cs::OemPairUppers.count, 0u);
}

#endif  // !_WIN32

// The text uppercased by the system's own service over the whole text (on Windows
// CharUpperBuffA; off Windows the stand-in of the shape chosen).
std::string SystemUpper(const std::string& text) {
  std::string upper = text;
  wintext::platform::AnsiUpperInPlace(&upper[0], static_cast<unsigned long>(upper.size()));
  return upper;
}

// Each character of the code page between two ASCII letters, uppercased by ANSIUpper and by the
// system over the whole text: the same bytes, wherever the system's result is that many bytes
// of characters the code page defines (the system turns an undefined character into the
// default one, and may give a UTF-8 character an uppercase form of another length: those stay
// as they are). OemUpper gives the same where the OEM code page is the ANSI one.
void ExpectUpperAsTheSystem() {
  const wintext::platform::CodePageShape& shape = cs::AnsiShape();
  const bool oemIsAnsi = cs::OemShape().codePage == shape.codePage;
  std::vector<std::string> characters;
  if (shape.form == wintext::platform::CodePageForm::kDoubleByte) {
    for (unsigned lead = 1; lead < 256; ++lead) {
      if (shape.lead[lead] == 0) {
        characters.push_back(std::string(1, static_cast<char>(lead)));
        continue;
      }
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
        if (wintext::platform::IsOneAnsiCharacter(pair, 2)) characters.push_back({pair, 2});
      }
    }
  } else if (shape.form == wintext::platform::CodePageForm::kUtf8) {
    for (uint32_t code = 1; code < 0x20000; ++code) {
      if (code >= 0xD800 && code <= 0xDFFF) continue;
      uint8_t bytes[4];
      const uint8_t* end = wintext::internal::PutUtf8(code, bytes);
      characters.push_back(
          std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(end - bytes)));
    }
  } else {
    for (unsigned b = 1; b < 256; ++b) characters.push_back(std::string(1, static_cast<char>(b)));
  }
  size_t compared = 0;
  std::vector<std::string> differ;
  for (const std::string& character : characters) {
    const std::string text = "x" + character + "y";
    const std::string expected = SystemUpper(text);
    const std::string middle = expected.substr(1, character.size());
    if (expected[0] != 'X' || expected.back() != 'Y') continue;
    if (middle != character && character.size() > 1 &&
        !wintext::platform::IsOneAnsiCharacter(middle.data(), static_cast<int>(middle.size())))
      continue;
    // Another pair of the same character (the system's round trip through UTF-16 picks one).
    unsigned short was[2], is[2];
    if (middle != character && character.size() == 2 && middle.size() == 2 &&
        wintext::platform::AnsiToUtf16(character.data(), 2, was, 2) == 1 &&
        wintext::platform::AnsiToUtf16(middle.data(), 2, is, 2) == 1 && was[0] == is[0])
      continue;
    ++compared;
    std::string upper = text;
    ANSIUpper(text.c_str(), &upper[0]);
    if (upper != expected) {
      differ.push_back(::testing::PrintToString(character) + " -> " +
                       ::testing::PrintToString(expected.substr(1, character.size())) + " here " +
                       ::testing::PrintToString(upper.substr(1, character.size())));
      continue;
    }
    if (oemIsAnsi) {
      OemUpper(text.c_str(), &upper[0]);
      ASSERT_EQ(upper, expected) << "OEM";
    }
  }
  EXPECT_GT(compared, characters.size() / 2) << "most characters were compared";
  std::string listed;
  for (size_t i = 0; i < differ.size() && i < 60; ++i) listed += differ[i] + "\n";
  EXPECT_TRUE(differ.empty()) << differ.size() << " of " << compared
                              << " characters differ in code page " << shape.codePage << " ("
                              << cs::AnsiPairUppers.count << " pairs listed):\n"
                              << listed;
}

TEST_F(MultiByteTest, UpperIsTheSystemsOnEachCharacter) {
#if defined(_WIN32)
  ExpectUpperAsTheSystem();
#else
  for (unsigned codePage : {0u, 932u, 936u, 949u, 950u, 65001u}) {
    SCOPED_TRACE(codePage);
    wintext_test_set_code_page_shape(codePage);
    ExpectUpperAsTheSystem();
  }
#endif
}

}  // namespace
