// SPDX-License-Identifier: MIT
// Threads using values of their own at the same time, while all of them share the static
// buffers, and strings and paths handed to other threads as copies with buffers of their own
// while the original stays in use. Meant for the ThreadSanitizer build, where a write to shared
// state is reported; the results are checked in every build.
#include "support/thread.h"

#include <gtest/gtest.h>
#include <wintext/caption.h>
#include <wintext/path.h>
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

template <class Char>
class ThreadHandOffTest : public ::testing::Test {};
TYPED_TEST_SUITE(ThreadHandOffTest, wintext_test::Widths, wintext_test::WidthNames);

// The documented way to give a value to another thread while keeping it: a copy made from its
// text, with a buffer of its own. Thread 0 keeps using (and analysing) the originals while every
// other thread works on its copies.
TYPED_TEST(ThreadHandOffTest, CopiesWithBuffersOfTheirOwn) {
  using Str = wintext::BasicString<TypeParam>;
  using Path = wintext::BasicPath<TypeParam>;
  const Text<TypeParam> text("C:\\dir1\\dir2\\file.txt"), name("name"), last("file.txt");
  std::vector<Str> strings(1, Str(text.c_str()));  // [0]: the originals
  std::vector<Path> paths(1, Path(text.c_str()));
  for (int t = 1; t < wintext_test::kThreads; ++t) {
    strings.emplace_back(strings[0].GetText());
    paths.emplace_back(paths[0].GetText());
  }
  const int faults = RunTogether([&](int t) {
    bool ok = true;
    for (int round = 0; round < 100; ++round) {
      const Str copy = strings[t];  // shares the thread's own buffer only
      const wintext::BasicWinCaption<TypeParam> caption(copy.GetText(), name.c_str());
      const Path joined = paths[t] / name.c_str();
      ok = ok && copy.GetData()->RefCount == 2 &&
           caption.GetLength() == text.size() + 3 + name.size() &&
           UnitsOf(paths[t].GetPathEnd()) == UnitsOf(last) &&
           UnitsOf(joined.GetPathEnd()) == UnitsOf(name) && paths[t].Truncate(12).GetLength() <= 12;
    }
    return ok;
  });
  EXPECT_EQ(faults, 0);
  for (int t = 0; t < wintext_test::kThreads; ++t) {
    EXPECT_EQ(strings[t].GetData()->RefCount, 1) << t;
    if (t > 0) {
      EXPECT_NE(strings[t].GetData(), strings[0].GetData()) << t;
    }
  }
}

}  // namespace
