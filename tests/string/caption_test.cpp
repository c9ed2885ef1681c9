// SPDX-License-Identifier: MIT
#include <wintext/caption.h>

#include <gtest/gtest.h>

#include "string/buffer.h"
#include "support/alloc.h"
#include "support/text.h"

namespace {

using wintext_test::AllocationCounter;
using wintext_test::FailAllocation;
using wintext_test::LengthLimit;
using wintext_test::Text;
using wintext_test::UnitsOf;

template <class Char>
class CaptionTest : public ::testing::Test {};
TYPED_TEST_SUITE(CaptionTest, wintext_test::Widths, wintext_test::WidthNames);

struct CaptionCase {
  const char* first;
  const char* second;
  const char* caption;
};

const CaptionCase kCaptionCases[] = {
    {"Editor", "file.txt", "Editor - file.txt"},
    {"", "x", " - x"},
    {"a", "", "a - "},
    {"", "", " - "},
    {"a - b", "c", "a - b - c"},
};

TYPED_TEST(CaptionTest, JoinsWithTheSeparator) {
  using T = Text<TypeParam>;
  AllocationCounter counter;
  for (const CaptionCase& c : kCaptionCases) {
    SCOPED_TRACE(c.caption);
    T first(c.first), second(c.second);
    wintext::BasicWinCaption<TypeParam> caption(first.c_str(), second.c_str());
    EXPECT_EQ(UnitsOf(caption.GetText()), UnitsOf(T(c.caption)));
    EXPECT_EQ(caption.GetLength(), T(c.caption).size());
    EXPECT_EQ(caption.GetData()->RefCount, 1);
    EXPECT_EQ(UnitsOf(first), UnitsOf(T(c.first)));  // inputs untouched
  }
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

TYPED_TEST(CaptionTest, SamePointerTwiceAndCopiesAsAString) {
  using T = Text<TypeParam>;
  T x("x");
  wintext::BasicWinCaption<TypeParam> caption(x.c_str(), x.c_str());
  EXPECT_EQ(UnitsOf(caption.GetText()), UnitsOf(T("x - x")));
  wintext::BasicString<TypeParam> copy = caption;
  EXPECT_EQ(copy.GetData(), caption.GetData());
  EXPECT_EQ(caption.GetData()->RefCount, 2);
  EXPECT_TRUE(copy == caption);
}

TYPED_TEST(CaptionTest, FailuresGiveTheNullString) {
  using T = Text<TypeParam>;
  using Access = wintext::detail::StringAccess<TypeParam>;
  AllocationCounter counter;
  T first("Editor"), second("file.txt");
  {
    FailAllocation fail;
    wintext::BasicWinCaption<TypeParam> caption(first.c_str(), second.c_str());
    EXPECT_EQ(caption.GetData(), Access::Null());
  }
  {
    LengthLimit limit(16);  // one short of the 17 characters
    wintext::BasicWinCaption<TypeParam> caption(first.c_str(), second.c_str());
    EXPECT_EQ(caption.GetData(), Access::Null());
  }
  // A null text is never read: the caption is the null string.
  wintext::BasicWinCaption<TypeParam> noFirst(nullptr, second.c_str());
  wintext::BasicWinCaption<TypeParam> noSecond(first.c_str(), nullptr);
  EXPECT_EQ(noFirst.GetData(), Access::Null());
  EXPECT_EQ(noSecond.GetData(), Access::Null());
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

TEST(CaptionWTest, EighthUnitIsTheHyphen) {
  wintext::WinCaptionW caption(u"Editor", u"file.txt");
  ASSERT_EQ(caption.GetLength(), 17u);
  EXPECT_EQ(caption.GetText()[7], 0x002D);
}

}  // namespace
