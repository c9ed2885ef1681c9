// SPDX-License-Identifier: MIT
// Code-page uppercasing and comparison, and the plain comparisons.
#include <gtest/gtest.h>
#include <wintext/charset.h>

#include <vector>

#include "charset/case_tables.h"
#include "support/guarded.h"
#include "support/text.h"

namespace {

using wintext_test::Guarded;
using wintext_test::Text;
using wintext_test::UnitsOf;

// A copy of the text, terminator included, that ends at a guard page.
template <class Char>
Guarded<Char> GuardedCopy(const Text<Char>& text) {
  Guarded<Char> copy(text.size() + 1);
  for (size_t i = 0; i <= text.size(); ++i) copy[i] = text.c_str()[i];
  return copy;
}

Text<char> Bytes(std::initializer_list<unsigned> bytes) { return Text<char>::Units(bytes); }

// Whether the ANSI and the OEM code page are 1252 and 437 (as off Windows), whose letters beyond
// ASCII the cases below name by their bytes.
bool AnsiIs1252() { return wintext::charset::AnsiShape().codePage == 1252; }
bool OemIs437() { return AnsiIs1252() && wintext::charset::OemShape().codePage == 437; }

typedef int (*CodePageCompare)(const char*, const char*, int);
typedef void (*CodePageUpper)(const char*, char*);

struct CompareCase {
  Text<char> first;
  Text<char> second;
  int exact;     // without the flag: -1, 0 or 1 over unsigned bytes
  int ignoring;  // with the flag: the difference of the signed table entries
};

void ExpectCompares(CodePageCompare compare, const std::vector<CompareCase>& cases) {
  for (const CompareCase& c : cases) {
    Guarded<char> first = GuardedCopy(c.first);
    Guarded<char> second = GuardedCopy(c.second);
    SCOPED_TRACE(::testing::Message()
                 << "first " << ::testing::PrintToString(UnitsOf(c.first)) << ", second "
                 << ::testing::PrintToString(UnitsOf(c.second)));
    EXPECT_EQ(compare(first.data(), second.data(), 0), c.exact);
    EXPECT_EQ(compare(first.data(), second.data(), 1), c.ignoring);
    // Any nonzero value is the flag.
    EXPECT_EQ(compare(first.data(), second.data(), -7), c.ignoring);
  }
}

// Cases that hold in both code pages: a to z uppercase to A to Z.
std::vector<CompareCase> AsciiCases() {
  return {
      {"abc", "ABC", 1, 0},   {"a", "c", -1, -2},
      {"abc", "ab", 1, 67},  // 'C' minus the terminator's entry
      {"ab", "abc", -1, -67}, {"", "", 0, 0},
      {"ABC", "abd", -1, -1}, {"Hello, World 42", "HELLO, world 42", 1, 0},
      {"", "a", -1, -65},     {"a1", "A2", 1, -1},
  };
}

TEST(CodePageCompareTest, AnsiCompareGivesSignedEntryDifferencesWithTheFlag) {
  std::vector<CompareCase> cases = AsciiCases();
  if (!AnsiIs1252()) return ExpectCompares(ANSICompare, cases);
  // E9 uppercases to C9, read as -55: ignoring case it orders before the ASCII letters.
  cases.push_back({Bytes({0xE9}), "a", 1, -55 - 65});
  cases.push_back({"a", Bytes({0xE9}), -1, 65 + 55});
  cases.push_back({"ab", Text<char>("ab") + Bytes({0xE9}), -1, 55});  // shorter orders after
  cases.push_back({Bytes({0xE9}), Bytes({0xC9}), 1, 0});
  cases.push_back({Bytes({0xFF, 0x80}), Bytes({0xFF, 0x80}), 0, 0});
  ExpectCompares(ANSICompare, cases);
}

TEST(CodePageCompareTest, OemCompareGivesSignedEntryDifferencesWithTheFlag) {
  std::vector<CompareCase> cases = AsciiCases();
  if (!OemIs437()) return ExpectCompares(OemCompare, cases);
  // Code page 437: 81 (u umlaut) uppercases to 9A, 84 (a umlaut) to 8E, read as -114.
  cases.push_back({Bytes({0x81}), Bytes({0x9A}), -1, 0});
  cases.push_back({Bytes({0x84}), "a", 1, -114 - 65});
  cases.push_back({"x", Text<char>("x") + Bytes({0x84}), -1, 114});
  ExpectCompares(OemCompare, cases);
}

TEST(CodePageCompareTest, SamePointerTwiceIsEqualWithoutReadingTheText) {
  Guarded<char> unreadable(0);  // points at the guard page: any read faults
  for (CodePageCompare compare : {OemCompare, ANSICompare}) {
    for (int flag : {0, 1}) {
      EXPECT_EQ(compare(nullptr, nullptr, flag), 0);
      EXPECT_EQ(compare(unreadable.data(), unreadable.data(), flag), 0);
    }
  }
}

struct UpperCase {
  Text<char> source;
  Text<char> upper;
};

void ExpectUppercases(CodePageUpper upper, const std::vector<UpperCase>& cases) {
  for (const UpperCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(UnitsOf(c.source)));
    Guarded<char> source = GuardedCopy(c.source);
    Guarded<char> destination(c.source.size() + 1);  // exactly the text and its terminator
    upper(source.data(), destination.data());
    EXPECT_EQ(UnitsOf(destination.data()), UnitsOf(c.upper));
    EXPECT_EQ(UnitsOf(source.data()), UnitsOf(c.source)) << "the source is left alone";

    upper(source.data(), source.data());
    EXPECT_EQ(UnitsOf(source.data()), UnitsOf(c.upper)) << "in place";
  }
}

TEST(CodePageUpperTest, AnsiUpperCopiesOrWorksInPlace) {
  std::vector<UpperCase> cases = {
      {"abc", "ABC"},
      {"", ""},
      {"Hello, World! 0123456789 [z]", "HELLO, WORLD! 0123456789 [Z]"},
  };
  if (AnsiIs1252()) cases.push_back({Bytes({0xE9, 0xE0, 0xFC}), Bytes({0xC9, 0xC0, 0xDC})});
#if !defined(_WIN32)
  // Windows-1252 (the stand-in unless the build made it UTF-8): y diaeresis, s, oe and z caron
  // uppercase to bytes below A0; sharp s, micro sign and division sign have no uppercase byte;
  // the undefined bytes stay themselves.
  if (AnsiIs1252()) {
    cases.push_back({Bytes({0xFF, 0x9A, 0x9C, 0x9E}), Bytes({0x9F, 0x8A, 0x8C, 0x8E})});
    cases.push_back({Bytes({0xDF, 0xB5, 0xF7, 0x81, 0x8D, 0x8F, 0x90, 0x9D}),
                     Bytes({0xDF, 0xB5, 0xF7, 0x81, 0x8D, 0x8F, 0x90, 0x9D})});
  }
#endif
  ExpectUppercases(ANSIUpper, cases);
}

TEST(CodePageUpperTest, OemUpperGoesThroughTheAnsiCodePage) {
  std::vector<UpperCase> cases = {
      {"abc", "ABC"},
      {"", ""},
      {"0123456789", "0123456789"},
  };
  // Code page 437 letters whose uppercase forms exist in both code pages.
  if (OemIs437())
    cases.push_back({Bytes({0x81, 0x84, 0x87, 0x82, 0x94, 0xA4, 0x91, 0x86}),
                     Bytes({0x9A, 0x8E, 0x80, 0x90, 0x99, 0xA5, 0x92, 0x8F})});
#if !defined(_WIN32)
  // Sharp s has no uppercase form. Alpha and the shade block have no 1252 byte, and the
  // uppercase forms of a acute and y diaeresis no 437 byte: they take the substitutes that
  // Windows picks, alpha becoming "a" and so "A", the shade the broken bar and so the half
  // block DD, A acute "A" and Y diaeresis "Y".
  if (OemIs437()) {
    cases.push_back({Bytes({0xE1}), Bytes({0xE1})});
    cases.push_back({Bytes({0xE0, 0xB0, 0xA0, 0x98}), Bytes({0x41, 0xDD, 0x41, 0x59})});
  }
#endif
  ExpectUppercases(OemUpper, cases);
}

template <class Char>
class PlainCompareTest : public ::testing::Test {};
TYPED_TEST_SUITE(PlainCompareTest, wintext_test::Widths, wintext_test::WidthNames);

int PlainCompare(const char* first, const char* second) { return PhpStrCmpA(first, second); }
int PlainCompare(const unsigned short* first, const unsigned short* second) {
  return PhpStrCmpW(first, second);
}

TYPED_TEST(PlainCompareTest, ComparesUnsignedUnitsWithoutFolding) {
  typedef Text<TypeParam> T;
  struct Case {
    T first;
    T second;
    int expected;
  };
  std::vector<Case> cases = {
      {"a", "b", -1},
      {"b", "a", 1},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"", "", 0},
      {"abc", "abc", 0},
      {"abc", "ABC", 1},
      {T::Units({0x80}), "a", 1},  // units are unsigned
      {T::Units({0xFF}), T::Units({0x7F}), 1},
  };
  if (sizeof(TypeParam) == 2) {
    cases.push_back({T::Units({0xFFFF}), T::Units({0x41}), 1});
    cases.push_back({T::Units({0xD800}), T::Units({0xE000}), -1});
  }
  for (const Case& c : cases) {
    Guarded<TypeParam> first = GuardedCopy(c.first);
    Guarded<TypeParam> second = GuardedCopy(c.second);
    EXPECT_EQ(PlainCompare(first.data(), second.data()), c.expected)
        << ::testing::PrintToString(UnitsOf(c.first)) << " against "
        << ::testing::PrintToString(UnitsOf(c.second));
  }
}

}  // namespace
