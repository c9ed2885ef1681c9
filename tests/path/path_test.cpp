// SPDX-License-Identifier: MIT
// Path values: layout, joining, copying, assignment and the release of path infos.
#include <gtest/gtest.h>
#include <wintext/path.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "path/path_support.h"
#include "support/guarded.h"

namespace {

using wintext_test::AllocationCounter;
using wintext_test::EmptyBuffer;
using wintext_test::ExpectHolds;
using wintext_test::ExpectText;
using wintext_test::FailAllocation;
using wintext_test::Guarded;
using wintext_test::LengthLimit;
using wintext_test::MakePath;
using wintext_test::NullBuffer;
using wintext_test::PathInfoOf;
using wintext_test::Text;
using wintext_test::UnitsOf;

// A path is a text pointer and a path info pointer, and never a String that could be reassigned
// behind its path info's back.
static_assert(sizeof(wintext::Path) == 2 * sizeof(void*), "Path is two pointers");
static_assert(sizeof(wintext::PathW) == 2 * sizeof(void*), "PathW is two pointers");
static_assert(!std::is_convertible<wintext::Path&, wintext::String&>::value,
              "no mutable String view of a path");
static_assert(!std::is_convertible<wintext::PathW&, wintext::StringW&>::value,
              "no mutable String view of a path");
static_assert(std::is_nothrow_move_constructible<wintext::Path>::value, "noexcept move");
static_assert(std::is_nothrow_move_assignable<wintext::PathW>::value, "noexcept move");

template <class Char>
class PathTest : public ::testing::Test {};
TYPED_TEST_SUITE(PathTest, wintext_test::Widths, wintext_test::WidthNames);

// Where the result of a join keeps its text.
enum class Holds {
  kOwn,       // a new buffer of its own
  kBase,      // the base's buffer and path info
  kRelative,  // the relative part's: the String form shares it, the text form copies it
  kEmpty,     // the empty string's static buffer
};

struct JoinCase {
  const char* base;
  const char* relative;
  const char* result;
  Holds holds;
};

const JoinCase kJoinCases[] = {
    {R"(C:\dir)", "file", R"(C:\dir\file)", Holds::kOwn},
    {R"(C:\dir\)", "file", R"(C:\dir\file)", Holds::kOwn},
    {R"(C:\dir\\)", "file", R"(C:\dir\\file)", Holds::kOwn},
    {R"(C:\)", "x", R"(C:\x)", Holds::kOwn},
    {"C:", "x", R"(C:\x)", Holds::kOwn},
    {R"(\)", "x", R"(\x)", Holds::kOwn},
    {"a", R"(b\c)", R"(a\b\c)", Holds::kOwn},
    {R"(C:\dir)", R"(D:\x)", R"(C:\dir\D:\x)", Holds::kOwn},
    {"", "x", "x", Holds::kRelative},
    {"", "", "", Holds::kEmpty},
    {R"(C:\dir)", "", R"(C:\dir)", Holds::kBase},
    {R"(C:\dir)", R"(\x)", "", Holds::kEmpty},
    {"", R"(\x)", "", Holds::kEmpty},
};

// Runs one join case in both forms, from an unanalysed and from an analysed base.
template <class Char>
void CheckJoin(const JoinCase& c, bool analysed, bool stringForm) {
  using P = wintext::BasicPath<Char>;
  using Str = wintext::BasicString<Char>;
  using T = Text<Char>;
  SCOPED_TRACE(testing::Message() << "«" << c.base << "» / «" << c.relative << "»"
                                  << (stringForm ? " as a String" : " as a text")
                                  << (analysed ? ", analysed base" : ""));
  AllocationCounter leaks;
  {
    const P base = MakePath(T(c.base));
    if (analysed) {
      ASSERT_NE(base.GetPathRest(), nullptr);
    }
    const int32_t baseCount = base.GetData()->RefCount;
    const Str relative(T(c.relative).c_str());
    const std::vector<unsigned> relativeUnits = UnitsOf(T(c.relative));
    // The text form reads its relative part from a buffer that ends at its terminator.
    Guarded<Char> guarded = Guarded<Char>::Copy(
        std::vector<Char>(relative.GetText(), relative.GetText() + relative.GetLength() + 1));

    AllocationCounter counter;
    const P result = stringForm ? base / relative : base / static_cast<const Char*>(guarded.data());
    ExpectHolds(result, T(c.result));
    switch (c.holds) {
      case Holds::kOwn:
        EXPECT_EQ(counter.Requests(), 1u);
        EXPECT_EQ(result.GetData()->RefCount, 1);
        EXPECT_EQ(PathInfoOf(result), nullptr);
        break;
      case Holds::kBase:
        EXPECT_EQ(counter.Requests(), 0u);
        EXPECT_EQ(result.GetData(), base.GetData());
        EXPECT_EQ(base.GetData()->RefCount, baseCount + 1);
        EXPECT_EQ(PathInfoOf(result), PathInfoOf(base));
        if (analysed) {
          EXPECT_EQ(PathInfoOf(base)->RefCount, 2);
        }
        break;
      case Holds::kRelative:
        EXPECT_EQ(counter.Requests(), stringForm ? 0u : 1u);
        if (stringForm) {
          EXPECT_EQ(result.GetData(), relative.GetData());
        }
        EXPECT_NE(result.GetData(), base.GetData());
        EXPECT_EQ(PathInfoOf(result), nullptr);
        break;
      case Holds::kEmpty:
        EXPECT_EQ(counter.Requests(), 0u);
        EXPECT_EQ(result.GetData(), EmptyBuffer<Char>());
        EXPECT_EQ(PathInfoOf(result), nullptr);
        break;
    }
    // The inputs are untouched.
    ExpectHolds(base, T(c.base));
    EXPECT_EQ(UnitsOf(relative.GetText()), relativeUnits);
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

TYPED_TEST(PathTest, JoiningTable) {
  for (const JoinCase& c : kJoinCases)
    for (bool analysed : {false, true})
      for (bool stringForm : {false, true}) CheckJoin<TypeParam>(c, analysed, stringForm);
}

TYPED_TEST(PathTest, JoiningWithAnEmptyPartAnswersWithTheBasesPieces) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  const P base = MakePath(T(R"(\\server\share\dir\file)"));
  const TypeParam* first = base.GetPathFirst();
  const P* head = base.GetPathPath();
  const wintext::BasicString<TypeParam>* unc = base.GetPathUnc();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(head, nullptr);
  ASSERT_NE(unc, nullptr);

  AllocationCounter counter;
  const P joined = base / T("").c_str();
  EXPECT_EQ(joined.GetPathFirst(), first);
  EXPECT_EQ(joined.GetPathPath(), head);
  EXPECT_EQ(joined.GetPathUnc(), unc);
  EXPECT_EQ(joined.GetPathRest(), base.GetPathRest());
  EXPECT_EQ(joined.GetPathEnd(), base.GetPathEnd());
  EXPECT_EQ(counter.Requests(), 0u);
}

TYPED_TEST(PathTest, NullInputsOfAJoin) {
  using P = wintext::BasicPath<TypeParam>;
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  const TypeParam* const none = nullptr;
  const P base = MakePath(T(R"(C:\dir)"));
  const P nullBase(none);
  ASSERT_TRUE(nullBase.IsNull());

  // A null relative text is never read and gives the null path, whatever the base.
  for (const P* b : {&base, &nullBase}) {
    const P joined = *b / none;
    EXPECT_EQ(joined.GetData(), NullBuffer<TypeParam>());
    EXPECT_EQ(PathInfoOf(joined), nullptr);
  }

  // A null base joins as an empty one.
  const P fromText = nullBase / T("x").c_str();
  ExpectHolds(fromText, T("x"));
  const Str x(T("x").c_str());
  const P fromString = nullBase / x;
  EXPECT_EQ(fromString.GetData(), x.GetData());
  EXPECT_EQ((nullBase / T("").c_str()).GetData(), EmptyBuffer<TypeParam>());

  // A null string as the relative part has length 0: joined onto a base it gives a copy of the
  // base (its buffer and its path info), as an empty part does; onto an empty or a null base it
  // is taken as the result itself, which is then the null path.
  const Str nullString(none);
  ASSERT_TRUE(nullString.IsNull());
  const P analysed = MakePath(T(R"(C:\dir\file)"));
  ASSERT_NE(analysed.GetPathRest(), nullptr);
  AllocationCounter counter;
  const P copy = analysed / nullString;
  EXPECT_EQ(copy.GetData(), analysed.GetData());
  EXPECT_EQ(PathInfoOf(copy), PathInfoOf(analysed));
  EXPECT_EQ(counter.Requests(), 0u);
  for (const P& emptyBase : {nullBase, P()}) {
    const P joined = emptyBase / nullString;
    EXPECT_EQ(joined.GetData(), NullBuffer<TypeParam>());
    EXPECT_EQ(PathInfoOf(joined), nullptr);
  }
}

TYPED_TEST(PathTest, AFailedJoinGivesTheNullPathAndTheNextOneSucceeds) {
  using P = wintext::BasicPath<TypeParam>;
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter leaks;
  {
    const P base = MakePath(T(R"(C:\dir)"));
    ASSERT_NE(base.GetPathRest(), nullptr);
    const Str file(T("file").c_str());
    for (bool stringForm : {false, true}) {
      {
        FailAllocation fail;
        const P failed = stringForm ? base / file : base / file.GetText();
        EXPECT_EQ(failed.GetData(), NullBuffer<TypeParam>());
        EXPECT_TRUE(failed.IsNull());
        EXPECT_EQ(PathInfoOf(failed), nullptr);
      }
      const P joined = stringForm ? base / file : base / file.GetText();
      ExpectHolds(joined, T(R"(C:\dir\file)"));
    }
    {
      // A joined length beyond the largest Length is refused before anything is allocated.
      LengthLimit limit(10);  // «C:\dir\file» has 11 characters
      AllocationCounter none;
      EXPECT_EQ((base / file).GetData(), NullBuffer<TypeParam>());
      EXPECT_EQ((base / file.GetText()).GetData(), NullBuffer<TypeParam>());
      EXPECT_EQ(none.Requests(), 0u);
    }
    EXPECT_EQ(base.GetData()->RefCount, 1);
    EXPECT_EQ(PathInfoOf(base)->RefCount, 1);
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

TYPED_TEST(PathTest, ConstructionAndCopiesShareBuffersAndPathInfos) {
  using P = wintext::BasicPath<TypeParam>;
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter leaks;
  {
    const P empty;
    EXPECT_EQ(empty.GetData(), EmptyBuffer<TypeParam>());
    EXPECT_EQ(PathInfoOf(empty), nullptr);
    EXPECT_EQ(P(static_cast<const TypeParam*>(nullptr)).GetData(), NullBuffer<TypeParam>());

    const Str text(T(R"(C:\a\b)").c_str());
    const P p(text);
    EXPECT_EQ(p.GetData(), text.GetData());
    EXPECT_EQ(text.GetData()->RefCount, 2);

    const P before(p);  // copied while unanalysed
    EXPECT_EQ(before.GetData(), p.GetData());
    EXPECT_EQ(PathInfoOf(before), nullptr);
    ASSERT_NE(p.GetPathRest(), nullptr);
    EXPECT_EQ(PathInfoOf(before), nullptr);  // analysing p leaves the earlier copy alone

    P after(p);
    EXPECT_EQ(PathInfoOf(after), PathInfoOf(p));
    EXPECT_EQ(PathInfoOf(p)->RefCount, 2);

    P moved(std::move(after));
    EXPECT_EQ(PathInfoOf(moved), PathInfoOf(p));
    EXPECT_EQ(PathInfoOf(p)->RefCount, 2);
    EXPECT_EQ(after.GetData(), EmptyBuffer<TypeParam>());
    EXPECT_EQ(PathInfoOf(after), nullptr);
    moved = P();
    EXPECT_EQ(PathInfoOf(p)->RefCount, 1);
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

TYPED_TEST(PathTest, AssigningAPathToItselfChangesNoCount) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  P p = MakePath(T(R"(C:\a\b)"));
  ASSERT_NE(p.GetPathHead(), nullptr);
  const auto* pathInfo = PathInfoOf(p);
  AllocationCounter counter;
  p = *&p;
  EXPECT_EQ(PathInfoOf(p), pathInfo);
  EXPECT_EQ(pathInfo->RefCount, 1);
  EXPECT_EQ(p.GetData()->RefCount, 1);
  EXPECT_EQ(counter.Requests(), 0u);
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

TYPED_TEST(PathTest, AssigningTheHeadOfItsOwnPathInfo) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  for (bool headAnalysed : {false, true}) {
    SCOPED_TRACE(headAnalysed ? "the head has a pathInfo" : "the head has none");
    AllocationCounter leaks;
    {
      P p = MakePath(T(R"(C:\a\b)"));
      const P* head = p.GetPathPath();
      ASSERT_NE(head, nullptr);
      if (headAnalysed) {
        ASSERT_NE(head->GetPathRest(), nullptr);
      }
      const auto* headInfo = PathInfoOf(*head);
      const auto* headText = head->GetData();
      // Blocks now: p's text and path info, the head's text and (maybe) its path info.
      const long blocks = leaks.LiveBlocks();

      p = *head;  // destroys the very path it reads from, once it holds its pointers
      ExpectHolds(p, T(R"(C:\a)"));
      EXPECT_EQ(p.GetData(), headText);
      EXPECT_EQ(p.GetData()->RefCount, 1);
      EXPECT_EQ(PathInfoOf(p), headInfo);
      if (headInfo != nullptr) {
        EXPECT_EQ(headInfo->RefCount, 1);
      }
      EXPECT_EQ(leaks.LiveBlocks(), blocks - 2);  // the old text and the old path info
      ExpectText(p.GetPathEnd(), "a");
    }
    EXPECT_EQ(leaks.LiveBlocks(), 0);
  }
}

TYPED_TEST(PathTest, AssigningStringsAndTextsFromItsOwnPathInfo) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter leaks;
  {
    P p = MakePath(T(R"(\\srv\share\dir\file)"));
    const auto* first = p.GetPathFirstEle();
    ASSERT_NE(first, nullptr);
    const auto* firstBuffer = first->GetData();
    p = *first;  // shares the piece's buffer, which outlives the path info it came from
    EXPECT_EQ(p.GetData(), firstBuffer);
    EXPECT_EQ(firstBuffer->RefCount, 1);
    EXPECT_EQ(PathInfoOf(p), nullptr);
    ExpectHolds(p, T("dir"));

    p = T(R"(\\srv\share\dir\file)").c_str();
    const auto* unc = p.GetPathUnc();
    ASSERT_NE(unc, nullptr);
    p = *unc;
    ExpectHolds(p, T(R"(\\srv\share\)"));
    EXPECT_EQ(PathInfoOf(p), nullptr);

    // Texts inside the path info and inside the path's own buffer are copied before either goes.
    p = T(R"(C:\dir\file)").c_str();
    p = p.GetPathHead();
    ExpectHolds(p, T(R"(C:\dir)"));
    EXPECT_EQ(PathInfoOf(p), nullptr);
    ASSERT_NE(p.GetPathEnd(), nullptr);
    p = p.GetPathEnd();
    ExpectHolds(p, T("dir"));
    EXPECT_EQ(PathInfoOf(p), nullptr);
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

TYPED_TEST(PathTest, AssigningAStringOrATextDropsThePathInfoAndAnalysesAfresh) {
  using P = wintext::BasicPath<TypeParam>;
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter leaks;
  {
    P p = MakePath(T(R"(C:\old\x)"));
    ExpectText(p.GetPathFirst(), "old");
    const long analysed = leaks.LiveBlocks();  // text, path info, first element

    const Str other(T(R"(D:\new\y)").c_str());
    p = other;
    EXPECT_EQ(PathInfoOf(p), nullptr);
    EXPECT_EQ(p.GetData(), other.GetData());
    EXPECT_EQ(leaks.LiveBlocks(), analysed - 2);  // old text and path info; other's buffer came
    ExpectText(p.GetPathFirst(), "new");
    EXPECT_EQ(p.GetDrive(), TypeParam('D'));

    p = T(R"(\rel)").c_str();
    EXPECT_EQ(PathInfoOf(p), nullptr);
    ExpectText(p.GetPathFirst(), "rel");
    EXPECT_EQ(p.GetDrive(), TypeParam(0));

    // A path info still shared by another path survives the assignment.
    const P keeper(p);
    p = T("z").c_str();
    ExpectText(keeper.GetPathFirst(), "rel");
    EXPECT_EQ(PathInfoOf(keeper)->RefCount, 1);

    p = static_cast<const TypeParam*>(nullptr);
    EXPECT_EQ(p.GetData(), NullBuffer<TypeParam>());
    EXPECT_EQ(PathInfoOf(p), nullptr);
    p = T("").c_str();
    EXPECT_EQ(p.GetData(), EmptyBuffer<TypeParam>());
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

// Assignment of a string or a text to a path in each of its states: never analysed, analysed
// with the path info its own, analysed with the path info shared by another path.
enum class Before { kNeverAnalysed, kAnalysed, kSharedPathInfo };
enum class From { kString, kText, kNullText, kEmptyText };

struct AssignCase {
  Before before;
  From from;
  const char* result;  // null: the null path
  char drive;          // of the new text, when analysed afresh
  const char* first;
};

const AssignCase kAssignCases[] = {
    {Before::kNeverAnalysed, From::kString, R"(D:\new\y)", 'D', "new"},
    {Before::kNeverAnalysed, From::kText, R"(D:\new\y)", 'D', "new"},
    {Before::kNeverAnalysed, From::kNullText, nullptr, 0, ""},
    {Before::kNeverAnalysed, From::kEmptyText, "", 0, ""},
    {Before::kAnalysed, From::kString, R"(D:\new\y)", 'D', "new"},
    {Before::kAnalysed, From::kText, R"(D:\new\y)", 'D', "new"},
    {Before::kAnalysed, From::kNullText, nullptr, 0, ""},
    {Before::kAnalysed, From::kEmptyText, "", 0, ""},
    {Before::kSharedPathInfo, From::kString, R"(D:\new\y)", 'D', "new"},
    {Before::kSharedPathInfo, From::kText, R"(D:\new\y)", 'D', "new"},
};

TYPED_TEST(PathTest, AssignmentOfAStringOrATextInEveryState) {
  using P = wintext::BasicPath<TypeParam>;
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  for (const AssignCase& c : kAssignCases) {
    SCOPED_TRACE(testing::Message() << "state " << int(c.before) << ", from " << int(c.from));
    AllocationCounter leaks;
    {
      const T newText(R"(D:\new\y)");
      const Str source(newText.c_str());
      P p = MakePath(T(R"(C:\old\x)"));
      const auto* oldBuffer = p.GetData();
      P keeper;
      if (c.before != Before::kNeverAnalysed) ExpectText(p.GetPathFirst(), "old");
      if (c.before == Before::kSharedPathInfo) keeper = p;
      const auto* oldInfo = PathInfoOf(p);
      const long before = leaks.LiveBlocks();

      switch (c.from) {
        case From::kString:
          p = source;
          EXPECT_EQ(p.GetData(), source.GetData());
          break;
        case From::kText:
          p = newText.c_str();
          EXPECT_NE(p.GetData(), source.GetData());
          break;
        case From::kNullText:
          p = static_cast<const TypeParam*>(nullptr);
          EXPECT_EQ(p.GetData(), NullBuffer<TypeParam>());
          break;
        case From::kEmptyText:
          p = T("").c_str();
          EXPECT_EQ(p.GetData(), EmptyBuffer<TypeParam>());
          break;
      }
      EXPECT_EQ(PathInfoOf(p), nullptr);
      if (c.result != nullptr) ExpectHolds(p, T(c.result));
      // What went: the old text and the path info with its piece, unless another path holds them;
      // what came: a buffer of its own for a non-empty text.
      long freed = 0;
      if (c.before == Before::kSharedPathInfo) {
        EXPECT_EQ(PathInfoOf(keeper), oldInfo);
        EXPECT_EQ(oldInfo->RefCount, 1);
        EXPECT_EQ(keeper.GetData(), oldBuffer);
        ExpectText(keeper.GetPathFirst(), "old");
      } else {
        freed = c.before == Before::kAnalysed ? 3 : 1;
      }
      const long made = c.from == From::kText ? 1 : 0;
      EXPECT_EQ(leaks.LiveBlocks(), before - freed + made);
      // The new text is analysed afresh on the next call.
      EXPECT_EQ(p.GetDrive(), TypeParam(static_cast<unsigned char>(c.drive)));
      ExpectText(p.GetPathFirst(), c.first);
      EXPECT_NE(PathInfoOf(p), nullptr);
    }
    EXPECT_EQ(leaks.LiveBlocks(), 0);
  }
}

TYPED_TEST(PathTest, TheLastSharerFreesThePathInfoOnceWithAllItsPieces) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter leaks;
  {
    std::vector<P> sharers;
    sharers.push_back(MakePath(T(R"(\\srv\share\dir\sub\file)")));
    P& p = sharers.front();
    const TypeParam* first = p.GetPathFirst();
    ASSERT_NE(p.GetPathUnc(), nullptr);
    const P* head = p.GetPathPath();
    ASSERT_NE(head, nullptr);
    ExpectText(head->GetPathHead(), R"(\\srv\share\dir)");  // the head's own path info and pieces
    const long blocks = leaks.LiveBlocks();
    for (int i = 0; i < 3; ++i) sharers.push_back(sharers.front());
    EXPECT_EQ(PathInfoOf(sharers.back())->RefCount, 4);

    // Assignment and destruction both give up a share; nothing is freed while one is left.
    sharers[1] = P();
    sharers.erase(sharers.begin(), sharers.begin() + 2);
    sharers.resize(1);
    EXPECT_EQ(leaks.LiveBlocks(), blocks);
    EXPECT_EQ(PathInfoOf(sharers.front())->RefCount, 1);
    EXPECT_EQ(sharers.front().GetPathFirst(), first);
  }
  // Text, path info, its three pieces, the head's path info and its head: all gone, each once (a
  // second release would show up as a negative count here and under the checkers).
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

TEST(PathWTest, ConveniencesTakeChar16Texts) {
  const wintext::PathW base(u"C:\\dir");
  const wintext::PathW joined = base / u"file";
  ExpectHolds(joined, Text<unsigned short>(R"(C:\dir\file)"));
  wintext::PathW p;
  p = u"D:\\x";
  EXPECT_EQ(p.GetDrive(), 'D');
}

}  // namespace
