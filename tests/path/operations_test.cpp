// SPDX-License-Identifier: MIT
// Path operations: extension, stem, absolute and extended-length tests, the normal form,
// relative paths, the extended-length form, and the joins that keep a null base null.
#include <string>

#include <gtest/gtest.h>
#include <wintext/path.h>

#include "path/path_support.h"
#include "platform/test_hooks.h"

namespace {

using namespace wintext_test;
using wintext::BasicPath;

template <class Char>
class PathOperationsTest : public ::testing::Test {};
TYPED_TEST_SUITE(PathOperationsTest, Widths, WidthNames);

template <class Char>
BasicPath<Char> NullPath() {
  return BasicPath<Char>(static_cast<const Char*>(nullptr));
}

// A path result against a narrow literal; null expects the null path.
template <class Char>
void ExpectPath(const BasicPath<Char>& actual, const char* expected) {
  if (expected == nullptr) {
    EXPECT_TRUE(actual.IsNull()) << "holds " << ::testing::PrintToString(UnitsOf(actual.GetText()));
    return;
  }
  ASSERT_FALSE(actual.IsNull());
  ExpectHolds(actual, Text<Char>(expected));
}

TYPED_TEST(PathOperationsTest, ExtensionAndStemOfTheLastElement) {
  struct Case {
    const char* path;
    const char* extension;
    const char* stem;
  };
  const Case cases[] = {
      {"C:\\dir\\file.txt", ".txt", "file"},
      {"C:/dir/archive.tar.gz", ".gz", "archive.tar"},  // '/' separates too
      {"C:\\dir.d\\file", "", "file"},                  // a dot in the head is no extension
      {".profile", "", ".profile"},                     // leading dots start none
      {"..a", "", "..a"},
      {"dir\\..x.y", ".y", "..x"},
      {"a.", ".", "a"},
      {"a..b", ".b", "a."},
      {"...", "", "..."},
      {".", "", "."},
      {"..", "", ".."},
      {"C:\\dir\\", "", ""},  // a trailing separator: no last element
      {"C:a.txt", ".txt", "a"},
      {"C:", "", ""},
      {"\\\\srv\\sh.x", "", ""},  // the share belongs to the drive
      {"\\\\srv\\sh\\f.x", ".x", "f"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const BasicPath<TypeParam> path = MakePath(Text<TypeParam>(c.path));
    const TypeParam* extension = path.GetExtension();
    // A pointer into the path's own text, at or before its terminator.
    ASSERT_GE(extension, path.GetText());
    ASSERT_LE(extension, path.GetText() + path.GetLength());
    ExpectText(extension, c.extension);
    ExpectHolds(path.GetStem(), Text<TypeParam>(c.stem));
  }
  const BasicPath<TypeParam> null = NullPath<TypeParam>();
  EXPECT_EQ(null.GetExtension(), nullptr);
  EXPECT_TRUE(null.GetStem().IsNull());
}

TYPED_TEST(PathOperationsTest, WithExtensionReplacesAddsOrRemoves) {
  struct Case {
    const char* path;
    const char* extension;
    const char* result;  // null: the null path
  };
  const Case cases[] = {
      {"C:\\dir\\a.txt", ".md", "C:\\dir\\a.md"},
      {"C:\\dir\\a.txt", "md", "C:\\dir\\a.md"},  // the dot is added
      {"C:\\dir\\a.txt", "", "C:\\dir\\a"},
      {"C:\\dir\\a", ".md", "C:\\dir\\a.md"},
      {"a.", ".b", "a.b"},
      {".profile", ".bak", ".profile.bak"},
      {"C:/d.x/a", "y", "C:/d.x/a.y"},
      {"C:a", "y", "C:a.y"},
      {"C:\\dir\\", ".md", nullptr},  // a trailing separator
      {"C:\\", ".md", nullptr},       // a root
      {"C:", ".md", nullptr},         // a drive
      {"\\\\srv\\sh", ".md", nullptr},
      {"dir\\.", ".md", nullptr},
      {"..", ".md", nullptr},
      {"dir\\...", ".md", nullptr},  // leading dots never start one
      {"", ".md", nullptr},
      {"a", "x\\y", nullptr},  // an extension holding a separator
      {"a", "x/y", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " with " + c.extension);
    const BasicPath<TypeParam> path = MakePath(Text<TypeParam>(c.path));
    ExpectPath(path.WithExtension(Text<TypeParam>(c.extension).c_str()), c.result);
  }
  const BasicPath<TypeParam> path = MakePath(Text<TypeParam>("a.txt"));
  EXPECT_TRUE(path.WithExtension(static_cast<const TypeParam*>(nullptr)).IsNull());
  EXPECT_TRUE(NullPath<TypeParam>().WithExtension(Text<TypeParam>(".x").c_str()).IsNull());
}

TYPED_TEST(PathOperationsTest, AbsoluteAndExtendedLength) {
  struct Case {
    const char* path;
    bool absolute;
    bool extended;
  };
  const Case cases[] = {
      {"C:\\", true, false},
      {"C:/x", true, false},
      {"C:", false, false},
      {"C:foo", false, false},
      {"\\foo", false, false},
      {"/foo", false, false},
      {"foo\\bar", false, false},
      {"", false, false},
      {"\\\\srv\\sh\\x", true, false},
      {"//srv/sh", true, false},
      {"\\\\?\\C:\\x", true, true},
      {"//?/C:/x", true, false},  // "\\?\" only with backslashes
      {"\\\\.\\pipe\\x", true, false},
      {"\\\\?", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const BasicPath<TypeParam> path = MakePath(Text<TypeParam>(c.path));
    EXPECT_EQ(path.IsAbsolute(), c.absolute);
    EXPECT_EQ(path.IsExtendedLength(), c.extended);
  }
  EXPECT_FALSE(NullPath<TypeParam>().IsAbsolute());
  EXPECT_FALSE(NullPath<TypeParam>().IsExtendedLength());
}

TYPED_TEST(PathOperationsTest, NormalizeIsLexical) {
  struct Case {
    const char* path;
    const char* normal;
  };
  const Case cases[] = {
      {"C:/dir//sub/./file.txt", "C:\\dir\\sub\\file.txt"},
      {"C:\\a\\..\\..\\b", "C:\\b"},  // nothing climbs above the root
      {"C:a\\..\\..\\b", "C:..\\b"},  // a drive-relative path keeps its ".."
      {"a\\..\\..\\b", "..\\b"},
      {"..\\a\\..\\..", "..\\.."},
      {"a\\b\\", "a\\b"},  // a trailing separator goes
      {"C:\\", "C:\\"},    // except after a root
      {"\\\\", "\\\\"},
      {"\\\\\\a", "\\\\\\a"},  // no share: the whole text is the drive
      {"///a//b", "\\\\\\a\\b"},
      {"//srv/sh//x/../y/", "\\\\srv\\sh\\y"},  // the UNC path keeps its leading pair
      {"\\\\srv\\sh\\..\\..", "\\\\srv\\sh\\"},
      {"\\\\.\\pipe\\x\\..\\y", "\\\\.\\pipe\\y"},
      {"./a/./b/.", "a\\b"},
      {"a\\..", "."},
      {"", "."},
      {"...\\x", "...\\x"},
      {"//?/C:/a/../b", "\\\\?\\C:\\b"},  // not extended-length: normalised
      {"\\\\?\\C:\\a\\..\\b/.", "\\\\?\\C:\\a\\..\\b/."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ExpectPath(MakePath(Text<TypeParam>(c.path)).Normalize(), c.normal);
  }
  // An extended-length path comes back as it is, sharing the buffer.
  const BasicPath<TypeParam> extended = MakePath(Text<TypeParam>("\\\\?\\C:\\x\\..\\y"));
  EXPECT_EQ(extended.Normalize().GetData(), extended.GetData());
  EXPECT_TRUE(NullPath<TypeParam>().Normalize().IsNull());
}

TYPED_TEST(PathOperationsTest, RelativeToMatchesElementsIgnoringCase) {
  struct Case {
    const char* path;
    const char* base;
    const char* relative;  // null: the null path
  };
  const Case cases[] = {
      {"C:\\a\\b\\c.txt", "C:\\a\\x\\y", "..\\..\\b\\c.txt"},
      {"C:\\A\\B", "c:/a/b/", "."},  // drives and elements ignoring case; the normal forms
      {"C:\\a", "C:\\a\\b\\c", "..\\.."},
      {"C:\\a\\b", "C:\\", "a\\b"},
      {"C:\\a\\..\\..\\b", "C:\\x\\..", "b"},
      {"\\\\srv\\sh\\x\\f", "//SRV/SH/x/g", "..\\f"},
      {"\\\\srv\\sh\\x", "\\\\srv\\other\\x", nullptr},  // different shares
      {"C:\\a", "D:\\a", nullptr},                       // different drives
      {"\\\\?\\C:\\a", "C:\\a", nullptr},                // "\\?\" is a root of its own
      {"\\\\?\\C:\\a\\b", "\\\\?\\c:\\a\\c", "..\\b"},
      {"a\\b", "a\\c\\d", "..\\..\\b"},
      {"..\\x", "a", "..\\..\\x"},
      {"..\\x", "..\\y", "..\\x"},
      {"a", "..\\b", nullptr},  // the way back would need the current directory's name
      {"a", "", "a"},           // an empty base stands for "."
      {"", "a", nullptr},
      {"C:\\a", "a", nullptr},  // absolute against relative
      {"a", "C:\\a", nullptr},
      {"C:a", "C:b", nullptr},  // drive-relative
      {"\\a", "\\b", nullptr},  // rooted, no drive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " from " + c.base);
    const BasicPath<TypeParam> path = MakePath(Text<TypeParam>(c.path));
    ExpectPath(path.RelativeTo(MakePath(Text<TypeParam>(c.base))), c.relative);
  }
  const BasicPath<TypeParam> a = MakePath(Text<TypeParam>("a"));
  EXPECT_TRUE(a.RelativeTo(NullPath<TypeParam>()).IsNull());
  EXPECT_TRUE(NullPath<TypeParam>().RelativeTo(a).IsNull());
}

TYPED_TEST(PathOperationsTest, ToExtendedLength) {
  struct Case {
    const char* path;
    const char* extended;
  };
  const Case cases[] = {
      {"C:\\a\\..\\b", "\\\\?\\C:\\b"},
      {"c:/a/", "\\\\?\\c:\\a"},
      {"C:\\", "\\\\?\\C:\\"},
      {"\\\\srv\\sh\\x", "\\\\?\\UNC\\srv\\sh\\x"},
      {"//srv/sh", "\\\\?\\UNC\\srv\\sh"},
      {"\\\\.\\pipe\\x", "\\\\?\\pipe\\x"},
      {"//?/C:/x", "\\\\?\\C:\\x"},
      {"\\\\?\\C:\\a\\..", "\\\\?\\C:\\a\\.."},  // already extended: unchanged
      {"C:a", nullptr},
      {"\\a", nullptr},
      {"a\\b", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ExpectPath(MakePath(Text<TypeParam>(c.path)).ToExtendedLength(), c.extended);
  }
  EXPECT_TRUE(NullPath<TypeParam>().ToExtendedLength().IsNull());
}

// The operations do not use the path info, so a path too long for it is handled in full.
TYPED_TEST(PathOperationsTest, PathsLongerThanThePathInfoDescribes) {
  Text<TypeParam> text("C:");
  for (int i = 0; i < 20000; ++i) text = text + Text<TypeParam>("\\d");
  const BasicPath<TypeParam> path = MakePath(text + Text<TypeParam>("\\f.txt"));
  ASSERT_GT(path.GetLength(), 32767u);
  ASSERT_EQ(path.GetPathEnd(), nullptr);  // no path info
  ExpectText(path.GetExtension(), ".txt");
  EXPECT_EQ(path.Normalize().GetLength(), path.GetLength());
  ExpectPath(path.RelativeTo(MakePath(text)), "f.txt");
  EXPECT_EQ(MakePath(text).RelativeTo(path).GetLength(), 2u);
  ExpectPath(MakePath(Text<TypeParam>("C:\\"))
                 .RelativeTo(path)
                 .WithExtension(Text<TypeParam>("x").c_str()),
             nullptr);  // ".." carries no extension
}

TYPED_TEST(PathOperationsTest, FailedAllocationsGiveNullResults) {
  const BasicPath<TypeParam> path = MakePath(Text<TypeParam>("C:\\a\\b.txt"));
  const BasicPath<TypeParam> base = MakePath(Text<TypeParam>("C:\\a\\c"));
  {
    FailAllocation fail;
    EXPECT_TRUE(path.Normalize().IsNull());
  }
  {
    FailAllocation fail;
    EXPECT_TRUE(path.WithExtension(Text<TypeParam>("md").c_str()).IsNull());
  }
  {
    FailAllocation fail;
    EXPECT_TRUE(path.GetStem().IsNull());
  }
  for (unsigned long nth = 1; nth <= 3; ++nth) {  // either normal form, or the result
    FailAllocation fail(nth);
    EXPECT_TRUE(path.RelativeTo(base).IsNull()) << nth;
  }
  for (unsigned long nth = 1; nth <= 2; ++nth) {
    FailAllocation fail(nth);
    EXPECT_TRUE(path.ToExtendedLength().IsNull()) << nth;
  }
  // A result longer than a string may be.
  LengthLimit limit(12);
  EXPECT_TRUE(path.ToExtendedLength().IsNull());
  ExpectPath(path.ToExtendedLength().Normalize(), nullptr);
}

TYPED_TEST(PathOperationsTest, AdditionalJoinsKeepANullBaseNull) {
  const BasicPath<TypeParam> null = NullPath<TypeParam>();
  const BasicPath<TypeParam> part = MakePath(Text<TypeParam>("a"));
  const std::basic_string<TypeParam> standard(Text<TypeParam>("b").c_str());
  EXPECT_TRUE((null / part).IsNull());
  EXPECT_TRUE((null / standard).IsNull());
  BasicPath<TypeParam> chain = null;
  chain /= Text<TypeParam>("a").c_str();
  EXPECT_TRUE(chain.IsNull());
  chain /= part;
  chain /= standard;
  chain /= wintext::BasicString<TypeParam>(Text<TypeParam>("c").c_str());
  EXPECT_TRUE(chain.IsNull());
  // The joins of a base and a text or a string keep their rule: a null base joins as empty.
  ExpectPath(null / Text<TypeParam>("a").c_str(), "a");
  ExpectPath(null / wintext::BasicString<TypeParam>(Text<TypeParam>("a").c_str()), "a");
  // A base that is not null joins as before.
  BasicPath<TypeParam> joined = MakePath(Text<TypeParam>("C:\\d"));
  joined /= part;
  joined /= standard;
  ExpectPath(joined, "C:\\d\\a\\b");
}

// In a double-byte ANSI code page the second byte of a character may be 0x5C: no separator.
// (The test build stands in code page 932's shape; U+8868 is 95 5C there.)
TEST(PathOperationsNarrowTest, DoubleByteCharactersEndingIn5CAreNotSeparators) {
  struct Restore {
    ~Restore() { wintext_test_set_code_page_shape(0); }
  } restore;
  wintext_test_set_code_page_shape(932);
  const std::string table = "\x95\x5C";
  const wintext::Path file("C:\\dir\\" + table);
  ExpectText(file.GetExtension(), "");
  ExpectHolds(file.GetStem(), Text<char>(table.c_str()));
  ExpectPath(file.WithExtension("txt"), ("C:\\dir\\" + table + ".txt").c_str());
  ExpectPath(wintext::Path("a.txt").WithExtension(table.c_str()), ("a." + table).c_str());
  ExpectPath(wintext::Path("C:/" + table + "/a").Normalize(), ("C:\\" + table + "\\a").c_str());
  ExpectPath(wintext::Path("x\\" + table + "\\..\\y").Normalize(), "x\\y");
  ExpectPath(wintext::Path("C:\\" + table + "\\a").RelativeTo(wintext::Path("C:\\" + table)), "a");
  ExpectPath(wintext::Path("C:\\" + table).RelativeTo(wintext::Path("C:\\" + table + "\\a")), "..");
  EXPECT_FALSE(wintext::Path("\x95:\\x").IsAbsolute());  // 95 3A is one character, no drive
  ExpectPath(wintext::Path("\x95:\\x").RelativeTo(wintext::Path("\x95:")), "x");
}

// Lone surrogates are units like any other: nothing reads past the text.
TEST(PathOperationsWideTest, LoneSurrogates) {
  const wintext::PathW path(Text<unsigned short>::Units({'a', 0xD800, '.', 0xDC00}).c_str());
  EXPECT_EQ(UnitsOf(path.GetExtension()), (std::vector<unsigned>{'.', 0xDC00}));
  EXPECT_EQ(UnitsOf(path.GetStem().GetText()), (std::vector<unsigned>{'a', 0xD800}));
  EXPECT_EQ(path.Normalize(), path);
  EXPECT_EQ(path.RelativeTo(wintext::PathW(u"")), path);
  ExpectPath(path.RelativeTo(wintext::PathW(u"C:\\")), nullptr);
}

}  // namespace
