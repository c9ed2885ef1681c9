// SPDX-License-Identifier: MIT
#include <wintext/string.h>

#include <gtest/gtest.h>

#include <unordered_set>
#include <utility>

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
class StringTest : public ::testing::Test {
 protected:
  static const wintext::BasicStringData<Char>* Empty() {
    return wintext::detail::StringAccess<Char>::Empty();
  }
  static const wintext::BasicStringData<Char>* Null() {
    return wintext::detail::StringAccess<Char>::Null();
  }
};
TYPED_TEST_SUITE(StringTest, wintext_test::Widths, wintext_test::WidthNames);

TYPED_TEST(StringTest, ConstructionGivesStaticOrOwnBuffers) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter counter;
  {
    Str a, b;
    EXPECT_EQ(a.GetData(), this->Empty());
    EXPECT_EQ(b.GetData(), this->Empty());
    EXPECT_EQ(a.GetData()->RefCount, 1);

    Str null(static_cast<const TypeParam*>(nullptr));
    EXPECT_EQ(null.GetData(), this->Null());
    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(null.IsEmpty());
    EXPECT_EQ(null.GetData()->RefCount, 0);

    Str empty(T("").c_str());
    EXPECT_EQ(empty.GetData(), this->Empty());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(counter.Requests(), 0u);

    T abc("abc");
    Str s(abc.c_str());
    EXPECT_EQ(counter.Requests(), 1u);
    EXPECT_NE(s.GetText(), abc.c_str());
    EXPECT_EQ(s.GetData()->RefCount, 1);
    EXPECT_EQ(s.GetLength(), 3u);
    EXPECT_EQ(UnitsOf(s.GetText()), UnitsOf(abc));
    EXPECT_EQ(s.GetText()[3], 0);
  }
  EXPECT_EQ(counter.LiveBlocks(), 0);
  EXPECT_EQ(this->Empty()->RefCount, 1);
  EXPECT_EQ(this->Null()->RefCount, 0);
}

TYPED_TEST(StringTest, FailedOrOversizedConstructionGivesTheNullString) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter counter;
  {
    FailAllocation fail;
    Str s(T("abc").c_str());
    EXPECT_EQ(s.GetData(), this->Null());
  }
  {
    LengthLimit limit(4);
    Str fits(T("abcd").c_str());
    EXPECT_EQ(fits.GetLength(), 4u);
    Str over(T("abcde").c_str());
    EXPECT_EQ(over.GetData(), this->Null());
  }
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

// Which string a concatenation case starts from.
enum class Base { kText, kEmpty, kNull };

struct ConcatCase {
  Base base;
  const char* text;      // null: a null text
  const char* expected;  // null: the null string
  bool sharesBase;
};

const ConcatCase kConcatCases[] = {
    {Base::kText, "def", "abcdef", false},  {Base::kText, "", "abc", true},
    {Base::kEmpty, "def", "def", false},    {Base::kEmpty, "", "", true},
    {Base::kNull, "def", nullptr, false},   {Base::kNull, "", nullptr, false},
    {Base::kText, nullptr, nullptr, false},
};

TYPED_TEST(StringTest, ConcatenationTable) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter counter;
  for (const ConcatCase& c : kConcatCases) {
    SCOPED_TRACE(testing::Message()
                 << "base " << int(c.base) << " text " << (c.text ? c.text : "(null)"));
    Str base = c.base == Base::kText    ? Str(T("abc").c_str())
               : c.base == Base::kEmpty ? Str()
                                        : Str(static_cast<const TypeParam*>(nullptr));
    const int32_t before = base.GetData()->RefCount;
    T text(c.text ? c.text : "");
    Str result = base + (c.text ? text.c_str() : static_cast<const TypeParam*>(nullptr));
    if (c.expected == nullptr) {
      EXPECT_EQ(result.GetData(), this->Null());
      continue;
    }
    EXPECT_EQ(UnitsOf(result.GetText()), UnitsOf(T(c.expected)));
    EXPECT_EQ(result.GetLength(), T(c.expected).size());
    if (c.sharesBase) {
      EXPECT_EQ(result.GetData(), base.GetData());
      EXPECT_EQ(base.GetData()->RefCount, before + (base.IsEmpty() ? 0 : 1));
    } else {
      EXPECT_NE(result.GetData(), base.GetData());
      EXPECT_EQ(result.GetData()->RefCount, 1);
      EXPECT_EQ(base.GetData()->RefCount, before);
    }
  }
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

TYPED_TEST(StringTest, ConcatenationReadsTextInsideTheBaseAndSurvivesFailure) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter counter;
  {
    Str base(T("abc").c_str());
    Str joined = base + (base.GetText() + 1);
    EXPECT_EQ(UnitsOf(joined.GetText()), UnitsOf(T("abcbc")));
    Str twice = base + base;
    EXPECT_EQ(UnitsOf(twice.GetText()), UnitsOf(T("abcabc")));
    // A null string on the right spreads like a null text; an empty one shares the base.
    Str null(static_cast<const TypeParam*>(nullptr));
    EXPECT_EQ((base + null).GetData(), this->Null());
    EXPECT_EQ((base + Str()).GetData(), base.GetData());
    {
      FailAllocation fail;
      Str failed = base + T("def").c_str();
      EXPECT_EQ(failed.GetData(), this->Null());
    }
    EXPECT_EQ(base.GetData()->RefCount, 1);
    EXPECT_EQ(UnitsOf(base.GetText()), UnitsOf(T("abc")));
    {
      // A total beyond the largest Length is refused before anything is allocated.
      LengthLimit limit(5);
      AllocationCounter none;
      Str over = base + T("def").c_str();
      EXPECT_EQ(over.GetData(), this->Null());
      EXPECT_EQ(none.Requests(), 0u);
    }
  }
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

TYPED_TEST(StringTest, CopiesAssignmentsAndDestructionShareAndCount) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter counter;
  {
    Str a(T("abc").c_str());
    {
      Str copy(a);
      EXPECT_EQ(copy.GetData(), a.GetData());
      EXPECT_EQ(a.GetData()->RefCount, 2);
    }
    EXPECT_EQ(a.GetData()->RefCount, 1);

    Str& same = a;  // self-assignment, as it comes about in real code: through another name
    a = same;       // changes nothing
    EXPECT_EQ(a.GetData()->RefCount, 1);
    EXPECT_EQ(counter.LiveBlocks(), 1);

    Str b(T("xyz").c_str());
    a = b;  // a's old buffer was its only holder: freed
    EXPECT_EQ(a.GetData(), b.GetData());
    EXPECT_EQ(b.GetData()->RefCount, 2);
    EXPECT_EQ(counter.LiveBlocks(), 1);

    Str shared(a);
    a = shared;  // same buffer: no count changes
    EXPECT_EQ(b.GetData()->RefCount, 3);

    Str empty, null(static_cast<const TypeParam*>(nullptr));
    empty = null;
    null = Str();
    Str e2(empty), e3(null);
    EXPECT_EQ(this->Empty()->RefCount, 1);
    EXPECT_EQ(this->Null()->RefCount, 0);
  }
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

TYPED_TEST(StringTest, MovesAndSwapsTransferWithoutCounting) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter counter;
  {
    Str a(T("abc").c_str());
    const auto* data = a.GetData();
    Str moved(std::move(a));
    EXPECT_EQ(moved.GetData(), data);
    EXPECT_EQ(data->RefCount, 1);
    EXPECT_EQ(a.GetData(), this->Empty());  // NOLINT: the moved-from value is the empty string

    Str other(T("xy").c_str());
    other = std::move(moved);
    EXPECT_EQ(other.GetData(), data);
    EXPECT_EQ(data->RefCount, 1);
  }
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

TYPED_TEST(StringTest, AssignTextReplacesAndMayReadItsOwnText) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  using Access = wintext::detail::StringAccess<TypeParam>;
  AllocationCounter counter;
  {
    Str s(T("abc").c_str());
    Access::AssignText(s, s.GetText() + 1);
    EXPECT_EQ(UnitsOf(s.GetText()), UnitsOf(T("bc")));
    EXPECT_EQ(s.GetData()->RefCount, 1);
    EXPECT_EQ(counter.LiveBlocks(), 1);  // the old buffer went after the copy

    Access::AssignText(s, T("").c_str());
    EXPECT_EQ(s.GetData(), this->Empty());
    EXPECT_EQ(counter.LiveBlocks(), 0);

    s = Str(T("abc").c_str());
    Access::AssignText(s, nullptr);
    EXPECT_EQ(s.GetData(), this->Null());
    EXPECT_EQ(counter.LiveBlocks(), 0);

    s = Str(T("abc").c_str());
    {
      FailAllocation fail;
      Access::AssignText(s, T("xyz").c_str());
    }
    EXPECT_EQ(s.GetData(), this->Null());
  }
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

TYPED_TEST(StringTest, SizedConstructorGivesZeroedBuffers) {
  using Str = wintext::BasicString<TypeParam>;
  using Access = wintext::detail::StringAccess<TypeParam>;
  AllocationCounter counter;
  {
    EXPECT_EQ(Access::Sized(0).GetData(), this->Empty());
    Str five = Access::Sized(5);
    ASSERT_EQ(five.GetLength(), 5u);
    EXPECT_EQ(five.GetData()->RefCount, 1);
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(five.GetText()[i], 0);
    FailAllocation fail;
    EXPECT_EQ(Access::Sized(5).GetData(), this->Null());
  }
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

struct CompareCase {
  const char* mine;
  const char* theirs;
  int expected;
};

const CompareCase kCompareCases[] = {
    {"abc", "abc", 0}, {"abc", "abd", -1}, {"abd", "abc", 1},    {"abc", "ab", 1},
    {"ab", "abc", -1}, {"a", "A", 1},      {"\xE9", "e", 1},     {"", "", 0},
    {"", "a", -1},     {"a", "", 1},       {"\x7F", "\x80", -1},
};

TYPED_TEST(StringTest, ComparisonTable) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  for (const CompareCase& c : kCompareCases) {
    SCOPED_TRACE(testing::Message() << c.mine << " vs " << c.theirs);
    Str mine(T(c.mine).c_str());
    T theirs(c.theirs);
    EXPECT_EQ(mine.Compare(theirs.c_str()), c.expected);
    Str other(theirs.c_str());
    EXPECT_EQ(mine.Compare(other), c.expected);
    EXPECT_EQ(mine == theirs.c_str(), c.expected == 0);
    EXPECT_EQ(mine != other, c.expected != 0);
    EXPECT_EQ(mine < theirs.c_str(), c.expected < 0);
    EXPECT_EQ(mine <= other, c.expected <= 0);
    EXPECT_EQ(theirs.c_str() > mine, c.expected < 0);  // the text on the left
    EXPECT_EQ(theirs.c_str() >= mine, c.expected <= 0);
  }
}

TYPED_TEST(StringTest, ComparisonEdges) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  Str null(static_cast<const TypeParam*>(nullptr));
  EXPECT_EQ(null.Compare(T("").c_str()), 0);
  EXPECT_TRUE(null == Str());
  Str abc(T("abc").c_str());
  EXPECT_EQ(abc.Compare(abc.GetText()), 0);
  // A null text orders before every string and is not read.
  EXPECT_EQ(abc.Compare(static_cast<const TypeParam*>(nullptr)), 1);
  EXPECT_EQ(Str().Compare(static_cast<const TypeParam*>(nullptr)), 1);
}

TEST(StringWTest, UnitsCompareAsUnsignedSixteenBitValues) {
  using T = Text<unsigned short>;
  wintext::StringW pair(T::Units({0xD83D, 0xDE00}).c_str());
  EXPECT_EQ(pair.Compare(T::Units({0xFFFD}).c_str()), -1);
  wintext::StringW high(T::Units({0xFFFF}).c_str());
  EXPECT_EQ(high.Compare(T::Units({0x0041}).c_str()), 1);
}

TEST(StringWTest, AcceptsChar16Text) {
  wintext::StringW s(u"h\u00e9llo");
  EXPECT_EQ(s.GetLength(), 5u);
  EXPECT_EQ(s.GetText()[1], 0xE9);
  EXPECT_TRUE(s == u"h\u00e9llo");
  EXPECT_EQ(s.Compare(u"h\u00e9llp"), -1);
  wintext::StringW joined = s + u"!";
  EXPECT_EQ(joined.GetLength(), 6u);
  EXPECT_EQ(joined.View(), std::u16string_view(u"h\u00e9llo!"));
}

TEST(StringTest, ViewsAndHashes) {
  wintext::String a("path"), b("path"), c("other");
  EXPECT_EQ(a.View(), std::string_view("path"));
  std::hash<wintext::String> hash;
  EXPECT_EQ(hash(a), hash(b));
  EXPECT_NE(hash(a), hash(c));
  std::unordered_set<wintext::String> set{a, b, c};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(set.count(wintext::String("other")), 1u);
}

}  // namespace

// A string value is one pointer: copies cost what copying a pointer costs.
static_assert(sizeof(wintext::String) == sizeof(void*), "String is one pointer");
static_assert(sizeof(wintext::StringW) == sizeof(void*), "StringW is one pointer");
