// SPDX-License-Identifier: MIT
// Windows names: reserved elements, valid file names, joins within a base, the common path of
// two paths and the elements of a path, in both widths; narrow text in double-byte and UTF-8
// code pages, where a second byte is never a separator or a refused character.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wintext/path.h>

#include "charset/case_tables.h"
#include "path/path_support.h"
#include "platform/test_hooks.h"
#include "support/alloc.h"

namespace {

using namespace wintext_test;
using wintext::BasicPath;
using wintext::BasicString;

template <class Char>
class PathNamesTest : public ::testing::Test {};
TYPED_TEST_SUITE(PathNamesTest, Widths, WidthNames);

template <class Char>
BasicPath<Char> NullPath() {
  return BasicPath<Char>(static_cast<const Char*>(nullptr));
}

// A result against a narrow literal; null expects the null value.
template <class Value>
void ExpectResult(const Value& actual, const char* expected) {
  if (expected == nullptr) {
    EXPECT_TRUE(actual.IsNull()) << "holds " << ::testing::PrintToString(UnitsOf(actual.GetText()));
    return;
  }
  ASSERT_FALSE(actual.IsNull());
  ExpectHolds(actual, Text<typename Value::value_type>(expected));
}

// The elements as lists of units.
template <class Char>
std::vector<std::vector<unsigned>> ElementsOf(const BasicPath<Char>& path) {
  std::vector<std::vector<unsigned>> out;
  for (auto e : path.Elements()) {
    std::vector<unsigned> units;
    for (Char c : e) units.push_back(static_cast<typename std::make_unsigned<Char>::type>(c));
    EXPECT_EQ(units.size(), e.size());
    out.push_back(units);
  }
  return out;
}

template <class Char>
std::vector<std::vector<unsigned>> Expected(std::initializer_list<const char*> texts) {
  std::vector<std::vector<unsigned>> out;
  for (const char* t : texts) out.push_back(UnitsOf(Text<Char>(t)));
  return out;
}

bool AnsiIs1252() { return wintext::charset::AnsiShape().codePage == 1252; }

TYPED_TEST(PathNamesTest, IsReservedByElement) {
  struct Case {
    const char* path;
    bool reserved;
  };
  const Case cases[] = {
      {"CON.txt", true},
      {"nul", true},
      {"COM1 .log", true},  // spaces before the first dot go before the name is told
      {"CON  .txt", true},
      {"NUL. .x", true},
      {"report.txt:hidden", true},
      {"name.", true},
      {"name ", true},
      {"...", true},
      {"C:\\dir\\aux", true},
      {"C:\\dir\\aux\\x", true},  // any element, not only the last
      {"dir/PRN.x/y", true},
      {"C:CON", true},
      {"CONIN$", true},
      {"conout$.log", true},
      {"LPT9", true},
      {"lpt1.txt.gz", true},
      {"COM0", false},
      {"COM10", false},
      {"CONx", false},
      {"xCON", false},
      {" CON", false},
      {"CON x", false},
      {"CLOCK$", false},  // not in the list
      {"CAM1", false},
      {"LPX1", false},
      {"COMPUTER", false},  // one letter longer than the longest device name
      {"a*b", true},
      {"a?b", true},
      {"a\"b", true},
      {"a<b", true},
      {"a>b", true},
      {"a|b", true},
      {"ab:c", true},
      {"a\x1f", true},
      {"a\x01"
       "b",
       true},
      {"a\x7f", false},
      {"a:b", false},  // "a:" is a drive
      {".", false},
      {"..", false},
      {"a\\..\\b", false},
      {"a\\\\b", false},
      {"dir\\", false},
      {"C:\\dir\\file.txt", false},
      {"C:\\a.\\b", true},
      {"", false},
      {"C:", false},
      {"C:\\", false},
      {"\\", false},
      {"\\\\srv\\CON\\x", false},  // the share is no element
      {"\\\\srv\\sh.\\x", false},
      {"\\\\srv\\sh\\CON", true},
      {"//srv/sh/nul", true},
      {"\\\\.\\NUL", false},  // the device's own path
      {"\\\\?\\C:\\x", false},
      {"\\\\?\\C:\\CON", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(MakePath(Text<TypeParam>(c.path)).IsReserved(), c.reserved);
  }
  EXPECT_FALSE(NullPath<TypeParam>().IsReserved());
}

TEST(PathNamesWide, IsReservedSuperscriptsAndCase) {
  struct Case {
    std::initializer_list<unsigned> path;
    bool reserved;
  };
  const Case cases[] = {
      {{'L', 'P', 'T', 0xB9}, true},                 // LPT¹
      {{'c', 'o', 'm', 0xB2}, true},                 // com²
      {{'C', 'O', 'M', 0xB3, ' ', '.', 'x'}, true},  // COM³ .x
      {{'C', 'O', 'M', 0x2074}, false},              // COM⁴
      {{'L', 'P', 'T', 0xB9, 0xB2}, false},
      {{'C', 'O', 'N', 0x131, 'N', '$'}, true},  // dotless i is I in upper case
      {{'C', 'O', 'N', 0x130, 'N', '$'}, false},
      {{'n', 'u', 'l', 0xA0}, false},  // no-break space is no space
      {{'n', 'u', 'l', 0x3000}, false},
      {{'a', 0x2028}, false},
  };
  for (const Case& c : cases) {
    const Text<unsigned short> text = Text<unsigned short>::Units(c.path);
    SCOPED_TRACE(::testing::PrintToString(UnitsOf(text)));
    EXPECT_EQ(MakePath(text).IsReserved(), c.reserved);
  }
}

TEST(PathNamesNarrow, IsReservedSuperscriptsInTheAnsiCodePage) {
  if (!AnsiIs1252()) GTEST_SKIP() << "needs the ANSI code page 1252 for the superscript bytes";
  EXPECT_TRUE(wintext::Path("LPT\xB9").IsReserved());
  EXPECT_TRUE(wintext::Path("com\xB2.txt").IsReserved());
  EXPECT_FALSE(wintext::Path("COM\xBC").IsReserved());  // one quarter
}

TEST(PathNamesNarrow, DoubleByteSecondBytesAreNoSeparatorsOrRefusedCharacters) {
  // 95 5C is one character in code page 932; in a single-byte code page 5C separates, and the
  // element after it is a device name.
  const wintext::Path hyo(
      "\x95\x5C"
      "CON");
  // 83 7C: the second byte is '|' in a single-byte code page.
  const wintext::Path bar("a\x83\x7C");
  {
    const CodePageScope shape(932);
    EXPECT_FALSE(hyo.IsReserved());
    EXPECT_FALSE(bar.IsReserved());
    EXPECT_TRUE(wintext::Path("\x95\x5C.").IsReserved());
    // A lead byte takes the space after it: the name does not end in a space.
    EXPECT_FALSE(wintext::Path("ab\x81 ").IsReserved());
  }
  if (AnsiIs1252()) {
    EXPECT_TRUE(hyo.IsReserved());
    EXPECT_TRUE(bar.IsReserved());
  }
}

TYPED_TEST(PathNamesTest, ToValidFileNameRepairs) {
  typedef BasicPath<TypeParam> PathType;
  struct Case {
    const char* name;
    const char* valid;
  };
  const Case cases[] = {
      {"report.txt", "report.txt"},
      {" lead", " lead"},
      {".profile", ".profile"},
      {"x\x7f", "x\x7f"},
      {"LPT10", "LPT10"},
      {"a<b>c:d\"e/f\\g|h?i*j", "a_b_c_d_e_f_g_h_i_j"},
      {"tab\tname\x1f", "tab_name_"},
      {"name. . ", "name"},
      {"CON.txt", "CON_.txt"},
      {"nul", "nul_"},
      {"con.", "con_"},
      {"COM1 .log", "COM1_ .log"},
      {"NUL. .x", "NUL_. .x"},
      {"CONIN$.x", "CONIN$_.x"},
      {"aux:", "aux_"},  // the colon becomes the mark itself
      {"...", "_"},
      {"..", "_"},
      {".", "_"},
      {" ", "_"},
      {"", "_"},
      {"a:b", "a_b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BasicString<TypeParam> valid = PathType::ToValidFileName(Text<TypeParam>(c.name).c_str());
    ExpectResult(valid, c.valid);
    const PathType back(valid);
    EXPECT_FALSE(back.IsReserved());
    EXPECT_EQ(ElementsOf(back).size(), 1u);  // one name: no separator left
  }
  const TypeParam dash = '-';
  ExpectResult(PathType::ToValidFileName(Text<TypeParam>("a:b.").c_str(), dash), "a-b");
  ExpectResult(PathType::ToValidFileName(Text<TypeParam>("prn").c_str(), dash), "prn-");
  EXPECT_TRUE(PathType::ToValidFileName(nullptr).IsNull());
}

TYPED_TEST(PathNamesTest, ToValidFileNameRefusesABadReplacement) {
  typedef BasicPath<TypeParam> PathType;
  const Text<TypeParam> name("a:b");
  for (const char r : {'<', '>', ':', '"', '/', '\\', '|', '?', '*', '.', ' ', '\0', '\x1f'}) {
    SCOPED_TRACE(static_cast<int>(r));
    EXPECT_TRUE(PathType::ToValidFileName(name.c_str(), TypeParam(r)).IsNull());
  }
  EXPECT_FALSE(PathType::ToValidFileName(name.c_str(), TypeParam('#')).IsNull());
}

TYPED_TEST(PathNamesTest, ToValidFileNameCutsTo255Units) {
  typedef BasicPath<TypeParam> PathType;
  const Text<TypeParam> a255 = Text<TypeParam>::Repeat('a', 255);
  struct Case {
    Text<TypeParam> name;
    Text<TypeParam> valid;
  };
  const Case cases[] = {
      {a255, a255},
      {Text<TypeParam>::Repeat('a', 300), a255},
      // The cut leaves a dot at the end, which goes too.
      {Text<TypeParam>::Repeat('a', 254) + ". b", Text<TypeParam>::Repeat('a', 254)},
      // A device name's mark makes 256 units: the end goes.
      {Text<TypeParam>("CON.") + Text<TypeParam>::Repeat('x', 251),
       Text<TypeParam>("CON_.") + Text<TypeParam>::Repeat('x', 250)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    ExpectHolds(PathType::ToValidFileName(c.name.c_str()), c.valid);
  }
}

TEST(PathNamesWide, ToValidFileNameKeepsSurrogatePairsWhole) {
  typedef wintext::PathW PathType;
  const Text<unsigned short> pair = Text<unsigned short>::Units({0xD83D, 0xDE00});
  const Text<unsigned short> a253 = Text<unsigned short>::Repeat('a', 253);
  const Text<unsigned short> a254 = Text<unsigned short>::Repeat('a', 254);
  ExpectHolds(PathType::ToValidFileName((a253 + pair).c_str()), a253 + pair);  // 255 units
  ExpectHolds(PathType::ToValidFileName((a254 + pair).c_str()), a254);         // 256: not split
  EXPECT_TRUE(PathType::ToValidFileName(u"a", char16_t(0xD800)).IsNull());
  ExpectHolds(PathType::ToValidFileName(u"nul"), Text<unsigned short>("nul_"));
}

TEST(PathNamesNarrow, ToValidFileNameInMultibyteCodePages) {
  typedef wintext::Path PathType;
  {
    const CodePageScope shape(65001);
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    const std::string a253(253, 'a');
    const std::string a254(254, 'a');
    EXPECT_EQ(std::string(PathType::ToValidFileName((a253 + emoji).c_str()).GetText()),
              a253 + emoji);
    EXPECT_EQ(std::string(PathType::ToValidFileName((a254 + emoji).c_str()).GetText()), a254);
    std::string cjk;
    for (int i = 0; i < 256; ++i) cjk += "\xE6\xBC\xA2";
    EXPECT_EQ(PathType::ToValidFileName(cjk.c_str()).GetLength(), 255u * 3);
    EXPECT_TRUE(PathType::ToValidFileName("a", '\xC3').IsNull());  // not a whole character
  }
  {
    const CodePageScope shape(932);
    // The second bytes 5C and 7C stay; a lone lead byte is no replacement.
    EXPECT_EQ(std::string(PathType::ToValidFileName("\x95\x5C\x83\x7C|").GetText()),
              "\x95\x5C\x83\x7C_");
    EXPECT_TRUE(PathType::ToValidFileName("a", '\x81').IsNull());
    // A lead byte takes the space after it, which stays.
    EXPECT_EQ(std::string(PathType::ToValidFileName("con\x81 ").GetText()), "con\x81 ");
  }
}

TYPED_TEST(PathNamesTest, JoinWithinStaysInsideTheBase) {
  typedef BasicPath<TypeParam> PathType;
  struct Case {
    const char* base;
    const char* part;
    const char* joined;
  };
  const Case cases[] = {
      {"C:\\uploads", "x.txt", "C:\\uploads\\x.txt"},
      {"C:\\uploads", "a/b\\c", "C:\\uploads\\a\\b\\c"},
      {"C:\\uploads", "a/./b", "C:\\uploads\\a\\b"},
      {"C:\\uploads", "./a", "C:\\uploads\\a"},
      {"C:\\uploads", "a/../b", "C:\\uploads\\b"},
      {"C:\\uploads", "a/b/../../c", "C:\\uploads\\c"},
      {"C:\\uploads", "a\\\\b", "C:\\uploads\\a\\b"},
      {"C:\\uploads", "a/", "C:\\uploads\\a"},
      {"C:\\uploads", ".hidden", "C:\\uploads\\.hidden"},
      {"C:\\uploads", " x", "C:\\uploads\\ x"},
      {"C:\\uploads\\", "x", "C:\\uploads\\x"},
      {"C:\\", "x", "C:\\x"},
      {"C:/up", "a/b", "C:/up\\a\\b"},
      {"\\\\srv\\sh\\up", "x", "\\\\srv\\sh\\up\\x"},
      {"\\\\srv\\sh", "x", "\\\\srv\\sh\\x"},
      {"\\\\?\\C:\\up", "a/./b", "\\\\?\\C:\\up\\a\\b"},
      // Refused: out of the base, or not something inside it.
      {"C:\\uploads", "..\\..\\Windows\\x.dll", nullptr},
      {"C:\\uploads", "..", nullptr},
      {"C:\\uploads", "a/../../x", nullptr},
      {"C:\\uploads", "a/../..", nullptr},
      {"C:\\uploads", "", nullptr},
      {"C:\\uploads", ".", nullptr},
      {"C:\\uploads", "./", nullptr},
      {"C:\\uploads", "a/..", nullptr},
      // Refused: absolute, rooted, a drive, UNC and device paths.
      {"C:\\uploads", "C:x", nullptr},
      {"C:\\uploads", "C:\\x", nullptr},
      {"C:\\uploads", "\\x", nullptr},
      {"C:\\uploads", "/x", nullptr},
      {"C:\\uploads", "\\\\srv\\sh\\x", nullptr},
      {"C:\\uploads", "//srv/sh/x", nullptr},
      {"C:\\uploads", "\\\\?\\C:\\x", nullptr},
      {"C:\\uploads", "\\\\.\\NUL", nullptr},
      // Refused: reserved elements, wherever they stand.
      {"C:\\uploads", "NUL", nullptr},
      {"C:\\uploads", "a/CON.txt", nullptr},
      {"C:\\uploads", "CON/../x", nullptr},
      {"C:\\uploads", "x.", nullptr},
      {"C:\\uploads", "x /y", nullptr},
      {"C:\\uploads", "...", nullptr},
      {"C:\\uploads", "a/b:c", nullptr},
      {"C:\\uploads", "x::$DATA", nullptr},
      {"C:\\uploads", "a*", nullptr},
      // Refused: a base that is not absolute.
      {"uploads", "x", nullptr},
      {"C:uploads", "x", nullptr},
      {"\\uploads", "x", nullptr},
      {"", "x", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " + " + c.part);
    const PathType base = MakePath(Text<TypeParam>(c.base));
    ExpectResult(base.JoinWithin(Text<TypeParam>(c.part).c_str()), c.joined);
  }
  const PathType base = MakePath(Text<TypeParam>("C:\\up"));
  EXPECT_TRUE(base.JoinWithin(static_cast<const TypeParam*>(nullptr)).IsNull());
  EXPECT_TRUE(NullPath<TypeParam>().JoinWithin(Text<TypeParam>("x").c_str()).IsNull());
}

TYPED_TEST(PathNamesTest, JoinWithinRefusesAResultTooLong) {
  typedef BasicPath<TypeParam> PathType;
  const PathType base = MakePath(Text<TypeParam>("C:\\"));
  const Text<TypeParam> longest = Text<TypeParam>::Repeat('a', 32764);  // 3 + 32764 = 32767
  EXPECT_EQ(base.JoinWithin(longest.c_str()).GetLength(), 32767u);
  EXPECT_TRUE(base.JoinWithin(Text<TypeParam>::Repeat('a', 32765).c_str()).IsNull());
  // What counts is the result: elements taken away by ".." do not.
  const Text<TypeParam> away = Text<TypeParam>::Repeat('b', 40000) + Text<TypeParam>("\\..\\c");
  ExpectResult(base.JoinWithin(away.c_str()), "C:\\c");
}

TEST(PathNamesNarrow, JoinWithinInADoubleByteCodePage) {
  const CodePageScope shape(932);
  const wintext::Path base("C:\\up");
  // 95 5C is one character: no separator, so ".." climbs out.
  EXPECT_TRUE(base.JoinWithin("\x95\x5C..\\..").IsNull());
  EXPECT_EQ(std::string(base.JoinWithin("\x95\x5C\\x").GetText()), "C:\\up\\\x95\x5C\\x");
  // A lead byte that ends the base alone would take the backslash as its second byte.
  EXPECT_TRUE(wintext::Path("C:\\up\x81").JoinWithin("x").IsNull());
  // A base that ends in a character whose second byte is 5C keeps it.
  EXPECT_EQ(std::string(wintext::Path("C:\\\x95\x5C").JoinWithin("x").GetText()),
            "C:\\\x95\x5C\\x");
}

TYPED_TEST(PathNamesTest, CommonPathAsNtpath) {
  typedef BasicPath<TypeParam> PathType;
  struct Case {
    const char* a;
    const char* b;
    const char* common;
  };
  const Case cases[] = {
      {"C:\\a\\B\\c", "c:/a/b/d", "C:\\a\\B"},
      {"a", "b", ""},
      {"a\\b", "a", "a"},
      {"", "a", ""},
      {"", "", ""},
      {".", ".", ""},
      {"a\\.", "a", "a"},
      {"./a", "a", "a"},
      {"..\\a", "..\\b", ".."},
      {"C:\\a\\..\\b", "C:\\a\\..\\c", "C:\\a\\.."},
      {"C:\\", "C:\\a", "C:\\"},
      {"C:/", "C:/", "C:\\"},
      {"C:", "C:a", "C:"},
      {"C:.", "C:", "C:"},
      {"\\a", "\\b", "\\"},
      {"/a/b", "\\a\\b", "\\a\\b"},
      {"\\\\srv\\sh\\a", "\\\\SRV\\SH\\a\\b", "\\\\srv\\sh\\a"},
      {"//srv/sh/a", "\\\\srv\\sh\\a", "\\\\srv\\sh\\a"},
      {"\\\\?\\C:\\a", "\\\\?\\c:\\a\\b", "\\\\?\\C:\\a"},
      {"C:\\a\\", "C:\\a\\", "C:\\a"},
      {"a//b", "a\\b\\c", "a\\b"},
      {"a\\b", "A\\B", "a\\b"},
      {"ab", "a", ""},  // elements, not characters
      // Where ntpath raises.
      {"C:\\a", "C:a", nullptr},
      {"\\a", "a", nullptr},
      {"C:\\a", "D:\\a", nullptr},
      {"\\\\srv\\sh", "\\\\srv\\sh\\x", nullptr},
      {"\\\\?\\C:\\a", "C:\\a", nullptr},
      {"\\\\srv\\sh\\a", "\\\\srv\\other\\a", nullptr},
  };
  const long live = wintext_test_live_blocks();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    const PathType a = MakePath(Text<TypeParam>(c.a));
    const PathType b = MakePath(Text<TypeParam>(c.b));
    ExpectResult(a.CommonPathWith(b), c.common);
    // The same answer the other way round, in the other path's case.
    EXPECT_EQ(b.CommonPathWith(a).IsNull(), c.common == nullptr);
    if (c.common != nullptr) {
      EXPECT_TRUE(b.CommonPathWith(a).EqualsIgnoreCase(a.CommonPathWith(b)));
    }
  }
  EXPECT_EQ(wintext_test_live_blocks(), live);  // an empty result holds no block
  const PathType a = MakePath(Text<TypeParam>("C:\\a"));
  EXPECT_TRUE(a.CommonPathWith(NullPath<TypeParam>()).IsNull());
  EXPECT_TRUE(NullPath<TypeParam>().CommonPathWith(a).IsNull());
}

TYPED_TEST(PathNamesTest, ElementsInOrderWithoutTheRoot) {
  struct Case {
    const char* path;
    std::initializer_list<const char*> elements;
  };
  const Case cases[] = {
      {"C:\\a\\b", {"a", "b"}},
      {"a/b\\\\c\\", {"a", "b", "c"}},
      {"\\\\srv\\sh\\x\\y", {"x", "y"}},
      {"//srv/sh/x", {"x"}},
      {"\\\\?\\C:\\x", {"x"}},
      {"\\\\?\\UNC\\srv\\sh\\x", {"x"}},
      {"C:x", {"x"}},
      {"\\x.txt", {"x.txt"}},
      {"a/../b/.", {"a", "..", "b", "."}},
      {"file", {"file"}},
      {"", {}},
      {"\\", {}},
      {"C:", {}},
      {"C:\\", {}},
      {"\\\\srv\\sh", {}},
      {"\\\\srv\\sh\\", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const BasicPath<TypeParam> path = MakePath(Text<TypeParam>(c.path));
    EXPECT_EQ(ElementsOf(path), Expected<TypeParam>(c.elements));
    EXPECT_EQ(path.Elements().empty(), c.elements.size() == 0);
  }
  EXPECT_TRUE(NullPath<TypeParam>().Elements().empty());
}

TYPED_TEST(PathNamesTest, ElementsPointIntoTheTextAndAllocateNothing) {
  const BasicPath<TypeParam> path = MakePath(Text<TypeParam>("C:\\dir\\sub\\file.txt"));
  const AllocationCounter counter;
  auto range = path.Elements();
  auto it = range.begin();
  ASSERT_NE(it, range.end());
  EXPECT_EQ((*it).data(), path.GetText() + 3);
  EXPECT_EQ((*it).size(), 3u);
  auto before = it++;
  EXPECT_EQ((*before).data(), path.GetText() + 3);
  EXPECT_EQ((*it).data(), path.GetText() + 7);
  ++it;
  EXPECT_EQ((*it).data(), path.GetText() + 11);
  EXPECT_EQ((*it)[4], TypeParam('.'));
  ++it;
  EXPECT_EQ(it, range.end());
  EXPECT_EQ(counter.Requests(), 0u);
}

TYPED_TEST(PathNamesTest, ElementsOfATemporaryPathStayValid) {
  // The range shares the temporary's buffer: the loop reads it after the path itself is gone.
  std::vector<std::vector<unsigned>> seen;
  for (auto e : MakePath(Text<TypeParam>("C:\\dir\\file.txt")).Elements()) {
    std::vector<unsigned> units;
    for (TypeParam c : e)
      units.push_back(static_cast<typename std::make_unsigned<TypeParam>::type>(c));
    seen.push_back(units);
  }
  EXPECT_EQ(seen, Expected<TypeParam>({"dir", "file.txt"}));
}

#if defined(WINTEXT_HAS_STRING_VIEW)
TEST(PathNamesWide, ElementsAreStandardViews) {
  const wintext::PathW path(u"C:\\dir\\file.txt");
  std::vector<std::u16string_view> views;
  for (std::u16string_view e : path.Elements()) views.push_back(e);
  EXPECT_EQ(views, (std::vector<std::u16string_view>{u"dir", u"file.txt"}));
  const wintext::Path narrow("a/b");
  std::vector<std::string_view> names;
  for (auto e : narrow.Elements()) names.push_back(e.View());
  EXPECT_EQ(names, (std::vector<std::string_view>{"a", "b"}));
}
#endif

TEST(PathNamesNarrow, ElementsInADoubleByteCodePage) {
  const wintext::Path path("\x95\x5C\\b");
  {
    const CodePageScope shape(932);
    EXPECT_EQ(ElementsOf(path), Expected<char>({"\x95\x5C", "b"}));
  }
  if (AnsiIs1252()) {
    EXPECT_EQ(ElementsOf(path), Expected<char>({"\x95", "b"}));
  }
}

TYPED_TEST(PathNamesTest, ResultsAreNullWhenAllocationFails) {
  typedef BasicPath<TypeParam> PathType;
  const PathType base = MakePath(Text<TypeParam>("C:\\up"));
  const PathType other = MakePath(Text<TypeParam>("C:\\up\\x"));
  const Text<TypeParam> part("a\\b");
  const long live = wintext_test_live_blocks();
  {
    const FailAllocation fail(1);
    EXPECT_TRUE(base.JoinWithin(part.c_str()).IsNull());
  }
  {
    const FailAllocation fail(1);
    EXPECT_TRUE(base.CommonPathWith(other).IsNull());
  }
  {
    const FailAllocation fail(1);
    EXPECT_TRUE(PathType::ToValidFileName(part.c_str()).IsNull());
  }
  EXPECT_EQ(wintext_test_live_blocks(), live);
}

}  // namespace
