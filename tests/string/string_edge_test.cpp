// SPDX-License-Identifier: MIT
// Edges of values and sizes: every character value in texts and comparisons, NUL-adjacent and
// high values next to each other.
#include <gtest/gtest.h>
#include <wintext/caption.h>
#include <wintext/string.h>

#include <limits>
#include <vector>

#include "string/buffer.h"
#include "support/alloc.h"
#include "support/text.h"

namespace {

using wintext_test::AllocationCounter;
using wintext_test::Text;
using wintext_test::UnitsOf;

template <class Char>
class ValueEdges : public ::testing::Test {};
TYPED_TEST_SUITE(ValueEdges, wintext_test::Widths, wintext_test::WidthNames);

// Every nonzero value of the width, in a row: 01 to FF, or 0001 to FFFF.
template <class Char>
std::vector<unsigned> EveryValue() {
  std::vector<unsigned> all;
  const unsigned top = std::numeric_limits<typename std::make_unsigned<Char>::type>::max();
  for (unsigned v = 1; v <= top; ++v) all.push_back(v);
  return all;
}

template <class Char>
Text<Char> FromUnits(const std::vector<unsigned>& units) {
  Text<Char> t = Text<Char>::Repeat(1, units.size());
  for (size_t i = 0; i < units.size(); ++i) t.data()[i] = static_cast<Char>(units[i]);
  return t;
}

TYPED_TEST(ValueEdges, EveryValueIsKeptByEachMaker) {
  using Str = wintext::BasicString<TypeParam>;
  const std::vector<unsigned> all = EveryValue<TypeParam>();
  const Text<TypeParam> text = FromUnits<TypeParam>(all);
  AllocationCounter counter;
  {
    Str s(text.c_str());
    EXPECT_EQ(s.GetLength(), all.size());
    EXPECT_EQ(UnitsOf(s.GetText()), all);
    EXPECT_EQ(s.Compare(text.c_str()), 0);

    Str twice = s + s;
    std::vector<unsigned> both = all;
    both.insert(both.end(), all.begin(), all.end());
    EXPECT_EQ(UnitsOf(twice.GetText()), both);

    wintext::BasicWinCaption<TypeParam> caption(text.c_str(), text.c_str() + all.size() - 1);
    std::vector<unsigned> expected = all;
    expected.insert(expected.end(), {0x20, 0x2D, 0x20, all.back()});
    EXPECT_EQ(UnitsOf(caption.GetText()), expected);
    EXPECT_EQ(caption.GetLength(), expected.size());

    Str assigned;
    wintext::detail::StringAccess<TypeParam>::AssignText(assigned, s.GetText() + all.size() - 2);
    EXPECT_EQ(UnitsOf(assigned.GetText()),
              (std::vector<unsigned>{all[all.size() - 2], all.back()}));
  }
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

// Each value against its neighbours and against the values where a signed reading would turn
// the order round, after a common prefix of NUL-adjacent and high values.
TYPED_TEST(ValueEdges, ComparisonOrdersEveryValueUnsigned) {
  using Str = wintext::BasicString<TypeParam>;
  const unsigned top = std::numeric_limits<typename std::make_unsigned<TypeParam>::type>::max();
  const std::vector<unsigned> others = {1u,      0x7Fu,   0x80u,   0xFFu,   0x100u,  0x7FFFu,
                                        0x8000u, 0xD7FFu, 0xD800u, 0xDFFFu, 0xE000u, top};
  // Texts of the prefix 01, top, 01 and one more value.
  const TypeParam p0 = 1, p1 = static_cast<TypeParam>(top);
  int wrong = 0;
  for (unsigned u = 1; u <= top; ++u) {
    const TypeParam mine[] = {p0, p1, p0, static_cast<TypeParam>(u), 0};
    const Str s(mine);
    std::vector<unsigned> against = others;
    against.insert(against.end(), {u - 1, u, u + 1});
    for (unsigned v : against) {
      if (v == 0 || v > top) continue;
      const TypeParam theirs[] = {p0, p1, p0, static_cast<TypeParam>(v), 0};
      const int want = u < v ? -1 : (u > v ? 1 : 0);
      if (s.Compare(theirs) != want && ++wrong < 5)
        ADD_FAILURE() << std::hex << u << " against " << v;
    }
    // Against its own prefix: the terminator takes part.
    const TypeParam shorter[] = {p0, p1, p0, 0};
    if (s.Compare(shorter) != 1 && ++wrong < 5)
      ADD_FAILURE() << std::hex << u << " against the shorter text";
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
