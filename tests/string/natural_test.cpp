// SPDX-License-Identifier: MIT
// CompareNatural on strings and paths, and PathLessNatural: Explorer's order of names, numbers of
// any length by their value, the rest ignoring case.
#include <gtest/gtest.h>
#include <wintext/path.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "path/path_support.h"

namespace {

using namespace wintext_test;
using wintext::BasicPath;
using wintext::BasicString;

template <class Char>
class NaturalOrderTest : public ::testing::Test {};
TYPED_TEST_SUITE(NaturalOrderTest, Widths, WidthNames);

struct OrderCase {
  const char* a;
  const char* b;
  int order;
};

const OrderCase kOrderCases[] = {
    {"file2.txt", "file10.txt", -1},
    {"file10.txt", "file2.txt", 1},
    {"file10.txt", "file10.txt", 0},
    {"2string", "20string", -1},  // the documented examples
    {"20string", "st2ring", -1},
    {"st3ring", "st20ring", -1},
    {"st20ring", "string2", -1},
    {"string3", "string20", -1},
    {"abc", "ABC", 0},  // case is ignored
    {"a", "B", -1},
    {"B", "a", 1},
    {"a", "a1", -1},  // a text orders after its proper prefixes
    {"a1", "a1a", -1},
    {"", "a", -1},
    {"", "", 0},
    {"", "0", -1},
    {"1", "a", -1},  // a number orders before any other character
    {"a1", "a-1", -1},
    {"a1.txt", "a.txt", -1},
    {"x9", "x ", -1},
    {"9", "~", -1},
    {"a_", "aB", 1},  // the rest ordinally, by uppercase forms: '_' (0x5F) after 'B'
    {"a[", "aZ", 1},
    {"a1b", "a1c", -1},
    {"a10b", "a9c", 1},  // the number decides before what follows it
    {"0", "00", 1},      // equal values: more leading zeros first
    {"a01", "a1", -1},
    {"a1", "a01", 1},
    {"a001", "a01", -1},
    {"a01c", "a1b", 1},  // ... only when nothing else tells the texts apart
    {"a1b1", "a01b2", -1},
    {"a01b2", "a1b2", -1},
    {"a1b2", "a01b3", -1},
    {"a01b1", "a1b01", -1},  // the first such pair decides
    {"x000", "x0", -1},
    // Numbers of any length: no wrap at 32 or 64 bits.
    {"4294967296", "1", 1},
    {"2147483648", "2147483647", 1},
    {"18446744073709551616", "18446744073709551615", 1},
    {"99999999999999999999999999999", "100000000000000000000000000000", -1},
    {"0000000000000000000000000000001", "2", -1},
    {"v1.10.2", "v1.9.12", 1},
    {"v1.2.10", "v1.2.9", 1},
};

TYPED_TEST(NaturalOrderTest, OrderOfTexts) {
  typedef TypeParam Char;
  for (const OrderCase& c : kOrderCases) {
    const BasicString<Char> a(Text<Char>(c.a).c_str());
    const BasicString<Char> b(Text<Char>(c.b).c_str());
    EXPECT_EQ(a.CompareNatural(b), c.order) << "\"" << c.a << "\" with \"" << c.b << "\"";
    EXPECT_EQ(b.CompareNatural(a), -c.order) << "\"" << c.b << "\" with \"" << c.a << "\"";
    const BasicPath<Char> p = MakePath<Char>(c.a);
    const BasicPath<Char> q = MakePath<Char>(c.b);
    EXPECT_EQ(p.CompareNatural(q), c.order) << "paths \"" << c.a << "\" with \"" << c.b << "\"";
    EXPECT_EQ(wintext::PathLessNatural()(p, q), c.order < 0);
  }
}

TYPED_TEST(NaturalOrderTest, NullComparesAsEmpty) {
  typedef TypeParam Char;
  const BasicString<Char> null(static_cast<const Char*>(nullptr));
  EXPECT_EQ(null.CompareNatural(BasicString<Char>()), 0);
  EXPECT_EQ(null.CompareNatural(BasicString<Char>(Text<Char>("a").c_str())), -1);
  EXPECT_EQ(BasicString<Char>(Text<Char>("0").c_str()).CompareNatural(null), 1);
}

TYPED_TEST(NaturalOrderTest, AllocatesNothing) {
  typedef TypeParam Char;
  const BasicString<Char> a(Text<Char>("photo 0012 (copy).jpg").c_str());
  const BasicString<Char> b(Text<Char>("Photo 12 (copy).JPG").c_str());
  AllocationCounter counter;
  EXPECT_EQ(a.CompareNatural(b), -1);
  EXPECT_EQ(counter.Requests(), 0u);
}

// Sorting with PathLessNatural puts names as Explorer lists them; the order is a strict weak one
// (checked on every pair), so a std::map keyed with it keeps names apart that differ in zeros.
TYPED_TEST(NaturalOrderTest, SortsAndKeysContainers) {
  typedef TypeParam Char;
  const char* listed[] = {"a.txt",     "file1.txt",  "File01b.txt", "file1b.txt",
                          "file2.txt", "file10.txt", "file010x",    "file10x",
                          "file100",   "img12.png",  "img(2).png",  "z"};
  std::vector<BasicPath<Char> > paths;
  for (const char* name : listed) paths.push_back(MakePath<Char>(name));
  std::vector<BasicPath<Char> > sorted(paths.rbegin(), paths.rend());
  std::sort(sorted.begin(), sorted.end(), wintext::PathLessNatural());
  for (size_t i = 0; i < paths.size(); ++i)
    for (size_t j = 0; j < paths.size(); ++j) {
      const int order = paths[i].CompareNatural(paths[j]);
      EXPECT_EQ(order, -paths[j].CompareNatural(paths[i])) << listed[i] << " " << listed[j];
      for (size_t k = 0; k < paths.size(); ++k) {
        if (order < 0 && paths[j].CompareNatural(paths[k]) < 0) {
          EXPECT_LT(paths[i].CompareNatural(paths[k]), 0) << listed[i] << listed[j] << listed[k];
        }
      }
    }
  std::map<BasicPath<Char>, int, wintext::PathLessNatural> keyed;
  for (size_t i = 0; i < paths.size(); ++i) keyed[paths[i]] = static_cast<int>(i);
  EXPECT_EQ(keyed.size(), paths.size());
  for (size_t i = 0; i < sorted.size(); ++i)
    EXPECT_EQ(sorted[i], paths[i])
        << i << ": " << ::testing::PrintToString(UnitsOf(sorted[i].GetText()));
}

TEST(NaturalOrderWideTest, CharactersBeyondAscii) {
  using wintext::StringW;
  // Ignoring case as CompareIgnoreCase does: é and É are equal; a letter beyond ASCII orders by
  // its uppercase form's value, after every ASCII letter.
  EXPECT_EQ(StringW(u"\u00e9t\u00e92").CompareNatural(StringW(u"\u00c9T\u00c910")), -1);
  EXPECT_EQ(StringW(u"\u00e9").CompareNatural(StringW(u"f")), 1);
  EXPECT_EQ(StringW(u"\u0436").CompareNatural(StringW(u"\u0416")), 0);
  // A surrogate pair orders by its units, as in the ordinal comparison.
  EXPECT_EQ(StringW(u"\U0001F600").CompareNatural(StringW(u"\uFFFD")), -1);
  // An ASCII letter before a character beyond ASCII, and before a surrogate pair.
  EXPECT_EQ(StringW(u"f").CompareNatural(StringW(u"\u00e9")), -1);
#if !defined(_WIN32)
  // The generated table takes U+0131 (dotless i) as I (Windows' own table does not): a
  // character beyond ASCII can fold onto an ASCII one.
  EXPECT_EQ(StringW(u"j").CompareNatural(StringW(u"\u0131")), 1);
#endif
  EXPECT_EQ(StringW(u"z").CompareNatural(StringW(u"\U0001F600")), -1);
}

#if !defined(_WIN32)
// Narrow text in the test build's shapes: a double-byte character whose second byte is a letter
// is compared as one character, and digits next to it still make numbers.
TEST(NaturalOrderNarrowTest, CharactersOfTheAnsiCodePage) {
  using wintext::String;
  struct Case {
    unsigned codePage;
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {0,
       "\xE9t\xE9"
       "2",
       "\xC9T\xC9"
       "10",
       -1},  // 1252: é and É are equal
      {932,
       "\x83\x61"
       "2",
       "\x83\x61"
       "10",
       -1},
      {932, "\x83\x61", "\x83\x41", 1},  // its second byte is no letter to fold
      {932, "\x83\x41", "\x83\x41", 0},
      {932,
       "\x95\x5C"
       "9",
       "\x95\x5C"
       "10",
       -1},
      {65001,
       "\xC3\xA9"
       "9",
       "\xC3\x89"
       "10",
       -1},
  };
  for (const Case& c : cases) {
    wintext_test::CodePageScope scope(c.codePage);
    EXPECT_EQ(String(c.a).CompareNatural(String(c.b)), c.order)
        << c.codePage << ": " << ::testing::PrintToString(std::string(c.a)) << " with "
        << ::testing::PrintToString(std::string(c.b));
  }
}
#endif

}  // namespace
