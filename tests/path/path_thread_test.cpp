// SPDX-License-Identifier: MIT
// Threads analysing, copying, joining and shortening paths of their own at the same time.
#include <gtest/gtest.h>
#include <wintext/path.h>

#include "support/text.h"
#include "support/together.h"

namespace {

using wintext_test::RunTogether;
using wintext_test::Text;
using wintext_test::UnitsOf;

template <class Char>
class PathThreadTest : public ::testing::Test {};
TYPED_TEST_SUITE(PathThreadTest, wintext_test::Widths, wintext_test::WidthNames);

TYPED_TEST(PathThreadTest, DistinctPathsOnManyThreads) {
  using Path = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  const int faults = RunTogether([](int t) {
    const T base(t % 2 == 0 ? "C:\\dir1\\dir2" : "\\\\server\\share\\dir");
    const T name("file.txt");
    bool ok = true;
    for (int round = 0; round < 100; ++round) {
      const Path path(base.c_str());
      const Path early = path;  // copied before the analysis: a path info of its own later
      const Path joined = path / name.c_str();
      ok = ok && joined.GetPathEnd() != nullptr && UnitsOf(joined.GetPathEnd()) == UnitsOf(name);
      const Path copy = joined;  // copied after the analysis: shares the path info
      ok = ok && copy.GetPathFirst() == joined.GetPathFirst();
      const Path* head = joined.GetPathPath();
      ok = ok && head != nullptr && UnitsOf(head->GetText()) == UnitsOf(base);
      ok = ok && early.GetPathFirst() != nullptr && path.GetPathFirst() != early.GetPathFirst();
      ok = ok && joined.Truncate(12).GetLength() <= 12 && !joined.Truncate(100).IsNull();
      Path assigned = copy;
      assigned = *copy.GetPathPath();
      ok = ok && assigned.GetLength() == base.size();
    }
    return ok;
  });
  EXPECT_EQ(faults, 0);
}

}  // namespace
