// SPDX-License-Identifier: MIT
// MatchesPattern: a path's last element against a ';' list of wildcard patterns, in both widths,
// with multi-unit characters (surrogate pairs, and the ANSI code page's double-byte characters
// and UTF-8 sequences through the test build's shapes) taken whole.
#include <gtest/gtest.h>
#include <wintext/path.h>

#include <string>

#include "path/path_support.h"
#include "platform/test_hooks.h"

namespace {

using namespace wintext_test;
using wintext::BasicPath;

template <class Char>
class PathMatchingTest : public ::testing::Test {};
TYPED_TEST_SUITE(PathMatchingTest, Widths, WidthNames);

struct MatchCase {
  const char* path;
  const char* pattern;
  bool matches;
};

// ASCII cases, for both widths.
const MatchCase kMatchCases[] = {
    {"a.txt", "*.txt", true},
    {"A.TXT", "*.txt", true},  // case is ignored, both ways
    {"a.txt", "*.TXT", true},
    {"archive.ZIP", "*.zip", true},  // the whole alphabet: a and z, A and Z
    {"Zz", "zZ", true},
    {"a.txt.bak", "*.txt", false},  // the whole name must match
    {"a.txt", "a.txt", true},
    {"a.txt", "a.tx", false},
    {"a.tx", "a.txt", false},
    {"abc", "*.*", true},  // "*.*" matches every name, one without a dot too
    {"", "*.*", true},
    {"abc", "*.txt;*.*", true},  // in a list as well
    {"abc", "*.*x", false},      // but only as a pattern of its own
    {"abc", "*.", false},
    {"abc.", "*.", true},
    {"a1.log", "a?.log", true},
    {"a.log", "a?.log", false},  // '?' is exactly one character, never none
    {"a12.log", "a?.log", false},
    {"ab", "a?", true},
    {"a", "a?", false},
    {"x.png", "*.jpg;*.png", true},
    {"x.png", "*.jpg; *.png", true},  // spaces before a pattern are skipped
    {"x.png", " *.png", true},
    {"x.png", "*.jpg;*.png ", false},  // spaces after it are its own
    {"x.jpg", "*.jpg;*.png", true},
    {"x.gif", "*.jpg;*.png", false},
    {"a", "", false},  // an empty list matches nothing
    {"", "", false},
    {"a", "   ", false},  // an empty pattern matches the empty name alone
    {"", "   ", true},
    {"a", ";", false},
    {"", ";", true},
    {"", "a;", false},  // no pattern after a last ';'
    {"", "a; ", true},
    {"", "a;;", true},
    {"a", "a;;", true},
    {"a", ";a", true},
    {"a", "a;", true},
    {"a", " ; a", true},
    {"a;b", "a;b", false},  // ';' always separates
    {"", "*", true},
    {"", "?", false},
    {"abc", "*", true},
    {"abc", "**", true},
    {"abc", "a*c", true},
    {"abc", "a*c*", true},
    {"abcb", "a*b", true},  // the star takes "bc"
    {"abcbx", "a*b", false},
    {"abc", "*?*?*?*", true},
    {"ab", "*?*?*?*", false},
    {"aaaaaaaaab", "*a*a*a*b", true},
    {"aaaaaaaaaa", "*a*a*a*b", false},
    {"mississippi", "m*iss*ppi", true},
    {"mississippi", "m*iss*pi?", false},
    {"a b", "a b", true},
    {"a b", "a?b", true},
    {"a.b.c", "*.c", true},
    {"a.b.c", "*.b", false},
    // The last element: after the last separator, either kind, and after a drive or share.
    {"C:\\dir\\a.txt", "a.txt", true},
    {"C:\\dir\\a.txt", "*dir*", false},
    {"C:\\dir\\a.txt", "*\\a.txt", false},
    {"C:/dir/a.txt", "a.*", true},
    {"dir\\sub/a.txt", "a.txt", true},
    {"C:a.txt", "a.txt", true},
    {"C:", "*", true},  // a drive alone: the empty element
    {"C:", "C*", false},
    {"\\\\srv\\share", "share", false},  // the share belongs to the drive
    {"\\\\srv\\share\\x.txt", "*.txt", true},
    {"C:\\dir\\", "dir", false},  // a trailing separator: the empty element
    {"C:\\dir\\", "*", true},
};

TYPED_TEST(PathMatchingTest, NamesAgainstPatterns) {
  typedef TypeParam Char;
  for (const MatchCase& c : kMatchCases) {
    const BasicPath<Char> path = MakePath<Char>(c.path);
    EXPECT_EQ(path.MatchesPattern(Text<Char>(c.pattern).c_str()), c.matches)
        << "\"" << c.path << "\" against \"" << c.pattern << "\"";
  }
}

TYPED_TEST(PathMatchingTest, NullPathAndNullPatternMatchNothing) {
  typedef TypeParam Char;
  const BasicPath<Char> null(static_cast<const Char*>(nullptr));
  EXPECT_FALSE(null.MatchesPattern(Text<Char>("*").c_str()));
  EXPECT_FALSE(null.MatchesPattern(Text<Char>("*.*").c_str()));
  EXPECT_FALSE(MakePath<Char>("a").MatchesPattern(static_cast<const Char*>(nullptr)));
  EXPECT_TRUE(BasicPath<Char>().MatchesPattern(Text<Char>("*").c_str()));  // the empty path
}

TYPED_TEST(PathMatchingTest, AllocatesNothing) {
  typedef TypeParam Char;
  const BasicPath<Char> path = MakePath<Char>("C:\\photos\\IMG_0001.JPG");
  AllocationCounter counter;
  EXPECT_TRUE(path.MatchesPattern(Text<Char>("*.png; *.jpg").c_str()));
  EXPECT_EQ(counter.Requests(), 0u);
}

// A long name against many stars that cannot match: the walk is bounded by the product of the
// lengths (no recursion, no exponential backtracking) and must finish at once.
TYPED_TEST(PathMatchingTest, ManyStarsAgainstALongName) {
  typedef TypeParam Char;
  const BasicPath<Char> path(Text<Char>::Repeat(Char('a'), 4000).c_str());
  std::string pattern;
  for (int i = 0; i < 200; ++i) pattern += "*a";
  EXPECT_FALSE(path.MatchesPattern(Text<Char>((pattern + "*b").c_str()).c_str()));
  EXPECT_TRUE(path.MatchesPattern(Text<Char>((pattern + "*").c_str()).c_str()));
}

// Letters beyond ASCII compare ignoring case as CompareIgnoreCase does; a surrogate pair is one
// character for '?'.
TEST(PathMatchingWideTest, CharactersBeyondAscii) {
  using wintext::PathW;
  struct Case {
    Text<unsigned short> name;
    Text<unsigned short> pattern;
    bool matches;
  };
  const Case cases[] = {
      {Text<unsigned short>::Units({0xE9, '.', 't'}), Text<unsigned short>::Units({0xC9, '.', 'T'}),
       true},
      {Text<unsigned short>::Units({0x0436}), Text<unsigned short>::Units({0x0416}), true},  // ж Ж
      {Text<unsigned short>::Units({0x0436}), Text<unsigned short>::Units({0x0437}), false},
      {Text<unsigned short>::Units({0xD83D, 0xDE00}), "?", true},
      {Text<unsigned short>::Units({0xD83D, 0xDE00}), "??", false},
      {Text<unsigned short>::Units({'a', 0xD83D, 0xDE00, 'b'}), "a?b", true},
      {Text<unsigned short>::Units({0xD83D, 0xDE00}), Text<unsigned short>::Units({0xD83D, 0xDE01}),
       false},
      {Text<unsigned short>::Units({0xD83D}), "?", true},  // an unpaired surrogate is one too
      {Text<unsigned short>::Units({0xD83D, 'x'}), "?x", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathW(c.name.c_str()).MatchesPattern(c.pattern.c_str()), c.matches)
        << ::testing::PrintToString(UnitsOf(c.name)) << " against "
        << ::testing::PrintToString(UnitsOf(c.pattern));
  }
#if !defined(_WIN32)
  // The generated table takes U+0131 (dotless i) as I, as CompareIgnoreCase does (Windows' own
  // table does not): a star's quick skip over ASCII characters must not pass it by.
  EXPECT_TRUE(PathW(u"ab\u0131").MatchesPattern(u"*I"));
  EXPECT_TRUE(PathW(u"\u0131x").MatchesPattern(u"*ix"));
#endif
  // The char16_t overload.
  EXPECT_TRUE(PathW(u"C:\\x\\Report.DOCX").MatchesPattern(u"*.docx"));
}

#if !defined(_WIN32)
// Narrow text in the test build's shapes (the stand-in services follow them there): a double-byte
// character is one character, its second byte never a separator, a letter to fold or a wildcard's
// match of its own.
TEST(PathMatchingNarrowTest, CharactersOfTheAnsiCodePage) {
  struct Case {
    unsigned codePage;
    const char* path;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {0, "\xE9t\xE9.TXT", "\xC9T\xC9.txt", true},  // 1252: é and É
      {0, "\xE9", "?", true},
      {932, "\x83\x61", "?", true},  // one character whose second byte is 'a'
      {932, "\x83\x61", "??", false},
      {932, "\x83\x61", "\x83\x41", false},  // that byte is no letter to fold
      {932, "\x83\x41", "\x83\x41", true},
      {932, "x\x83\x61y", "x?y", true},
      {932, "dir\\\x95\x5C.txt", "\x95\x5C.*", true},  // 表: its 0x5C separates nothing
      {932, "dir\\\x95\x5C.txt", "*.txt", true},
      {932, "dir\\\x95\x5C", "\x95\x5C", true},
      {932, "\x95\x5C", "\x95*", false},  // after a lead byte, '*' is its second byte
      {932, "\x95\x5C", "*\x5C", false},  // and 0x5C after one is no character of its own
      {932, "\x81\x5C\x81\x5C", "*\x81\x5C", true},
      {932, "\x81\x5C\x81\x5C", "?", false},
      {932, "\x81\x5C\x81\x5C", "??", true},
      {65001, "\xC3\xA9.txt", "?.txt", true},  // é: two bytes, one character
      {65001, "\xC3\xA9.txt", "??.txt", false},
      {65001, "\xF0\x9F\x98\x80", "?", true},
      {65001, "a\xE2\x82\xAC", "a?", true},
  };
  for (const Case& c : cases) {
    CodePageScope scope(c.codePage);
    EXPECT_EQ(wintext::Path(c.path).MatchesPattern(c.pattern), c.matches)
        << c.codePage << ": " << ::testing::PrintToString(std::string(c.path)) << " against "
        << ::testing::PrintToString(std::string(c.pattern));
  }
}
#endif

}  // namespace
