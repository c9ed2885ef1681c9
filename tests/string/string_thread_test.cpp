// SPDX-License-Identifier: MIT
// Threads using values of their own at the same time, while all of them share the static
// buffers. Meant for the ThreadSanitizer build, where a write to shared state is reported; the
// results are checked in every build.
#include "support/thread.h"

#include <gtest/gtest.h>
#include <wintext/caption.h>
#include <wintext/string.h>

#include <atomic>
#include <vector>

#include "string/buffer.h"
#include "support/text.h"
#include "support/together.h"

namespace {

using wintext_test::RunTogether;
using wintext_test::Text;
using wintext_test::UnitsOf;

template <class Char>
class ThreadTest : public ::testing::Test {};
TYPED_TEST_SUITE(ThreadTest, wintext_test::Widths, wintext_test::WidthNames);

TYPED_TEST(ThreadTest, DistinctStringsOnManyThreads) {
  using Str = wintext::BasicString<TypeParam>;
  using Access = wintext::detail::StringAccess<TypeParam>;
  const int faults = RunTogether([](int t) {
    bool ok = true;
    const Text<TypeParam> name(t % 2 == 0 ? "even" : "odd");
    for (int round = 0; round < 200; ++round) {
      Str empty, alsoEmpty = empty;  // the static buffers, shared by every thread
      Str null(static_cast<const TypeParam*>(nullptr));
      Str fromNull = null + name.c_str();
      Str s(name.c_str());
      Str joined = s + s.GetText();
      Str copy = joined;
      copy = s;
      wintext::BasicWinCaption<TypeParam> caption(name.c_str(), joined.GetText());
      Access::AssignText(s, caption.GetText());
      ok = ok && fromNull.IsNull() && alsoEmpty.IsEmpty() && !alsoEmpty.IsNull() &&
           joined.GetLength() == 2 * name.size() && copy.GetData()->RefCount == 1 &&
           s.GetLength() == 3 * name.size() + 3 && s.Compare(caption) == 0 &&
           UnitsOf(copy.GetText()) == UnitsOf(name);
    }
    return ok;
  });
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(Access::Empty()->RefCount, 1);
  EXPECT_EQ(Access::Null()->RefCount, 0);
}

}  // namespace
