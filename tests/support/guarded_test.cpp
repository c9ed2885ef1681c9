// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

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

}  // namespace
