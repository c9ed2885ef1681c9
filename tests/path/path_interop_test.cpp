// SPDX-License-Identifier: MIT
// The standard-library interop of both path widths: construction from standard strings and
// views, comparison and hashing, the views and the UTF-16 accessors, and joining with paths,
// standard strings and /=.
#include <gtest/gtest.h>
#include <wintext/path.h>

#include <wintext/convert.h>
#include <map>
#include <string>
#include <unordered_set>

#include "path/path_support.h"

namespace {

using wintext_test::AllocationCounter;
using wintext_test::ExpectText;
using wintext_test::FailAllocation;
using wintext_test::MakePath;
using wintext_test::NullBuffer;
using wintext_test::PathInfoOf;
using wintext_test::Text;

template <class Char>
using StdString = std::basic_string<typename wintext::detail::ViewChar<Char>::type>;

// A standard string of the width from a narrow literal (bytes widened one by one).
template <class Char>
StdString<Char> Std(const char* narrow) {
  StdString<Char> s;
  for (; *narrow != 0; ++narrow)
    s.push_back(
        static_cast<typename StdString<Char>::value_type>(static_cast<unsigned char>(*narrow)));
  return s;
}

template <class Char>
class PathInterop : public ::testing::Test {};
TYPED_TEST_SUITE(PathInterop, wintext_test::Widths, wintext_test::WidthNames);

TYPED_TEST(PathInterop, ComparisonIsTheStringsExactOrder) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  const P a = MakePath(T(R"(C:\a)")), a2 = MakePath(T(R"(C:\a)")), b = MakePath(T(R"(C:\b)"));
  const P upper = MakePath(T(R"(C:\A)")), slash = MakePath(T(R"(C:\a\)")),
          high = MakePath(T("\xE9"));
  EXPECT_TRUE(a == a2 && !(a != a2) && !(a < a2) && a <= a2 && a >= a2 && !(a > a2));
  EXPECT_TRUE(a != b && a < b && b > a && a <= b && b >= a);
  EXPECT_TRUE(a != upper && upper < a);  // no case folding
  EXPECT_TRUE(a != slash && a < slash);  // no normalisation; a prefix orders first
  EXPECT_TRUE(a < high);                 // unsigned values
  EXPECT_TRUE(P() == MakePath<TypeParam>(T("")) &&
              P() == P(static_cast<const TypeParam*>(nullptr)));
  // Usable as keys, ordered and hashed.
  std::map<P, int> ordered = {{b, 2}, {a, 1}};
  EXPECT_EQ(ordered.begin()->second, 1);
  std::unordered_set<P> hashed = {a, b};
  EXPECT_EQ(hashed.count(a2), 1u);
  EXPECT_EQ(hashed.count(upper), 0u);
  EXPECT_EQ(std::hash<P>()(a), std::hash<wintext::BasicString<TypeParam>>()(
                                   wintext::BasicString<TypeParam>(T(R"(C:\a)").c_str())));
  // Analysing a path changes neither its order nor its hash.
  const size_t before = std::hash<P>()(a);
  ASSERT_NE(a.GetPathEnd(), nullptr);
  EXPECT_EQ(std::hash<P>()(a), before);
  EXPECT_TRUE(a == a2);
}

TYPED_TEST(PathInterop, ConstructionFromStandardStrings) {
  using P = wintext::BasicPath<TypeParam>;
  const P p(Std<TypeParam>(R"(C:\dir\file)"));
  ExpectText(p.GetText(), R"(C:\dir\file)");
  ExpectText(p.GetPathEnd(), "file");
  StdString<TypeParam> withNul = Std<TypeParam>("C:\\x");
  withNul.push_back(0);
  withNul += Std<TypeParam>("y");
  // A NUL inside is refused, never cut at: "C:\x" is not what the text names.
  EXPECT_EQ(P(withNul).GetData(), NullBuffer<TypeParam>());
#if defined(WINTEXT_HAS_STRING_VIEW)
  const StdString<TypeParam> s = Std<TypeParam>(R"(C:\dir\file)");
  using View = std::basic_string_view<typename StdString<TypeParam>::value_type>;
  EXPECT_EQ(P(View(s).substr(0, 6)).View(), Std<TypeParam>(R"(C:\dir)"));
  EXPECT_EQ(p.View(), s);
#endif
  FailAllocation fail;
  EXPECT_TRUE(P(Std<TypeParam>("x")).IsNull());
}

struct InteropJoin {
  const char* base;
  const char* relative;
  const char* result;
};

const InteropJoin kJoins[] = {
    {R"(C:\dir)", "file", R"(C:\dir\file)"},
    {R"(C:\dir\)", R"(sub\file)", R"(C:\dir\sub\file)"},
    {"", "file", "file"},
    {R"(C:\dir)", "", R"(C:\dir)"},
    {R"(C:\dir)", R"(\x)", ""},
};

TYPED_TEST(PathInterop, JoiningWithPathsStandardStringsAndAssignment) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  for (const InteropJoin& c : kJoins) {
    SCOPED_TRACE(testing::Message() << "«" << c.base << "» / «" << c.relative << "»");
    const P base = MakePath(T(c.base));
    ExpectText((base / MakePath(T(c.relative))).GetText(), c.result);
    ExpectText((base / Std<TypeParam>(c.relative)).GetText(), c.result);
#if defined(WINTEXT_HAS_STRING_VIEW)
    const StdString<TypeParam> relative = Std<TypeParam>(c.relative);
    ExpectText((base / std::basic_string_view<typename StdString<TypeParam>::value_type>(relative))
                   .GetText(),
               c.result);
#endif
    P joined = base;
    joined /= MakePath(T(c.relative));
    ExpectText(joined.GetText(), c.result);
    P again = base;
    again /= T(c.relative).c_str();
    ExpectText(again.GetText(), c.result);
    P third = base;
    third /= Std<TypeParam>(c.relative);
    ExpectText(third.GetText(), c.result);
  }
  // A joined path is analysed afresh: no path info is carried over from the base.
  P chained = MakePath(T(R"(C:\a)"));
  ASSERT_NE(chained.GetPathEnd(), nullptr);
  chained /= Std<TypeParam>("b");
  EXPECT_EQ(PathInfoOf(chained), nullptr);
  ExpectText(chained.GetPathEnd(), "b");
}

TYPED_TEST(PathInterop, JoiningKeepsFailures) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter counter;
  {
    const P base = MakePath(T(R"(C:\dir)"));
    const P failed(static_cast<const TypeParam*>(nullptr));
    // A null relative path is a failure earlier on: it is not taken for an empty part.
    EXPECT_EQ((base / failed).GetData(), NullBuffer<TypeParam>());
    P assigned = base;
    assigned /= failed;
    EXPECT_TRUE(assigned.IsNull());
    // A relative part holding a NUL is refused as a whole: the null path, not "C:\dir\a".
    StdString<TypeParam> withNul = Std<TypeParam>("a");
    withNul.push_back(0);
    withNul += Std<TypeParam>("b");
    EXPECT_TRUE((base / withNul).IsNull());
    {
      // The copy of the relative standard string fails: the null path, not the base.
      FailAllocation fail;
      EXPECT_TRUE((base / Std<TypeParam>("file")).IsNull());
    }
    {
      FailAllocation fail(2);  // the copy succeeds, the join fails
      EXPECT_TRUE((base / Std<TypeParam>("file")).IsNull());
    }
  }
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

TEST(PathInteropWide, Utf16Accessors) {
  const wintext::PathW p(u"C:\\dir");
  EXPECT_EQ(std::u16string(p.GetU16Text()), u"C:\\dir");
#if defined(WINTEXT_WCHAR_IS_UTF16)
  EXPECT_EQ(std::wstring(p.GetWText()), L"C:\\dir");
  EXPECT_EQ((p / std::wstring(L"x")).GetLength(), 8u);
#endif
}

#if defined(WINTEXT_HAS_FILESYSTEM)
// Paths to and from std::filesystem::path: units as they are where the widths agree (PathW and
// the wide native form on Windows, Path and the UTF-8 form elsewhere), converted where they
// differ, and refused where the conversion could not be faithful.
TEST(PathFilesystem, BothWaysInBothWidths) {
  namespace fs = std::filesystem;
  const wintext::PathW wide(u"C:\\dir\\\u00E9\U0001F600.txt");
  const fs::path native = wide.ToFilesystemPath();
  EXPECT_EQ(native.u16string(), u"C:\\dir\\\u00E9\U0001F600.txt");
  EXPECT_EQ(wintext::PathW(native), wide);
  const wintext::Path narrow("dir\\\xC3\xA9.txt");  // UTF-8
  EXPECT_EQ(narrow.ToFilesystemPath().u16string(), u"dir\\\u00E9.txt");
  EXPECT_EQ(wintext::Path(narrow.ToFilesystemPath()), narrow);
  EXPECT_EQ(wintext::PathW(narrow.ToFilesystemPath()), wintext::PathW(u"dir\\\u00E9.txt"));
  EXPECT_EQ(wintext::Path(wide.ToFilesystemPath()),
            wintext::Path("C:\\dir\\\xC3\xA9\xF0\x9F\x98\x80.txt"));
  // Failures: the null path gives the empty file-system path, and back.
  EXPECT_TRUE(wintext::PathW(static_cast<const char16_t*>(nullptr)).ToFilesystemPath().empty());
  EXPECT_TRUE(wintext::Path(fs::path()).IsEmpty());
  EXPECT_FALSE(wintext::Path(fs::path()).IsNull());
  // A NUL inside the file-system path is refused, never cut at.
  EXPECT_TRUE(wintext::Path(fs::path(std::string("a\0b", 3))).IsNull());
  EXPECT_TRUE(wintext::PathW(fs::path(std::string("a\0b", 3))).IsNull());
}

TEST(PathFilesystem, WhatCannotBeConvertedFaithfullyIsRefused) {
  namespace fs = std::filesystem;
  const wintext::PathW lone(std::u16string(u"a\xD800") + u"b");
  const wintext::Path overlong("report.exe\xC0\x80.txt");
#if defined(_WIN32)
  // Wide units go as they are; the narrow side must be well-formed UTF-8 to become them.
  EXPECT_EQ(wintext::PathW(lone.ToFilesystemPath()), lone);
  EXPECT_TRUE(wintext::Path(lone.ToFilesystemPath()).IsNull());
  EXPECT_TRUE(overlong.ToFilesystemPath().empty());
#else
  // Bytes go as they are; the wide side must be well-formed to become UTF-8, and back.
  EXPECT_TRUE(lone.ToFilesystemPath().empty());
  const fs::path bytes = overlong.ToFilesystemPath();
  EXPECT_EQ(bytes.native(), std::string(overlong.GetText()));
  EXPECT_EQ(wintext::Path(bytes), overlong);
  EXPECT_TRUE(wintext::PathW(bytes).IsNull());  // never the lenient "report.exe" + U+0000
  EXPECT_TRUE(wintext::PathW(fs::path("a\xC0\xAF"
                                      "b"))
                  .IsNull());  // nor "a/b"
#endif
  // The reason for refusing: the lenient decoder reads the overlong form as a NUL.
  EXPECT_TRUE(wintext::PathW(wintext::ToUtf16(overlong.GetText())).IsNull());
  EXPECT_EQ(wintext::PathW(wintext::ToUtf16Replacing(overlong.GetText())),
            wintext::PathW(u"report.exe\uFFFD\uFFFD.txt"));
}
#endif

}  // namespace
