// SPDX-License-Identifier: MIT
// Paths compared ignoring case, as Windows file systems compare names, with the function objects
// for ordered and unordered containers.
#include <map>
#include <string>
#include <unordered_map>

#include <gtest/gtest.h>
#include <wintext/path.h>
#include <vector>

#include "charset/case_tables.h"
#include "path/fold.h"
#include "path/path_support.h"
#include "platform/test_hooks.h"

namespace {

using namespace wintext_test;
using wintext::Path;
using wintext::PathW;

int Sign(int n) { return (n > 0) - (n < 0); }

// Both orders, equality and the hash, which must agree with one another.
template <class Char>
void ExpectOrder(const wintext::BasicPath<Char>& a, const wintext::BasicPath<Char>& b, int order) {
  EXPECT_EQ(Sign(a.CompareIgnoreCase(b)), order);
  EXPECT_EQ(Sign(b.CompareIgnoreCase(a)), -order);
  EXPECT_EQ(a.EqualsIgnoreCase(b), order == 0);
  EXPECT_EQ(wintext::PathLessIgnoreCase()(a, b), order < 0);
  EXPECT_EQ(wintext::PathEqualIgnoreCase()(a, b), order == 0);
  if (order == 0) {
    EXPECT_EQ(wintext::PathHashIgnoreCase()(a), wintext::PathHashIgnoreCase()(b));
  }
}

TEST(PathCompareIgnoreCaseTest, WideByEachUnitsUppercaseForm) {
  struct Case {
    std::u16string a;
    std::u16string b;
    int order;
  };
  const Case cases[] = {
    {u"C:\\Dir\\File.TXT", u"c:\\dir\\file.txt", 0},
    {u"C:\\Кот", u"C:\\кот", 0},
    {u"C:\\Кот", u"C:\\Дом", 1},  // not equal, as a narrow round trip would make them
    {u"C:\\a", u"C:/a", 1},       // the texts as they are: '\' (5C) after '/' (2F)
    {u"a", u"_", -1},             // by uppercase forms: 'A' (41) before '_' (5F)
    {u"ab", u"AB\\", -1},         // a proper prefix first
    {u"", u"a", -1},
    {u"ΣΊΣΥΦΟΣ", u"σίσυφοσ", 0},
    {u"Ǆ", u"ǆ", 0},
#if !defined(_WIN32)
    // Forms that do not map back: final sigma and the titlecase digraph have the uppercase
    // forms of their letters in Unicode's data, and none in the system's table.
    {u"ΣΊΣΥΦΟΣ", u"σίσυφος", 0},
    {u"ǅ", u"ǆ", 0},
#endif
    {u"straße", u"STRASSE", 1},  // no full mappings: ß stays one unit
    {u"ａ", u"Ａ", 0},           // fullwidth forms
    {u"\xD800", u"\xD800", 0},   // lone surrogates compare as units
    {u"\xD800", u"\xDC00", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(
        ::testing::PrintToString(UnitsOf(reinterpret_cast<const unsigned short*>(c.a.c_str()))));
    ExpectOrder(PathW(c.a), PathW(c.b), c.order);
  }
}

TEST(PathCompareIgnoreCaseTest, NarrowByTheAnsiCodePagesUtf16Form) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  std::vector<Case> cases = {
      {"C:\\Dir\\File.TXT", "c:\\dir\\file.txt", 0},
      {"C:\\a", "C:/a", 1},
      {"a", "_", -1},
      {"", "a", -1},
  };
  if (wintext::charset::AnsiShape().codePage == 1252) {
    // Windows-1252 stands for the ANSI code page: é/É, and ÿ (FF) with Ÿ (9F, U+0178), whose
    // bytes lie far apart.
    cases.push_back({"caf\xE9", "CAF\xC9", 0});
    cases.push_back({"\xFF", "\x9F", 0});
    cases.push_back({"\xE9", "\xEA", -1});
  } else if (wintext::charset::AnsiShape().codePage == 65001) {
    // UTF-8: the stand-ins' code page where the build makes it so, or the system's.
    cases.push_back({"caf\xC3\xA9", "CAF\xC3\x89", 0});
    cases.push_back({"\xC3\xBF", "\xC5\xB8", 0});
    cases.push_back({"\xC3\xA9", "\xC3\xAA", -1});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    ExpectOrder(Path(c.a), Path(c.b), c.order);
  }
}

// Texts longer than one converted run, with the difference past the first runs.
TYPED_TEST_SUITE(PathCompareWidthTest, Widths, WidthNames);
template <class Char>
class PathCompareWidthTest : public ::testing::Test {};

TYPED_TEST(PathCompareWidthTest, LongTextsAndNullPaths) {
  typedef wintext::BasicPath<TypeParam> P;
  const Text<TypeParam> lower = Text<TypeParam>::Repeat('a', 1000);
  const Text<TypeParam> upper = Text<TypeParam>::Repeat('A', 1000);
  ExpectOrder(MakePath(lower), MakePath(upper), 0);
  ExpectOrder(MakePath(lower + Text<TypeParam>("x")), MakePath(upper + Text<TypeParam>("Y")), -1);
  ExpectOrder(MakePath(lower), MakePath(upper + Text<TypeParam>("a")), -1);
  for (size_t at : {0u, 63u, 64u, 65u, 999u}) {
    Text<TypeParam> changed = upper;
    changed.data()[at] = 'B';
    SCOPED_TRACE(at);
    ExpectOrder(MakePath(lower), MakePath(changed), -1);
  }
  // The null path compares as the empty text.
  const P null(static_cast<const TypeParam*>(nullptr));
  ExpectOrder(null, P(), 0);
  ExpectOrder(null, MakePath(Text<TypeParam>("a")), -1);
}

// A wide text goes to the system's comparison in runs of at most 2^20 units: longer paths compare
// whole, with the difference in the second run or on either side of the cut.
TEST(PathCompareIgnoreCaseTest, WideTextsLongerThanOneComparedRun) {
  const size_t run = size_t(1) << 20;
  const Text<unsigned short> lower = Text<unsigned short>::Repeat('a', run + 10);
  const Text<unsigned short> upper = Text<unsigned short>::Repeat('A', run + 10);
  ExpectOrder(MakePath(lower), MakePath(upper), 0);
  for (size_t at : {run - 1, run, run + 9}) {
    Text<unsigned short> changed = upper;
    changed.data()[at] = 'B';
    SCOPED_TRACE(at);
    ExpectOrder(MakePath(lower), MakePath(changed), -1);
  }
}

TYPED_TEST(PathCompareWidthTest, AllocatesNothing) {
  const auto a = MakePath(Text<TypeParam>::Repeat('a', 300));
  const auto b = MakePath(Text<TypeParam>::Repeat('A', 300));
  AllocationCounter counter;
  EXPECT_TRUE(a.EqualsIgnoreCase(b));
  EXPECT_EQ(a.CompareIgnoreCase(b), 0);
  EXPECT_EQ(wintext::PathHashIgnoreCase()(a), wintext::PathHashIgnoreCase()(b));
  EXPECT_EQ(counter.Requests(), 0u);
}

// Narrow texts are converted in runs of at most 64 bytes that end on whole characters of the
// ANSI code page's shape.
TEST(PathCompareIgnoreCaseTest, NarrowRunsEndOnWholeCharacters) {
  struct Restore {
    ~Restore() { wintext_test_set_code_page_shape(0); }
  } restore;
  using wintext::internal::AnsiWholeCharacters;
  struct Case {
    unsigned codePage;
    std::string text;
    size_t run;
  };
  const std::string a62(62, 'a');
  const Case cases[] = {
      {0, std::string(70, '\x81'), 64},  // single-byte: any cut
      {0, "short", 5},
      {932, std::string(70, '\x81'), 64},  // pairs of 81 81 from the start
      {932, "a" + std::string(70, '\x81'), 63},
      {932, a62 + "a\x81\x40zz", 63},  // the pair at 63 is not split
      {932, a62 + "\x81\x40zz", 64},
      {65001, a62 + "a\xC3\xA9", 63},
      {65001, a62 + "\xE2\x82\xACz", 62},
      {65001, a62 + "\xC3\xA9z", 64},
  };
  for (const Case& c : cases) {
    wintext_test_set_code_page_shape(c.codePage);
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(AnsiWholeCharacters(c.text.data(), c.text.size(), 64), c.run) << c.text;
  }
}

TEST(PathCompareIgnoreCaseTest, ContainerKeys) {
  std::map<Path, int, wintext::PathLessIgnoreCase> ordered;
  ordered[Path("C:\\Windows\\System32")] = 1;
  ordered[Path("c:\\windows\\system32")] = 2;  // the same key
  ordered[Path("C:\\Users")] = 3;
  ASSERT_EQ(ordered.size(), 2u);
  EXPECT_EQ(ordered.begin()->second, 3);  // "C:\USERS" before "C:\WINDOWS..."
  EXPECT_EQ(ordered[Path("C:\\WINDOWS\\SYSTEM32")], 2);

  std::unordered_map<PathW, int, wintext::PathHashIgnoreCase, wintext::PathEqualIgnoreCase>
      unordered;
  unordered[PathW(u"C:\\Документы\\Отчёт.txt")] = 1;
  unordered[PathW(u"c:\\ДОКУМЕНТЫ\\ОТЧЁТ.TXT")] = 2;
  unordered[PathW(u"C:\\Документы\\Отчет.txt")] = 3;  // е is not ё
  EXPECT_EQ(unordered.size(), 2u);
  EXPECT_EQ(unordered.at(PathW(u"C:\\документы\\отчёт.Txt")), 2);
}

}  // namespace
