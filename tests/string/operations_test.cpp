// SPDX-License-Identifier: MIT
// The string operations that make new values (Trim, Substring, Find, RFind, Replace, Split,
// ToUpper, ToLower) on strings and paths of both widths, and the wide texts' pointer that is
// also a const wchar_t* where wchar_t is 16 bits.
#include <gtest/gtest.h>
#include <wintext/charset.h>
#include <wintext/path.h>

#include <string>
#include <type_traits>
#include <vector>

#include "charset/case_tables.h"
#include "platform/test_hooks.h"
#include "string/buffer.h"
#include "support/alloc.h"
#include "support/text.h"
#include "support/values.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using wintext_test::FailAllocation;
using wintext_test::Text;
using wintext_test::UnitsOf;

constexpr size_t npos = wintext::String::npos;

// The four classes that have the operations: strings and paths, both widths.
template <class Value>
class Operations : public ::testing::Test {
 public:
  using Unit = typename Value::value_type;
  static Value Make(const char* narrow) { return Value(Text<Unit>(narrow).c_str()); }
  static Value Null() { return Value(static_cast<const Unit*>(nullptr)); }
  // The result's characters by its length, or ~0 alone for the null value, for one comparison
  // per case; ~1 at the end when the terminator is not where the length says.
  static std::vector<unsigned> Seen(const Value& v) {
    if (v.IsNull()) return {~0u};
    std::vector<unsigned> units(v.begin(), v.end());
    for (unsigned& u : units) u &= sizeof(Unit) == 1 ? 0xFFu : 0xFFFFu;
    if (v.data()[v.size()] != 0) units.push_back(~1u);
    return units;
  }
  static std::vector<unsigned> Expected(const char* narrow) {
    if (narrow == nullptr) return {~0u};
    return UnitsOf(Text<Unit>(narrow));
  }
};
TYPED_TEST_SUITE(Operations, wintext_test::Values, wintext_test::ValueNames);

TYPED_TEST(Operations, TrimTakesAsciiWhiteSpaceFromEitherEnd) {
  struct Case {
    const char* text;
    const char* trim;
    const char* start;
    const char* end;
  };
  const Case cases[] = {
      {"name", "name", "name", "name"},
      {"  name  ", "name", "name  ", "  name"},
      {" \t\n\v\f\rname \t\n\v\f\r", "name", "name \t\n\v\f\r", " \t\n\v\f\rname"},
      {"a b\tc", "a b\tc", "a b\tc", "a b\tc"},
      {" \t ", "", "", ""},
      {"", "", "", ""},
      {"\x08x\x0E", "\x08x\x0E", "\x08x\x0E", "\x08x\x0E"},  // next to tab and CR: not space
      {"\x1Cx\x1F", "\x1Cx\x1F", "\x1Cx\x1F", "\x1Cx\x1F"},  // separators that Python strips
      {" x", "x", "x", " x"},
      {"x ", "x", "x ", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TypeParam v = TestFixture::Make(c.text);
    EXPECT_EQ(TestFixture::Seen(v.Trim()), TestFixture::Expected(c.trim));
    EXPECT_EQ(TestFixture::Seen(v.TrimStart()), TestFixture::Expected(c.start));
    EXPECT_EQ(TestFixture::Seen(v.TrimEnd()), TestFixture::Expected(c.end));
  }
}

TYPED_TEST(Operations, TrimSharesAnUnchangedTextAndKeepsTheNullValue) {
  const TypeParam v = TestFixture::Make("C:\\dir");
  EXPECT_EQ(v.Trim().GetData(), v.GetData());
  EXPECT_EQ(v.TrimStart().GetData(), v.GetData());
  EXPECT_EQ(v.TrimEnd().GetData(), v.GetData());
  const TypeParam null = TestFixture::Null();
  EXPECT_TRUE(null.Trim().IsNull());
  EXPECT_TRUE(null.TrimStart().IsNull());
  EXPECT_TRUE(null.TrimEnd().IsNull());
  EXPECT_FALSE(TestFixture::Make(" ").Trim().IsNull());
}

// White space beyond ASCII: Unicode's White_Space for the wide values; bytes for the narrow
// ones, where A0 and 85 are characters of the code page, not white space.
TYPED_TEST(Operations, TrimBeyondAscii) {
  using U = typename TestFixture::Unit;
  using T = Text<U>;
  const bool wide = sizeof(U) == 2;
  const unsigned space[] = {0x85,   0xA0,   0x1680, 0x2000, 0x2005, 0x200A,
                            0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  const unsigned other[] = {0x84,   0x86,   0x9F,   0xA1,   0x167F, 0x1FFF, 0x200B, 0x2027,
                            0x202A, 0x205E, 0x2060, 0x3001, 0xFEFF, 0xD800, 0xDC00};
  for (unsigned u : space) {
    if (!wide && u > 0xFF) continue;
    SCOPED_TRACE(u);
    const TypeParam v(T::Units({u, 'x', u}).c_str());
    const bool trimmed = wide;
    EXPECT_EQ(v.Trim().size(), trimmed ? 1u : 3u);
  }
  for (unsigned u : other) {
    if (!wide && u > 0xFF) continue;
    SCOPED_TRACE(u);
    const TypeParam v(T::Units({u, 'x', u}).c_str());
    EXPECT_EQ(v.Trim().size(), 3u);
  }
}

TYPED_TEST(Operations, Substring) {
  struct Case {
    size_t pos;
    size_t count;
    const char* expected;  // null: the null value
  };
  const Case cases[] = {
      {0, npos, "report.txt"},
      {0, 6, "report"},
      {7, npos, "txt"},
      {7, 100, "txt"},
      {9, 1, "t"},
      {10, npos, ""},
      {10, 0, ""},
      {11, 0, nullptr},
      {npos, 1, nullptr},
      {3, 0, ""},
      {0, 10, "report.txt"},
      {1, npos - 1, "eport.txt"},
  };
  const TypeParam v = TestFixture::Make("report.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos << ", " << c.count);
    EXPECT_EQ(TestFixture::Seen(v.Substring(c.pos, c.count)), TestFixture::Expected(c.expected));
  }
  EXPECT_EQ(TestFixture::Seen(v.Substring(7)), TestFixture::Expected("txt"));
  EXPECT_EQ(v.Substring(0).GetData(), v.GetData());  // the whole text is shared
  EXPECT_TRUE(TestFixture::Null().Substring(0).IsNull());
  EXPECT_FALSE(TestFixture::Make("").Substring(0).IsNull());
  EXPECT_TRUE(TestFixture::Make("").Substring(1).IsNull());
}

TYPED_TEST(Operations, FindAndRFind) {
  struct Case {
    const char* text;
    const char* part;
    size_t from;
    size_t find;
    size_t rfind;  // from the same from (npos: anywhere)
  };
  const Case cases[] = {
      {"C:\\a\\b\\a", "a", 0, 3, npos},
      {"C:\\a\\b\\a", "a", 4, 7, 3},
      {"C:\\a\\b\\a", "a", npos, npos, 7},
      {"C:\\a\\b\\a", "\\a", 0, 2, npos},
      {"C:\\a\\b\\a", "\\a", 5, 6, 2},
      {"C:\\a\\b\\a", "x", 0, npos, npos},
      {"aaaa", "aa", 0, 0, 0},
      {"aaaa", "aa", 1, 1, 1},
      {"aaaa", "aa", 3, npos, 2},
      {"aaaa", "aa", npos, npos, 2},
      {"abc", "abc", 0, 0, 0},
      {"abc", "abcd", 0, npos, npos},
      {"abc", "", 0, 0, 0},
      {"abc", "", 3, 3, 3},
      {"abc", "", 4, npos, 3},
      {"abc", "", npos, npos, 3},
      {"", "", 0, 0, 0},
      {"", "a", 0, npos, npos},
      {"abcabd", "abd", 0, 3, npos},
      {"abcabd", "abd", npos, npos, 3},
      {"xxbxxb", "xb", 2, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.part << " from " << c.from);
    const TypeParam v = TestFixture::Make(c.text);
    const Text<typename TestFixture::Unit> part(c.part);
    EXPECT_EQ(v.Find(part.c_str(), c.from), c.find);
    EXPECT_EQ(v.RFind(part.c_str(), c.from), c.rfind);
    if (part.size() == 1) {
      EXPECT_EQ(v.Find(part.c_str()[0], c.from), c.find);
      EXPECT_EQ(v.RFind(part.c_str()[0], c.from), c.rfind);
    }
  }
  const TypeParam v = TestFixture::Make("a;b");
  using U = typename TestFixture::Unit;
  EXPECT_EQ(v.Find(static_cast<const U*>(nullptr)), npos);
  EXPECT_EQ(v.RFind(static_cast<const U*>(nullptr)), npos);
  EXPECT_EQ(v.Find(TestFixture::Null()), npos);
  EXPECT_EQ(TestFixture::Null().Find(Text<U>("").c_str()), 0u);  // reads as the empty text
  EXPECT_EQ(TestFixture::Null().Find(U(';')), npos);
  EXPECT_EQ(v.Find(TestFixture::Make(";b")), 1u);
}

TYPED_TEST(Operations, ReplaceEveryOccurrenceFromTheLeft) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;  // null: the null value
  };
  const Case cases[] = {
      {"C:/a/b", "/", "\\", "C:\\a\\b"},
      {"%USER%\\%USER%", "%USER%", "me", "me\\me"},
      {"aaa", "aa", "b", "ba"},
      {"aaaa", "aa", "b", "bb"},
      {"abc", "b", "", "ac"},
      {"aaa", "a", "", ""},
      {"abc", "abc", "xyz", "xyz"},
      {"abc", "x", "y", "abc"},
      {"abc", "", "y", nullptr},
      {"", "a", "b", ""},
      {"a.b.c", ".", "..", "a..b..c"},
      {"ab", "b", "bbb", "abbb"},
      {"abab", "ab", "ba", "baba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << ": " << c.from << " -> " << c.to);
    const TypeParam v = TestFixture::Make(c.text);
    using T = Text<typename TestFixture::Unit>;
    EXPECT_EQ(TestFixture::Seen(v.Replace(T(c.from).c_str(), T(c.to).c_str())),
              TestFixture::Expected(c.expected));
  }
}

TYPED_TEST(Operations, ReplaceRefusesWhatIsMissingAndSharesWhatIsUnchanged) {
  using U = typename TestFixture::Unit;
  using T = Text<U>;
  const TypeParam v = TestFixture::Make("a/b");
  const U* const none = nullptr;
  EXPECT_TRUE(v.Replace(none, T("x").c_str()).IsNull());
  EXPECT_TRUE(v.Replace(T("/").c_str(), none).IsNull());
  EXPECT_TRUE(v.Replace(TestFixture::Null(), T("x").c_str()).IsNull());
  EXPECT_TRUE(TestFixture::Null().Replace(T("/").c_str(), T("x").c_str()).IsNull());
  EXPECT_EQ(v.Replace(T("x").c_str(), T("y").c_str()).GetData(), v.GetData());
  // The replacement may be this value's own text.
  EXPECT_EQ(TestFixture::Seen(v.Replace(T("/").c_str(), v)), TestFixture::Expected("aa/bb"));
}

TYPED_TEST(Operations, SplitKeepsEmptyFieldsAsPythonDoes) {
  struct Case {
    const char* text;
    std::vector<const char*> fields;
  };
  const Case cases[] = {
      {"C:\\bin;D:\\tools", {"C:\\bin", "D:\\tools"}},
      {"a;;b", {"a", "", "b"}},
      {";a;", {"", "a", ""}},
      {";", {"", ""}},
      {"", {""}},
      {"abc", {"abc"}},
      {";;;", {"", "", "", ""}},
  };
  using U = typename TestFixture::Unit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TypeParam v = TestFixture::Make(c.text);
    const std::vector<TypeParam> fields = v.Split(U(';'));
    ASSERT_EQ(fields.size(), c.fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      EXPECT_FALSE(fields[i].IsNull());
      EXPECT_EQ(TestFixture::Seen(fields[i]), TestFixture::Expected(c.fields[i]));
    }
  }
  const TypeParam whole = TestFixture::Make("abc");
  EXPECT_EQ(whole.Split(U(';')).at(0).GetData(), whole.GetData());
  EXPECT_TRUE(TestFixture::Null().Split(U(';')).empty());
}

TYPED_TEST(Operations, AFailedAllocationGivesTheNullValue) {
  using U = typename TestFixture::Unit;
  using T = Text<U>;
  const TypeParam v = TestFixture::Make(" a/b/c ");
  {
    FailAllocation fail;
    EXPECT_TRUE(v.Trim().IsNull());
  }
  {
    FailAllocation fail;
    EXPECT_TRUE(v.Substring(1, 2).IsNull());
  }
  {
    FailAllocation fail;
    EXPECT_TRUE(v.Replace(T("/").c_str(), T("\\").c_str()).IsNull());
  }
  {
    FailAllocation fail;
    EXPECT_TRUE(v.ToUpper().IsNull());
  }
  {
    FailAllocation fail;
    EXPECT_TRUE(v.ToLower().IsNull());
  }
  {
    FailAllocation fail(2);  // the second field
    EXPECT_TRUE(v.Split(U('/')).empty());
  }
  EXPECT_EQ(v.Split(U('/')).size(), 3u);
}

TYPED_TEST(Operations, ReplaceRefusesAResultTooLongForAString) {
  using T = Text<typename TestFixture::Unit>;
  const TypeParam v = TestFixture::Make("abab");
  wintext_test::LengthLimit limit(6);
  EXPECT_EQ(TestFixture::Seen(v.Replace(T("a").c_str(), T("xx").c_str())),
            TestFixture::Expected("xxbxxb"));
  EXPECT_TRUE(v.Replace(T("a").c_str(), T("xxx").c_str()).IsNull());
}

// ASCII letters change case in every code page and in Unicode alike, at every place of the
// text (the wide copy takes four units a step).
TYPED_TEST(Operations, CaseCopiesOfAscii) {
  const char* const upper = "THE QUICK BROWN FOX JUMPS OVER 13 LAZY DOGS @[`{";
  const char* const lower = "the quick brown fox jumps over 13 lazy dogs @[`{";
  const std::string mixed = "The Quick bROWN fox JUMPS over 13 Lazy dOGS @[`{";
  for (size_t n = 0; n <= mixed.size(); ++n) {
    SCOPED_TRACE(n);
    const TypeParam v = TestFixture::Make(mixed.substr(mixed.size() - n).c_str());
    EXPECT_EQ(TestFixture::Seen(v.ToUpper()),
              TestFixture::Expected(std::string(upper).substr(mixed.size() - n).c_str()));
    EXPECT_EQ(TestFixture::Seen(v.ToLower()),
              TestFixture::Expected(std::string(lower).substr(mixed.size() - n).c_str()));
  }
  EXPECT_TRUE(TestFixture::Null().ToUpper().IsNull());
  EXPECT_TRUE(TestFixture::Null().ToLower().IsNull());
  EXPECT_FALSE(TestFixture::Make("").ToUpper().IsNull());
}

// Wide values: each character to its Unicode simple mapping, a surrogate pair as one.
TEST(CaseCopies, WideTakesTheSimpleMappings) {
  struct Case {
    std::vector<unsigned> text;
    std::vector<unsigned> upper;
    std::vector<unsigned> lower;
  };
  const Case cases[] = {
      {{0xE9, 0xC9, 0xFF, 0x178}, {0xC9, 0xC9, 0x178, 0x178}, {0xE9, 0xE9, 0xFF, 0xFF}},
      {{0xDF}, {0xDF}, {0xDF}},                                // sharp s: its full form is "SS"
      {{0x130, 0x131}, {0x130, 0x49}, {0x69, 0x131}},          // dotted and dotless i
      {{0x1C5}, {0x1C4}, {0x1C6}},                             // title-case Dz with caron
      {{0x212A, 0x2126}, {0x212A, 0x2126}, {0x6B, 0x3C9}},     // Kelvin and ohm signs
      {{0x3C2, 0xB5}, {0x3A3, 0x39C}, {0x3C2, 0xB5}},          // final sigma, micro sign
      {{0x1F80, 0x1F88}, {0x1F88, 0x1F88}, {0x1F80, 0x1F80}},  // with ypogegrammeni
      {{0x430, 0x44F, 0x410, 0x42F, 0x451, 0x401},
       {0x410, 0x42F, 0x410, 0x42F, 0x401, 0x401},
       {0x430, 0x44F, 0x430, 0x44F, 0x451, 0x451}},
      {{0xFF41, 0xFF21}, {0xFF21, 0xFF21}, {0xFF41, 0xFF41}},  // full-width a and A
      {{0xD801, 0xDC28, 0xD801, 0xDC00},
       {0xD801, 0xDC00, 0xD801, 0xDC00},
       {0xD801, 0xDC28, 0xD801, 0xDC28}},  // Deseret: a pair each
      {{0xD83A, 0xDD22, 0xD83A, 0xDD00},
       {0xD83A, 0xDD00, 0xD83A, 0xDD00},
       {0xD83A, 0xDD22, 0xD83A, 0xDD22}},                                     // Adlam
      {{0xDC28, 'a', 0xD801}, {0xDC28, 'A', 0xD801}, {0xDC28, 'a', 0xD801}},  // unpaired
      // A high surrogate before a unit below and above the low ones
      {{0xD801, 0xE9, 0xD801, 0xE000},
       {0xD801, 0xC9, 0xD801, 0xE000},
       {0xD801, 0xE9, 0xD801, 0xE000}},
      {{'a', 0x430, 'b', 'c', 'd', 'e', 0x3B1},
       {'A', 0x410, 'B', 'C', 'D', 'E', 0x391},
       {'a', 0x430, 'b', 'c', 'd', 'e', 0x3B1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    Text<unsigned short> text("");
    for (unsigned u : c.text) text = text + Text<unsigned short>::Units({u});
    const wintext::StringW s(text.c_str());
    EXPECT_EQ(UnitsOf(s.ToUpper().data()), c.upper);
    EXPECT_EQ(UnitsOf(s.ToLower().data()), c.lower);
    EXPECT_EQ(UnitsOf(wintext::PathW(s).ToUpper().data()), c.upper);
  }
}

// Narrow values: the ANSI code page's rules, as ANSIUpper applies them.
TEST(CaseCopies, NarrowFollowsTheAnsiCodePage) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const wintext::String s(all.c_str());
  std::string expected(all.size(), '\0');
  ANSIUpper(all.c_str(), &expected[0]);
  EXPECT_EQ(std::string(s.ToUpper().data()), expected);
  if (wintext::charset::AnsiShape().codePage != 1252) return;
  // Windows-1252: the letters beyond ASCII and their other cases, by byte.
  struct Case {
    unsigned char byte;
    unsigned char upper;
    unsigned char lower;
  };
  const Case cases[] = {
      {0xE9, 0xC9, 0xE9}, {0xC9, 0xC9, 0xE9}, {0xFF, 0x9F, 0xFF}, {0x9F, 0x9F, 0xFF},
      {0x9A, 0x8A, 0x9A}, {0x8A, 0x8A, 0x9A}, {0x9C, 0x8C, 0x9C}, {0x8C, 0x8C, 0x9C},
      {0xDF, 0xDF, 0xDF}, {0xB5, 0xB5, 0xB5}, {0xD7, 0xD7, 0xD7}, {0xF7, 0xF7, 0xF7},
      {0xDE, 0xDE, 0xFE}, {0xFE, 0xDE, 0xFE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.byte));
    const char text[2] = {static_cast<char>(c.byte), 0};
    const wintext::String one(text);
    EXPECT_EQ(UnitsOf(one.ToUpper().data()), std::vector<unsigned>{c.upper});
    EXPECT_EQ(UnitsOf(one.ToLower().data()), std::vector<unsigned>{c.lower});
  }
}

#if !defined(_WIN32)
// The stand-ins under the test build's double-byte (932) and UTF-8 shapes: whole characters
// change case, through the pairs of the code page and the Unicode forms that keep a UTF-8
// sequence's length and map back; everything else stays.
class NarrowCaseShapes : public ::testing::Test {
 protected:
  void TearDown() override { wintext_test_set_code_page_shape(0); }
};

TEST_F(NarrowCaseShapes, WholeCharactersChangeCase) {
  struct Case {
    unsigned codePage;
    std::string text;
    std::string upper;
    std::string lower;
  };
  const Case cases[] = {
      // Full-width A and a; Cyrillic A and a; "データ", whose trail bytes 66 and 5E are letters
      // of ASCII, stays.
      {932, "x\x82\x60\x82\x81Y", "X\x82\x60\x82\x60Y", "x\x82\x81\x82\x81y"},
      {932, "\x84\x40\x84\x70", "\x84\x40\x84\x40", "\x84\x70\x84\x70"},
      {932, "\x83\x66\x81\x5B\x83\x5E", "\x83\x66\x81\x5B\x83\x5E", "\x83\x66\x81\x5B\x83\x5E"},
      {932, "a\x82", "A\x82", "a\x82"},  // a lead byte before the terminator stays
      // E with acute; Cyrillic "Dom"; the Kelvin sign, capital I with dot above, dotless i and
      // the title-case Dz stay, their forms being one-way or of another length; a byte that
      // begins no sequence stays.
      {65001, "\xC3\x89\xC3\xA9", "\xC3\x89\xC3\x89", "\xC3\xA9\xC3\xA9"},
      {65001, "\xD0\x94\xD0\xBE\xD0\xBC", "\xD0\x94\xD0\x9E\xD0\x9C", "\xD0\xB4\xD0\xBE\xD0\xBC"},
      {65001, "\xE2\x84\xAA\xC4\xB0\xC4\xB1\xC7\x85", "\xE2\x84\xAA\xC4\xB0\xC4\xB1\xC7\x85",
       "\xE2\x84\xAA\xC4\xB0\xC4\xB1\xC7\x85"},
      {65001,
       "a\xFF"
       "b\xC3",
       "A\xFF"
       "B\xC3",
       "a\xFF"
       "b\xC3"},
      {65001, "\xF0\x90\x90\xA8\xF0\x90\x90\x80", "\xF0\x90\x90\x80\xF0\x90\x90\x80",
       "\xF0\x90\x90\xA8\xF0\x90\x90\xA8"},  // Deseret
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << ": " << testing::PrintToString(c.text));
    wintext_test_set_code_page_shape(c.codePage);
    const wintext::String s(c.text.c_str());
    EXPECT_EQ(std::string(s.ToUpper().data()), c.upper);
    EXPECT_EQ(std::string(s.ToLower().data()), c.lower);
    EXPECT_EQ(s.ToLower().size(), c.text.size());
  }
}
#endif

#if defined(_WIN32)
// On a single-byte ANSI code page each byte is a character: ToLower of every byte is what the
// system's CharLowerBuffA makes of it, as ToUpper is ANSIUpper's (above).
TEST(CaseCopies, NarrowLowerIsTheSystemsOnSingleByteCodePages) {
  if (wintext::charset::AnsiShape().form != wintext::platform::CodePageForm::kSingleByte)
    GTEST_SKIP() << "ANSI code page " << wintext::charset::AnsiShape().codePage;
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string expected = all;
  CharLowerBuffA(&expected[0], static_cast<DWORD>(expected.size()));
  EXPECT_EQ(std::string(wintext::String(all.c_str()).ToLower().data()), expected);
}
#endif

// The expressions of a program that uses the operations, as typed.
TEST(Operations, AsTyped) {
  wintext::String s(" C:/Users/%USER%/file.txt \r\n");
  const wintext::String trimmed = s.Trim();
  EXPECT_EQ(trimmed, "C:/Users/%USER%/file.txt");
  EXPECT_EQ(trimmed.Replace("/", "\\").Replace("%USER%", "me"), "C:\\Users\\me\\file.txt");
  EXPECT_EQ(trimmed.ToUpper(), "C:/USERS/%USER%/FILE.TXT");
  const wintext::Path path("C:\\bin;;D:\\tools");
  const std::vector<wintext::Path> dirs = path.Split(';');
  ASSERT_EQ(dirs.size(), 3u);
  EXPECT_EQ(dirs[0], "C:\\bin");
  EXPECT_EQ(dirs[1], "");
  EXPECT_EQ(dirs[2], "D:\\tools");
  const wintext::StringW w(u"\u0414\u041E\u041C Home");
  EXPECT_EQ(w.ToLower(), u"\u0434\u043E\u043C home");
  EXPECT_EQ(trimmed.Find("%USER%"), 9u);
  EXPECT_EQ(trimmed.RFind('/'), 15u);
  EXPECT_EQ(trimmed.Substring(16), "file.txt");
  EXPECT_EQ(wintext::Path("C:/a/b").Replace("/", "\\"), "C:\\a\\b");
  EXPECT_EQ(s.Find(std::string("Users")), 4u);
  EXPECT_EQ(s.Replace(std::string("%USER%"), wintext::String("me")).Trim(), "C:/Users/me/file.txt");
}

#if defined(WINTEXT_WCHAR_IS_UTF16)
// Where wchar_t is 16 bits, c_str() of the wide values is a const wchar_t* too, and still a
// const unsigned short* and a const char16_t*. GetText() and data() stay the plain pointer.
size_t WideLength(const wchar_t* text) { return wcslen(text); }
size_t UnitLength(const unsigned short* text) { return wintext::detail::TextLength(text); }
size_t U16Length(const char16_t* text) { return std::u16string(text).size(); }

TEST(WideTextPointer, IsEveryWidePointer) {
  const wintext::PathW p(L"C:\\dir\\file.txt");
  const wintext::StringW s(L"text");
  EXPECT_EQ(WideLength(p.c_str()), 15u);
  EXPECT_EQ(WideLength(s.c_str()), 4u);
  EXPECT_EQ(UnitLength(s.c_str()), 4u);
  EXPECT_EQ(U16Length(s.c_str()), 4u);
  EXPECT_EQ(UnitLength(p.c_str()), 15u);
  const wchar_t* const wide = s.c_str();
  const unsigned short* const units = s.c_str();
  EXPECT_EQ(static_cast<const void*>(wide), static_cast<const void*>(s.GetText()));
  EXPECT_EQ(units, s.GetText());
  EXPECT_EQ(s.c_str()[1], 'e');
  EXPECT_EQ(*(s.c_str() + 3), 't');
  EXPECT_TRUE(s.c_str() == s.data());
  EXPECT_TRUE(s.c_str());
  EXPECT_EQ(std::wstring(p.c_str()), L"C:\\dir\\file.txt");
  static_assert(std::is_same<decltype(s.GetText()), const unsigned short*>::value,
                "GetText() stays the plain pointer");
  static_assert(std::is_same<decltype(p.data()), const unsigned short*>::value,
                "data() stays the plain pointer");
  static_assert(std::is_same<decltype(wintext::String("a").c_str()), const char*>::value,
                "narrow c_str() is the plain pointer");
}
#endif

#if defined(_WIN32)
// Every unit of the basic plane against the system's CharUpperBuffW and CharLowerBuffW. They
// agree but where the simple mapping goes one way only (its form maps back to another unit, or
// to none: micro sign, dotless i, long s, the title-case digraphs, final sigma, the Greek symbol
// forms, the Cyrillic variants U+1C80 to U+1C88, capital sharp s, the Kelvin, ohm and angstrom
// signs and the like), where the system leaves the unit as it is. Surrogates are left out: the
// system maps units, not pairs.
TEST(CaseCopies, WideAgreesWithTheSystemWhereTheMappingsGoBothWays) {
  int oneWay = 0;
  for (unsigned u = 1; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    const unsigned short text[2] = {static_cast<unsigned short>(u), 0};
    const wintext::StringW s(text);
    const unsigned upper = s.ToUpper().data()[0];
    const unsigned lower = s.ToLower().data()[0];
    const unsigned short upperText[2] = {static_cast<unsigned short>(upper), 0};
    const unsigned short lowerText[2] = {static_cast<unsigned short>(lower), 0};
    const bool upperBack = wintext::StringW(upperText).ToLower().data()[0] == u;
    const bool lowerBack = wintext::StringW(lowerText).ToUpper().data()[0] == u;
    WCHAR system[2][2] = {{static_cast<WCHAR>(u), 0}, {static_cast<WCHAR>(u), 0}};
    CharUpperBuffW(system[0], 1);
    CharLowerBuffW(system[1], 1);
    SCOPED_TRACE(testing::Message() << std::hex << "U+" << u);
    EXPECT_EQ(system[0][0], upperBack ? upper : u);
    EXPECT_EQ(system[1][0], lowerBack ? lower : u);
    oneWay += (upper != u && !upperBack) + (lower != u && !lowerBack);
  }
  EXPECT_GT(oneWay, 0);  // the one-way mappings are there, and the system leaves them
}

TEST(WideTextPointer, OpensAFileThroughCreateFileW) {
  wchar_t folder[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
  const wintext::PathW p = wintext::PathW(folder) / u"wintext-operations-test.tmp";
  ASSERT_FALSE(p.IsNull());
  HANDLE file = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_NE(GetFileAttributesW(p.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(DeleteFileW(p.c_str()), 0);
}
#endif

}  // namespace
