// SPDX-License-Identifier: MIT
// Paths whose characters take more than one unit: narrow paths in a double-byte ANSI code page,
// where the second byte of a character may be 0x5C, the backslash (932: 表 is 95 5C, ソ is
// 83 5C), and in UTF-8; wide paths with surrogate pairs. The test build's hook gives the library
// the shape of code page 932 or 65001.
#include <gtest/gtest.h>
#include <wintext/path.h>

#include <random>
#include <string>
#include <vector>

#include "charset/case_tables.h"
#include "oracle/path_reference.h"
#include "path/path_support.h"

namespace {

using wintext::Path;
using wintext::PathW;
using wintext_oracle::Characters;
using wintext_oracle::Division;
using wintext_test::AllocationCounter;
using wintext_test::CheckComponents;
using wintext_test::CodePageScope;
using wintext_test::ComponentCase;
using wintext_test::ExpectText;
using wintext_test::PathInfoOf;
using wintext_test::UnitsOf;

#define HYO "\x95\x5C"  // 表 in code page 932
#define SO "\x83\x5C"   // ソ
#define FU "\x83\x74"   // フ

// Code page 932's lead bytes, as the hook gives them.
const unsigned char* Lead932() {
  static unsigned char lead[256];
  for (unsigned b = 0; b < 256; ++b) lead[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return lead;
}
const Characters kDoubleByte = {Division::kLeadBytes, Lead932()};
const Characters kUtf8 = {Division::kUtf8, nullptr};
const Characters kUtf16 = {Division::kUtf16, nullptr};

wintext_oracle::PathUnits Bytes(const std::string& s) {
  wintext_oracle::PathUnits units;
  for (char c : s) units.push_back(static_cast<unsigned char>(c));
  return units;
}

// Each component with a trail 5C in it, and the places where the byte before a 0x5C decides.
const ComponentCase kDoubleByteCases[] = {
    {R"(C:\dir\)" SO FU ".txt", nullptr, 'C', "dir", SO FU ".txt", R"(C:\dir)", SO FU ".txt"},
    {R"(C:\dir\)" HYO, nullptr, 'C', "dir", HYO, R"(C:\dir)", HYO},
    {R"(C:\)" HYO R"(\)" HYO, nullptr, 'C', HYO, HYO, R"(C:\)" HYO, HYO},
    {HYO HYO, nullptr, 0, HYO HYO, "", "", HYO HYO},
    {R"(dir\)" SO, nullptr, 0, "dir", SO, "dir", SO},
    {R"(\\)" HYO R"(\share\x)", R"(\\)" HYO R"(\share\)", 0, "x", "", R"(\\)" HYO R"(\share\)",
     "x"},
    {R"(\\srv\)" HYO R"(\x)", R"(\\srv\)" HYO R"(\)", 0, "x", "", R"(\\srv\)" HYO R"(\)", "x"},
    {R"(\\?\UNC\)" SO R"(\)" HYO R"(\d)", R"(\\?\UNC\)" SO R"(\)" HYO R"(\)", 0, "d", "",
     R"(\\?\UNC\)" SO R"(\)" HYO R"(\)", "d"},
    // A server whose 0x5C is a second byte has no share: no prefix.
    {R"(\\)" HYO, nullptr, 0, "", HYO, R"(\)", HYO},
    {R"(\\)" HYO R"(\share)", nullptr, 0, "", HYO R"(\share)", R"(\\)" HYO, "share"},
    {R"(\\?\C:\)" HYO HYO, R"(\\?\)", 'C', HYO HYO, "", R"(\\?\C:\)", HYO HYO},
    // A lead byte and a colon are one character, not a drive.
    {"\x95:\\x", nullptr, 0, "\x95:", "x", "\x95:", "x"},
    {"C:" HYO, nullptr, 'C', HYO, "", "C:", HYO},
    // The run of lead-valued bytes before a 0x5C: even, a separator; odd, a second byte.
    {"\x81\x81\\b", nullptr, 0, "\x81\x81", "b", "\x81\x81", "b"},
    {"\x81\x81\x81\\b", nullptr, 0, "\x81\x81\x81\\b", "", "", "\x81\x81\x81\\b"},
    // A lead byte just before the terminator is a byte alone.
    {"a\\\x95", nullptr, 0, "a", "\x95", "a", "\x95"},
    {"\x95", nullptr, 0, "\x95", "", "", "\x95"},
};

TEST(DoubleBytePathTest, ComponentTable) {
  CodePageScope codePage(932);
  AllocationCounter leaks;
  for (const ComponentCase& c : kDoubleByteCases) {
    SCOPED_TRACE(testing::Message() << "«" << c.path << "»");
    const Path p(c.path);
    CheckComponents(p, c);
    // The plain rendering says the same.
    const wintext_oracle::PathAnswers want = wintext_oracle::AnswersFor(Bytes(c.path), kDoubleByte);
    EXPECT_EQ(want.drive, static_cast<unsigned char>(c.drive));
    EXPECT_EQ(want.end, UnitsOf(p.GetPathEnd()));
    EXPECT_EQ(want.head, UnitsOf(p.GetPathHead()));
    EXPECT_EQ(want.first, UnitsOf(p.GetPathFirst()));
    // The wide twin of the same units knows no lead bytes: every 0x5C separates.
    const wintext_test::Text<unsigned short> wide(c.path);
    const wintext_oracle::PathAnswers units = wintext_oracle::AnswersFor(Bytes(c.path));
    EXPECT_EQ(UnitsOf(PathW(wide.c_str()).GetPathEnd()), units.end);
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

TEST(DoubleBytePathTest, HeadsOfHeadsStayWhole) {
  CodePageScope codePage(932);
  const Path p(R"(C:\)" HYO R"(\)" SO R"(\x)");
  struct Step {
    const char* head;
    const char* end;  // the head's own last element
  };
  const Step steps[] = {
      {R"(C:\)" HYO R"(\)" SO, SO}, {R"(C:\)" HYO, HYO}, {R"(C:\)", ""}, {R"(C:\)", ""}};
  const Path* head = &p;
  for (const Step& step : steps) {
    head = head->GetPathPath();
    ASSERT_NE(head, nullptr);
    ExpectText(head->GetText(), step.head);
    ExpectText(head->GetPathEnd(), step.end);
  }
}

struct JoinCase {
  const char* base;
  const char* relative;
  const char* result;
};

const JoinCase kDoubleByteJoins[] = {
    {R"(C:\dir\)" HYO, "a.txt", R"(C:\dir\)" HYO R"(\a.txt)"},  // the 5C is no separator
    {R"(C:\dir\)" HYO R"(\)", "a.txt", R"(C:\dir\)" HYO R"(\a.txt)"},
    {"\x81\x81\\", "a", "\x81\x81\\a"},
    {"\x81\x81\x81\\", "a", "\x81\x81\x81\\\\a"},
    {R"(C:\d)", HYO, R"(C:\d\)" HYO},
};

TEST(DoubleBytePathTest, JoiningTable) {
  CodePageScope codePage(932);
  for (const JoinCase& c : kDoubleByteJoins) {
    SCOPED_TRACE(testing::Message() << "«" << c.base << "» / «" << c.relative << "»");
    const Path base(c.base);
    ExpectText((base / c.relative).GetText(), c.result);
    ExpectText((base / wintext::String(c.relative)).GetText(), c.result);
  }
}

struct TruncateCase {
  unsigned codePage;  // 0: a single-byte one, the platform's own where it is single-byte
  const char* path;
  unsigned limit;
  const char* result;
};

#define CJK3 "\xE8\xA1\xA8"  // 表 in UTF-8

const TruncateCase kNarrowTruncates[] = {
    // 19 bytes: C:\dir1\dir2\ab表cd. The single-byte code page sees a backslash where 932 sees
    // the second byte of 表.
    {0, R"(C:\dir1\dir2\ab)" HYO "cd", 9, R"(C:\...\cd)"},
    {932, R"(C:\dir1\dir2\ab)" HYO "cd", 9, R"(C:\...cd)"},  // the window began inside 表
    {0, R"(C:\dir1\dir2\ab)" HYO "cd", 10, R"(C:\...\cd)"},
    {932, R"(C:\dir1\dir2\ab)" HYO "cd", 10, R"(C:\...)" HYO "cd"},
    {932, R"(C:\dir1\dir2\ab)" HYO "cd", 11, R"(C:\...b)" HYO "cd"},
    {932, R"(C:\dir1\dir2\ab)" HYO "cd", 16, R"(C:\...\ab)" HYO "cd"},
    // The byte before the window is a second 5C, not a backslash.
    {932, R"(C:\dir1\dir2\)" HYO R"(a\bc)", 10, R"(C:\...\bc)"},
    {0, R"(C:\dir1\dir2\)" HYO R"(a\bc)", 10, R"(C:\...a\bc)"},
    // Only a one-byte character before the colon is a drive.
    {0, "\x95:\\dir1\\dir2\\file", 12, "\x95:\\...\\file"},
    {932, "\x95:\\dir1\\dir2\\file", 12, "...dir2\\file"},
    // UTF-8: a window inside a sequence begins after it.
    {65001, R"(C:\dir\)" CJK3 CJK3 ".txt", 12, R"(C:\....txt)"},
    {65001, R"(C:\dir\)" CJK3 CJK3 ".txt", 13, R"(C:\...)" CJK3 ".txt"},
    {0, R"(C:\dir\)" CJK3 CJK3 ".txt", 12, "C:\\...\xA1\xA8.txt"},
    // Bytes that continue no sequence are characters of their own.
    {65001, "C:\\dir\\\x80\x80\x80\x80\x80.txt", 12, "C:\\...\x80\x80.txt"},
    {65001,
     "C:\\dir\\\xE8\xA1"
     "ABCD.txt",
     15, "C:\\...ABCD.txt"},  // a sequence cut short
    {65001, "C:\\dir\\\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 11, "C:\\...\xF0\x9F\x98\x80"},
    {65001, "C:\\dir\\\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 9, "C:\\..."},  // no whole one fits
};

// Whether the platform's own ANSI code page (the rows of code page 0) is a single-byte one: under
// Wine it is the locale's.
bool PlatformIsSingleByte() {
  return wintext::charset::AnsiShape().form == wintext::platform::CodePageForm::kSingleByte;
}

TEST(MultiBytePathTest, NarrowTruncateTable) {
  for (const TruncateCase& c : kNarrowTruncates) {
    SCOPED_TRACE(testing::Message() << c.codePage << ": «" << c.path << "» to " << c.limit);
    CodePageScope codePage(c.codePage);
    if (c.codePage == 0 && !PlatformIsSingleByte()) continue;
    const Path p(c.path);
    const wintext::String s = p.Truncate(c.limit);
    ExpectText(s.GetText(), c.result);
    EXPECT_EQ(s.GetLength(), strlen(c.result));
    const Characters characters = c.codePage == 932     ? kDoubleByte
                                  : c.codePage == 65001 ? kUtf8
                                                        : wintext_oracle::kEachUnit;
    EXPECT_EQ(wintext_oracle::TruncatePath(Bytes(c.path), c.limit, characters), Bytes(c.result));
  }
}

TEST(MultiBytePathTest, WideTruncateKeepsSurrogatePairs) {
  using Units = std::vector<unsigned>;
  struct Case {
    Units path;
    unsigned limit;
    Units result;
  };
  const unsigned H = 0xD83D, L = 0xDE00;  // U+1F600
  const Units dir = {'C', ':', '\\', 'd', 'i', 'r', '\\'};
  auto with = [&](Units tail) {
    Units u = dir;
    u.insert(u.end(), tail.begin(), tail.end());
    return u;
  };
  const Case cases[] = {
      {with({H, L, H, L, '.', 't', 'x', 't'}),
       11,
       {'C', ':', '\\', '.', '.', '.', '.', 't', 'x', 't'}},
      {with({H, L, H, L, '.', 't', 'x', 't'}),
       12,
       {'C', ':', '\\', '.', '.', '.', H, L, '.', 't', 'x', 't'}},
      // A low surrogate with no high one before it is a character alone; so is a lone high one.
      {with({L, L, L, '.', 't', 'x', 't'}),
       11,
       {'C', ':', '\\', '.', '.', '.', L, '.', 't', 'x', 't'}},
      {with({'a', H, 'b', 'c', 'd', 'e', 'f'}),
       12,
       {'C', ':', '\\', '.', '.', '.', H, 'b', 'c', 'd', 'e', 'f'}},
      {with({'a', 'b', H, L, 'c', 'd', 'e'}), 10, {'C', ':', '\\', '.', '.', '.', 'c', 'd', 'e'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.limit);
    std::vector<unsigned short> text(c.path.begin(), c.path.end());
    text.push_back(0);
    const wintext::StringW s = PathW(text.data()).Truncate(c.limit);
    EXPECT_EQ(UnitsOf(s.GetText()), c.result);
    EXPECT_EQ(wintext_oracle::TruncatePath(c.path, c.limit, kUtf16), c.result);
  }
}

// Random paths over the characters that matter in each division, against the plain rendering:
// every accessor, and Truncate at every limit.
struct Division3 {
  unsigned codePage;  // the narrow path's shape; 0 for a wide path with surrogates
  Characters characters;
  std::vector<unsigned> alphabet;
};

template <class Char>
void CompareWithThePlainRendering(const wintext_oracle::PathUnits& units, const Characters& c) {
  std::vector<Char> text(units.begin(), units.end());
  text.push_back(0);
  const wintext::BasicPath<Char> p(text.data());
  const wintext_oracle::PathAnswers want = wintext_oracle::AnswersFor(units, c);
  const auto* unc = p.GetPathUnc();
  EXPECT_EQ(unc != nullptr, want.hasUnc);
  if (unc != nullptr) {
    EXPECT_EQ(UnitsOf(unc->GetText()), want.unc);
  }
  EXPECT_EQ(unsigned(static_cast<typename std::make_unsigned<Char>::type>(p.GetDrive())),
            want.drive);
  EXPECT_EQ(UnitsOf(p.GetPathFirst()), want.first);
  EXPECT_EQ(UnitsOf(p.GetPathRest()), want.rest);
  EXPECT_EQ(UnitsOf(p.GetPathHead()), want.head);
  EXPECT_EQ(UnitsOf(p.GetPathEnd()), want.end);
  for (unsigned limit = 7; limit < units.size(); ++limit) {
    SCOPED_TRACE(testing::Message() << "limit " << limit);
    const auto s = p.Truncate(limit);
    EXPECT_EQ(UnitsOf(s.GetText()), wintext_oracle::TruncatePath(units, limit, c));
    EXPECT_LE(s.GetLength(), limit);
  }
}

TEST(MultiBytePathTest, RandomPathsAgreeWithThePlainRendering) {
  const Division3 divisions[] = {
      {932, kDoubleByte, {'\\', '\\', ':', '?', 'U', 'N', 'C', 'a', 0x95, 0x83, 0x5C, 0xE0, 0x81}},
      {65001, kUtf8, {'\\', ':', 'a', 0xE8, 0xA1, 0xC3, 0xA9, 0xF0, 0x9F, 0x80, 0xBF, 0xFF}},
      {0, kUtf16, {'\\', ':', 'a', 0xD83D, 0xDE00, 0xDBFF, 0xDC00}},
  };
  std::mt19937 random(18);
  AllocationCounter leaks;
  for (const Division3& d : divisions) {
    CodePageScope codePage(d.codePage);
    std::uniform_int_distribution<size_t> length(0, 20), pick(0, d.alphabet.size() - 1);
    for (int i = 0; i < 3000; ++i) {
      wintext_oracle::PathUnits units(length(random));
      for (unsigned& u : units) u = d.alphabet[pick(random)];
      if (i % 3 == 0 && units.size() > 4) {  // often behind a prefix
        units[0] = units[1] = '\\';
        if (i % 2 == 0) units[2] = '?', units[3] = '\\';
      }
      SCOPED_TRACE(testing::Message() << "division " << d.codePage << ", path " << i);
      if (d.codePage == 0)
        CompareWithThePlainRendering<unsigned short>(units, d.characters);
      else
        CompareWithThePlainRendering<char>(units, d.characters);
      if (::testing::Test::HasFailure()) return;  // one path's report is enough
    }
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

}  // namespace
