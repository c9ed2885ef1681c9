// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "support/guarded.h"

namespace {

TEST(GuardedTest, HoldsItsElementsRightBeforeTheGuardPage) {
  wintext_test::Guarded<char> g{'a', 'b', 0};
  EXPECT_EQ(g.size(), 3u);
  EXPECT_STREQ(g.data(), "ab");
  EXPECT_DEATH_IF_SUPPORTED(
      {
        volatile char c = g.data()[3];
        (void)c;
      },
      "");
}

// Placed at the start, the elements follow the guard page: the element before the first faults,
// and the last page of the buffer is followed by one too.
TEST(GuardedTest, HoldsItsElementsRightAfterTheGuardPageWhenPlacedAtTheStart) {
  using wintext_test::GuardAt;
  for (size_t count : {size_t{1}, size_t{3}, size_t{5000}}) {
    wintext_test::Guarded<unsigned short> g(count, wintext_test::GuardAt::kStart);
    EXPECT_EQ(g.size(), count);
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(g[i], 0xCCCC) << i;
    g[0] = 1;
    g[count - 1] = 2;
    const std::vector<unsigned short> copy =
        wintext_test::Guarded<unsigned short>::Copy(g.Contents(), GuardAt::kStart).Contents();
    EXPECT_EQ(copy, g.Contents());
  }
  wintext_test::Guarded<char> g(3, wintext_test::GuardAt::kStart);
  EXPECT_DEATH_IF_SUPPORTED(
      {
        volatile char c = g.data()[-1];
        (void)c;
      },
      "");
}

}  // namespace
