// SPDX-License-Identifier: MIT
// Shortening paths for display.
#include <gtest/gtest.h>
#include <wintext/path.h>

#include "path/characters.h"
#include "path/path_support.h"

namespace {

using wintext_test::AllocationCounter;
using wintext_test::CodePageScope;
using wintext_test::EmptyBuffer;
using wintext_test::ExpectHolds;
using wintext_test::FailAllocation;
using wintext_test::MakePath;
using wintext_test::NullBuffer;
using wintext_test::PathInfoOf;
using wintext_test::Text;

template <class Char>
class TruncateTest : public ::testing::Test {};
TYPED_TEST_SUITE(TruncateTest, wintext_test::Widths, wintext_test::WidthNames);

struct TruncateCase {
  const char* path;
  unsigned int limit;
  const char* result;
};

// The ways Truncate divides UTF-8 and UTF-16 texts into characters, at every place of a text
// from its first unit, which is all they look at: a text that begins inside a sequence of the
// bytes before it begins with characters of their own.
TEST(CharacterWaysTest, StartsLooksOnlyAtTheTextsOwnUnits) {
  using wintext::internal::Surrogates;
  using wintext::internal::Utf8Sequences;
  const char bytes[] =
      "\xE3\x80\x80\x80"
      "a\xE3\x81\x82"
      "b";
  const char* const utf8 = bytes + 1;  // stray continuation bytes first
  const bool utf8Starts[] = {true, true, true, true, true, false, false, true, true};
  for (size_t i = 0; i < sizeof utf8Starts; ++i)
    EXPECT_EQ(Utf8Sequences::Starts(utf8, i), utf8Starts[i]) << i;
  const unsigned short units[] = {0xD800, 0xDC00, 'a', 0xD801, 0xDC01, 0};
  const unsigned short* const utf16 = units + 1;  // a low surrogate first
  const bool utf16Starts[] = {true, true, true, false, true};
  for (size_t i = 0; i < sizeof utf16Starts; ++i)
    EXPECT_EQ(Surrogates::Starts(utf16, i), utf16Starts[i]) << i;
}

const char kDrivePath[] = R"(C:\dir1\dir2\file.txt)";      // 21 characters
const char kUncPath[] = R"(\\server\share\dir\file.txt)";  // 27
const char kRelative[] = R"(dir1\dir2\file.txt)";          // 18

const TruncateCase kTruncateCases[] = {
    {kDrivePath, 30, kDrivePath},
    {kDrivePath, 21, kDrivePath},
    {kDrivePath, 20, R"(C:\...\dir2\file.txt)"},  // the window begins with a backslash
    {kDrivePath, 19, R"(C:\...dir2\file.txt)"},   // ... just after one
    {kDrivePath, 18, R"(C:\...\file.txt)"},       // at the window's first backslash
    {kDrivePath, 15, R"(C:\...\file.txt)"},
    {kDrivePath, 12, R"(C:\...le.txt)"},  // no backslash in the window
    {kDrivePath, 10, R"(C:\....txt)"},
    {kDrivePath, 7, R"(C:\...t)"},
    {kDrivePath, 6, ""},
    {kDrivePath, 1, ""},
    {kDrivePath, 0, ""},
    {kUncPath, 27, kUncPath},
    {kUncPath, 26, R"(\...\share\dir\file.txt)"},
    {kUncPath, 20, R"(\...\dir\file.txt)"},
    {kUncPath, 16, R"(\...dir\file.txt)"},
    {kUncPath, 12, R"(\...file.txt)"},
    {R"(\\?\C:\dir\file.txt)", 15, R"(\...\file.txt)"},
    {kRelative, 17, R"(...\dir2\file.txt)"},
    {kRelative, 15, R"(...\file.txt)"},
    {kRelative, 10, "...ile.txt"},
    {kRelative, 7, "....txt"},
    {R"(\dir1\dir2\file.txt)", 16, R"(\...\file.txt)"},
    {R"(C:dir1\dir2\file.txt)", 15, R"(C:...\file.txt)"},  // a drive without a root
    {R"(x:\abc\def\ghi)", 10, R"(x:\...\ghi)"},
    {R"(1:\abc\def\ghi)", 10, R"(1:\...\ghi)"},  // a drive need not be a letter
    {"averyveryverylongfilename.txt", 20, "...ylongfilename.txt"},
    {R"(C:\dir\averyveryverylongfilename.txt)", 20, R"(C:\...ngfilename.txt)"},
    {R"(C:\dir1\dir2\)", 12, R"(C:\...\dir2\)"},
    {R"(C:\dir1\dir2\)", 10, R"(C:\...\)"},
    {"abcdefgh", 7, "...efgh"},
    {"abcdefgh", 6, ""},
    {"", 0, ""},
    {"", 10, ""},
};

// ASCII paths shorten alike in every code page: single-byte, double-byte and UTF-8.
TYPED_TEST(TruncateTest, Table) {
  using T = Text<TypeParam>;
  AllocationCounter leaks;
  for (unsigned codePage : {0u, 932u, 65001u}) {
    const CodePageScope shape(codePage);
    for (bool analysed : {false, true}) {
      for (const TruncateCase& c : kTruncateCases) {
        SCOPED_TRACE(testing::Message()
                     << "«" << c.path << "» to " << c.limit << (analysed ? ", analysed" : "")
                     << ", code page " << codePage);
        const auto p = MakePath(T(c.path));
        if (analysed) p.GetPathHead();
        const auto* pathInfo = PathInfoOf(p);
        const int32_t refCount = p.GetData()->RefCount;
        const int32_t pathInfoCount = pathInfo != nullptr ? pathInfo->RefCount : 0;

        const auto result = p.Truncate(c.limit);
        ExpectHolds(result, T(c.result));
        EXPECT_LE(result.GetLength(), c.limit);
        if (result.IsEmpty()) {
          EXPECT_EQ(result.GetData(), EmptyBuffer<TypeParam>());
        } else {
          EXPECT_NE(result.GetData(), p.GetData());  // never the path's own buffer
          EXPECT_EQ(result.GetData()->RefCount, 1);
        }
        // The path is as it was: the same count and the same path info, or still none.
        EXPECT_EQ(p.GetData()->RefCount, refCount);
        EXPECT_EQ(PathInfoOf(p), pathInfo);
        if (pathInfo != nullptr) {
          EXPECT_EQ(pathInfo->RefCount, pathInfoCount);
        }
      }
    }
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

TYPED_TEST(TruncateTest, TheNullPathGivesTheEmptyString) {
  const wintext::BasicPath<TypeParam> null(static_cast<const TypeParam*>(nullptr));
  for (unsigned int limit : {0u, 7u, 100u}) {
    EXPECT_EQ(null.Truncate(limit).GetData(), EmptyBuffer<TypeParam>());
  }
}

TYPED_TEST(TruncateTest, AFailedAllocationGivesTheNullString) {
  using T = Text<TypeParam>;
  AllocationCounter leaks;
  {
    const auto p = MakePath(T(kDrivePath));
    for (unsigned int limit : {30u, 15u}) {
      SCOPED_TRACE(testing::Message() << "limit " << limit);
      {
        FailAllocation fail;
        const auto result = p.Truncate(limit);
        EXPECT_EQ(result.GetData(), NullBuffer<TypeParam>());
      }
      EXPECT_FALSE(p.Truncate(limit).IsNull());
      EXPECT_EQ(p.GetData()->RefCount, 1);
      EXPECT_EQ(PathInfoOf(p), nullptr);
    }
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

}  // namespace
