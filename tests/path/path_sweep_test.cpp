// SPDX-License-Identifier: MIT
// The allocation failure sweep over the operations of paths: joins, assignments, the path info and
// each cached piece, both cases of Truncate, and the Windows names that make a path or a string.
#include <gtest/gtest.h>
#include <wintext/path.h>

#include <vector>

#include "path/access.h"
#include "path/path_support.h"
#include "string/buffer.h"
#include "support/sweep.h"
#include "support/text.h"

namespace {

using wintext_test::PathInfoOf;
using wintext_test::SweepAllocations;
using wintext_test::SweepRound;
using wintext_test::Text;
using wintext_test::UnitsOf;

// A path as its holders see it: its buffer and that buffer's count, its text, its path info and
// the path info's count.
template <class Char>
struct PathState {
  explicit PathState(const wintext::BasicPath<Char>& p)
      : data(p.GetData()),
        refCount(p.GetData()->RefCount),
        units(UnitsOf(p.GetText())),
        pathInfo(PathInfoOf(p)),
        pathInfoCount(PathInfoOf(p) != nullptr ? PathInfoOf(p)->RefCount : 0) {}
  bool operator==(const PathState& o) const {
    return data == o.data && refCount == o.refCount && units == o.units && pathInfo == o.pathInfo &&
           pathInfoCount == o.pathInfoCount;
  }
  const void* data;
  int32_t refCount;
  std::vector<unsigned> units;
  const void* pathInfo;
  int32_t pathInfoCount;
};

template <class Char>
void ExpectNullPath(const wintext::BasicPath<Char>& p) {
  EXPECT_EQ(p.GetData(), wintext::detail::StringAccess<Char>::Null());
  EXPECT_EQ(PathInfoOf(p), nullptr);
}

template <class Char>
class PathSweep : public ::testing::Test {};
TYPED_TEST_SUITE(PathSweep, wintext_test::Widths, wintext_test::WidthNames);

TYPED_TEST(PathSweep, Joins) {
  using Path = wintext::BasicPath<TypeParam>;
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  // An analysed base and a plain one, each form of the relative part, and the empty base whose
  // text form copies the relative text.
  for (int variant = 0; variant < 5; ++variant) {
    SCOPED_TRACE(variant);
    SweepAllocations([variant](SweepRound& round) {
      Path base(T(variant == 4 ? "" : "C:\\dir\\").c_str());
      if (variant % 2 == 1) base.GetPathFirst();
      const Str relative(T("file.txt").c_str());
      const T relativeText("file.txt");
      const bool stringForm = variant == 2 || variant == 3;
      const T expected(variant == 4 ? "file.txt" : "C:\\dir\\file.txt");
      const PathState<TypeParam> before(base);
      round.Arm();
      {
        const Path joined = stringForm ? base / relative : base / relativeText.c_str();
        if (round.Disarm()) {
          ExpectNullPath(joined);
        } else {
          EXPECT_EQ(UnitsOf(joined.GetText()), UnitsOf(expected));
          EXPECT_EQ(PathInfoOf(joined), nullptr);
        }
      }
      EXPECT_TRUE(PathState<TypeParam>(base) == before) << "the base changed";
      EXPECT_EQ(relative.GetData()->RefCount, 1);
      EXPECT_EQ(UnitsOf(relative.GetText()), UnitsOf(relativeText));
      const Path again = stringForm ? base / relative : base / relativeText.c_str();
      EXPECT_EQ(UnitsOf(again.GetText()), UnitsOf(expected));
    });
  }
}

TYPED_TEST(PathSweep, AssignmentFromATextDropsThePathInfo) {
  using Path = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  for (bool own : {false, true}) {
    SCOPED_TRACE(own ? "own text" : "separate text");
    SweepAllocations([own](SweepRound& round) {
      Path path(T("C:\\old\\name").c_str());
      path.GetPathHead();  // analysed, with a cached head
      const T fresh("D:\\new");
      const T expected(own ? "old\\name" : "D:\\new");
      round.Arm();
      path = own ? path.GetText() + 3 : fresh.c_str();
      if (round.Disarm())
        ExpectNullPath(path);
      else
        EXPECT_EQ(UnitsOf(path.GetText()), UnitsOf(expected));
      EXPECT_EQ(PathInfoOf(path), nullptr);
      path = expected.c_str();
      EXPECT_EQ(UnitsOf(path.GetText()), UnitsOf(expected));
      ASSERT_NE(path.GetPathEnd(), nullptr);
    });
  }
}

// Each accessor on a fresh path: the path info and the piece it asks for are the allocations that
// fail in turn. The failure value comes back, the text is untouched, and the next call answers.
TYPED_TEST(PathSweep, PathInfoAndEachPiece) {
  using Path = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  const T text("\\\\server\\share\\C:\\dir\\file.txt");
  struct Accessor {
    const char* name;
    const char* answer;         // the text of the answer; null for GetDrive
    unsigned long allocations;  // the path info, and the piece copies it needs
    const void* (*call)(const Path&);
    const TypeParam* (*textOf)(const void*);
  };
  typedef const TypeParam* TextPtr;
  const Accessor accessors[] = {
      {"GetDrive", nullptr, 1,
       [](const Path& p) -> const void* { return p.GetDrive() == 'C' ? &p : nullptr; }, nullptr},
      {"GetPathUnc", "\\\\server\\share\\", 2,
       [](const Path& p) -> const void* { return p.GetPathUnc(); },
       [](const void* s) -> TextPtr {
         return static_cast<const wintext::BasicString<TypeParam>*>(s)->GetText();
       }},
      {"GetPathFirstEle", "dir", 2,
       [](const Path& p) -> const void* { return p.GetPathFirstEle(); },
       [](const void* s) -> TextPtr {
         return static_cast<const wintext::BasicString<TypeParam>*>(s)->GetText();
       }},
      {"GetPathFirst", "dir", 2, [](const Path& p) -> const void* { return p.GetPathFirst(); },
       [](const void* s) -> TextPtr { return static_cast<TextPtr>(s); }},
      {"GetPathRest", "file.txt", 1, [](const Path& p) -> const void* { return p.GetPathRest(); },
       [](const void* s) -> TextPtr { return static_cast<TextPtr>(s); }},
      {"GetPathPath", "\\\\server\\share\\C:\\dir", 2,
       [](const Path& p) -> const void* { return p.GetPathPath(); },
       [](const void* s) -> TextPtr { return static_cast<const Path*>(s)->GetText(); }},
      {"GetPathHead", "\\\\server\\share\\C:\\dir", 2,
       [](const Path& p) -> const void* { return p.GetPathHead(); },
       [](const void* s) -> TextPtr { return static_cast<TextPtr>(s); }},
      {"GetPathEnd", "file.txt", 1, [](const Path& p) -> const void* { return p.GetPathEnd(); },
       [](const void* s) -> TextPtr { return static_cast<TextPtr>(s); }},
      // The head's own analysis, kept in the outer path info.
      {"GetPathPath()->GetPathFirst", "dir", 4,
       [](const Path& p) -> const void* {
         const Path* head = p.GetPathPath();
         return head != nullptr ? head->GetPathFirst() : nullptr;
       },
       [](const void* s) -> TextPtr { return static_cast<TextPtr>(s); }},
  };
  for (const Accessor& a : accessors) {
    SCOPED_TRACE(a.name);
    const unsigned long made = SweepAllocations([&](SweepRound& round) {
      const Path path(text.c_str());
      const PathState<TypeParam> before(path);
      round.Arm();
      const void* got = a.call(path);
      const bool failed = round.Disarm();
      if (failed) {
        EXPECT_EQ(got, nullptr);
      }
      EXPECT_EQ(path.GetData(), before.data);
      EXPECT_EQ(UnitsOf(path.GetText()), UnitsOf(text));
      const void* again = a.call(path);
      ASSERT_NE(again, nullptr);
      if (!failed) {
        EXPECT_EQ(got, again);
      }
      if (a.textOf != nullptr) {
        EXPECT_EQ(UnitsOf(a.textOf(again)), UnitsOf(T(a.answer)));
      }
      // Cached: asked once more, the same answer without another allocation.
      wintext_test::AllocationCounter counter;
      EXPECT_EQ(a.call(path), again);
      EXPECT_EQ(counter.Requests(), 0u);
    });
    EXPECT_EQ(made, a.allocations);
  }
}

TYPED_TEST(PathSweep, TruncateBothCases) {
  using Path = wintext::BasicPath<TypeParam>;
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  const struct {
    unsigned limit;
    const char* expected;
  } cases[] = {{30, "C:\\dir1\\dir2\\file.txt"}, {20, "C:\\...\\dir2\\file.txt"}};
  for (const auto& c : cases) {
    for (bool analysed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "limit " << c.limit << (analysed ? ", analysed" : ""));
      SweepAllocations([&](SweepRound& round) {
        const Path path(T("C:\\dir1\\dir2\\file.txt").c_str());
        if (analysed) path.GetPathHead();
        const PathState<TypeParam> before(path);
        round.Arm();
        {
          const Str s = path.Truncate(c.limit);
          if (round.Disarm()) {
            EXPECT_EQ(s.GetData(), wintext::detail::StringAccess<TypeParam>::Null());
          } else {
            EXPECT_EQ(UnitsOf(s.GetText()), UnitsOf(T(c.expected)));
          }
        }
        EXPECT_TRUE(PathState<TypeParam>(path) == before) << "the path changed";
        EXPECT_EQ(UnitsOf(path.Truncate(c.limit).GetText()), UnitsOf(T(c.expected)));
      });
    }
  }
}

TYPED_TEST(PathSweep, WindowsNames) {
  using Path = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  // JoinWithin, CommonPathWith (a result with elements, and the empty one, whose buffer goes
  // at once) and ToValidFileName:
  // each gives the null value when its one buffer cannot be made, and leaves its inputs alone.
  for (int variant = 0; variant < 4; ++variant) {
    SCOPED_TRACE(variant);
    SweepAllocations([variant](SweepRound& round) {
      const Path base(T("C:\\up").c_str());
      const Path other(T("c:\\UP\\b").c_str());
      const Path left(T("a").c_str());
      const Path right(T("b").c_str());
      const T part("a/./b");
      const PathState<TypeParam> before(base);
      const char* expected[] = {"C:\\up\\a\\b", "C:\\up", "", "CON_.txt"};
      const auto run = [&]() -> std::vector<unsigned> {
        Path result;
        if (variant == 0) result = base.JoinWithin(part.c_str());
        if (variant == 1) result = base.CommonPathWith(other);
        if (variant == 2) result = left.CommonPathWith(right);
        if (variant == 3) result = Path(Path::ToValidFileName(T("CON.txt").c_str()));
        if (result.IsNull()) return {0};
        return UnitsOf(result.GetText());
      };
      round.Arm();
      const std::vector<unsigned> got = run();
      if (round.Disarm()) {
        EXPECT_EQ(got, std::vector<unsigned>{0});
      } else {
        EXPECT_EQ(got, UnitsOf(T(expected[variant])));
      }
      EXPECT_TRUE(PathState<TypeParam>(base) == before) << "the base changed";
      EXPECT_EQ(run(), UnitsOf(T(expected[variant])));
    });
  }
}

}  // namespace
