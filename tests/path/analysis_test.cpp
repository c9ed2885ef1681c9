// SPDX-License-Identifier: MIT
// Path analysis: the components of a path, the path info's numbers, the cached pieces and their
// limits, failures of the path info and of each piece, and texts too long for the path info.
#include <gtest/gtest.h>
#include <wintext/path.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "oracle/path_reference.h"
#include "path/path_support.h"

namespace {

using wintext_test::AllocationCounter;
using wintext_test::CheckComponents;
using wintext_test::CodePageScope;
using wintext_test::ComponentCase;
using wintext_test::ExpectHolds;
using wintext_test::ExpectText;
using wintext_test::FailAllocation;
using wintext_test::MakePath;
using wintext_test::NullBuffer;
using wintext_test::PathInfoOf;
using wintext_test::Text;
using wintext_test::UnitsOf;

// Empty fixture that carries the character type; each test below runs once for every type listed
// in Widths.
template <class Char>
class AnalysisTest : public ::testing::Test {};
TYPED_TEST_SUITE(AnalysisTest, wintext_test::Widths, wintext_test::WidthNames);

// Columns: path, prefix, drive, first element, rest, head, last element. A null prefix means that
// the accessor answers null, and drive 0 that there is none. For "C:" followed by two backslashes
// and "dir", one root backslash is skipped, so the first element is empty at offset 3, the rest
// starts at 4, and the head is the 3 characters before the last backslash.
const ComponentCase kComponentCases[] = {
    {R"(a\b\c)", nullptr, 0, "a", R"(b\c)", R"(a\b)", "c"},
    {"file", nullptr, 0, "file", "", "", "file"},
    {R"(dir\)", nullptr, 0, "dir", "", "dir", ""},
    {R"(C:\dir\file)", nullptr, 'C', "dir", "file", R"(C:\dir)", "file"},
    {R"(C:\dir\)", nullptr, 'C', "dir", "", R"(C:\dir)", ""},
    {"C:file", nullptr, 'C', "file", "", "C:", "file"},
    {R"(C:\)", nullptr, 'C', "", "", R"(C:\)", ""},
    {"C:", nullptr, 'C', "", "", "C:", ""},
    {R"(C:\\dir)", nullptr, 'C', "", "dir", R"(C:\)", "dir"},
    {R"(x:y\z)", nullptr, 'x', "y", "z", "x:y", "z"},
    // Any character before the colon is a drive, not only a letter.
    {R"(1:\dir\file)", nullptr, '1', "dir", "file", R"(1:\dir)", "file"},
    {R"(\\?\::x)", R"(\\?\)", ':', "x", "", R"(\\?\::)", "x"},
    {R"(\dir\file)", nullptr, 0, "dir", "file", R"(\dir)", "file"},
    {R"(\file)", nullptr, 0, "file", "", R"(\)", "file"},
    {R"(\)", nullptr, 0, "", "", R"(\)", ""},
    {R"(\\)", nullptr, 0, "", "", R"(\)", ""},
    {"", nullptr, 0, "", "", "", ""},
    {R"(\\server\share\dir\file)", R"(\\server\share\)", 0, "dir", "file", R"(\\server\share\dir)",
     "file"},
    {R"(\\server\share\)", R"(\\server\share\)", 0, "", "", R"(\\server\share\)", ""},
    {R"(\\server\share)", nullptr, 0, "", R"(server\share)", R"(\\server)", "share"},
    {R"(\\server)", nullptr, 0, "", "server", R"(\)", "server"},
    {R"(\\server\\x)", R"(\\server\\)", 0, "x", "", R"(\\server\\)", "x"},
    {R"(\\server\share\C:\x)", R"(\\server\share\)", 'C', "x", "", R"(\\server\share\C:\)", "x"},
    {R"(\\?\C:\dir\file)", R"(\\?\)", 'C', "dir", "file", R"(\\?\C:\dir)", "file"},
    {R"(\\?\C:)", R"(\\?\)", 'C', "", "", R"(\\?\C:)", ""},
    {R"(\\?\)", R"(\\?\)", 0, "", "", R"(\\?\)", ""},
    {R"(\\?\UNC)", R"(\\?\)", 0, "UNC", "", R"(\\?\)", "UNC"},
    {R"(\\?\UNC\server\share\dir)", R"(\\?\UNC\server\share\)", 0, "dir", "",
     R"(\\?\UNC\server\share\)", "dir"},
    {R"(\\?\UNC\server\share)", nullptr, 0, "", R"(?\UNC\server\share)", R"(\\?\UNC\server)",
     "share"},
    // Exact comparison only: a lower-case "unc" is an element, a forward slash no separator.
    {R"(\\?\unc\server\share\x)", R"(\\?\)", 0, "unc", R"(server\share\x)",
     R"(\\?\unc\server\share)", "x"},
    {"C:/dir/file", nullptr, 'C', "/dir/file", "", "C:", "/dir/file"},
    {R"(\\\\x)", R"(\\\\)", 0, "x", "", R"(\\\\)", "x"},  // empty server and share names
    // Near misses of "\\?\": each of its characters wrong in turn. A text that begins with two
    // backslashes is a UNC prefix whenever a server, a share and their backslashes follow.
    {R"(x\?\C:\dir\file)", nullptr, 0, "x", R"(?\C:\dir\file)", R"(x\?\C:\dir)", "file"},
    {R"(\x?\C:\dir\file)", nullptr, 0, "x?", R"(C:\dir\file)", R"(\x?\C:\dir)", "file"},
    {R"(\\x\C:\dir\file)", R"(\\x\C:\)", 0, "dir", "file", R"(\\x\C:\dir)", "file"},
    {R"(\\?xC:\dir\file)", R"(\\?xC:\dir\)", 0, "file", "", R"(\\?xC:\dir\)", "file"},
    {R"(\\?x\share\file)", R"(\\?x\share\)", 0, "file", "", R"(\\?x\share\)", "file"},
    // ... and each character of "\\?\UNC\" wrong in turn.
    {R"(x\?\UNC\server\share\dir)", nullptr, 0, "x", R"(?\UNC\server\share\dir)",
     R"(x\?\UNC\server\share)", "dir"},
    {R"(\x?\UNC\server\share\dir)", nullptr, 0, "x?", R"(UNC\server\share\dir)",
     R"(\x?\UNC\server\share)", "dir"},
    {R"(\\x\UNC\server\share\dir)", R"(\\x\UNC\)", 0, "server", R"(share\dir)",
     R"(\\x\UNC\server\share)", "dir"},
    {R"(\\?xUNC\server\share\dir)", R"(\\?xUNC\server\)", 0, "share", "dir",
     R"(\\?xUNC\server\share)", "dir"},
    {R"(\\?\xNC\server\share\dir)", R"(\\?\)", 0, "xNC", R"(server\share\dir)",
     R"(\\?\xNC\server\share)", "dir"},
    {R"(\\?\UxC\server\share\dir)", R"(\\?\)", 0, "UxC", R"(server\share\dir)",
     R"(\\?\UxC\server\share)", "dir"},
    {R"(\\?\UNx\server\share\dir)", R"(\\?\)", 0, "UNx", R"(server\share\dir)",
     R"(\\?\UNx\server\share)", "dir"},
    {R"(\\?\UNCxserver\share\dir)", R"(\\?\)", 0, "UNCxserver", R"(share\dir)",
     R"(\\?\UNCxserver\share)", "dir"},
    // The prefixes cut short at every length: no comparison reads past the terminator.
    {R"(\\?)", nullptr, 0, "", "?", R"(\)", "?"},
    {R"(\\?\U)", R"(\\?\)", 0, "U", "", R"(\\?\)", "U"},
    {R"(\\?\UN)", R"(\\?\)", 0, "UN", "", R"(\\?\)", "UN"},
    {R"(\\?\UNC\)", nullptr, 0, "", R"(?\UNC\)", R"(\\?\UNC)", ""},
    // A server without a share, or with an empty share and nothing after it: no prefix.
    {R"(\\server\)", nullptr, 0, "", R"(server\)", R"(\\server)", ""},
    {R"(\\?\UNC\server)", nullptr, 0, "", R"(?\UNC\server)", R"(\\?\UNC)", "server"},
    {R"(\\?\UNC\server\)", nullptr, 0, "", R"(?\UNC\server\)", R"(\\?\UNC\server)", ""},
    {R"(\\?\UNC\\)", nullptr, 0, "", R"(?\UNC\\)", R"(\\?\UNC\)", ""},
    {R"(\\?\UNC\\\x)", R"(\\?\UNC\\\)", 0, "x", "", R"(\\?\UNC\\\)", "x"},
    // A share with nothing after it: the prefix is the whole text.
    {R"(\\?\UNC\server\share\)", R"(\\?\UNC\server\share\)", 0, "", "", R"(\\?\UNC\server\share\)",
     ""},
};

// ASCII paths are analysed alike in every code page: single-byte, double-byte and UTF-8.
TYPED_TEST(AnalysisTest, ComponentTable) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  // Opened before any path exists, so that the check at the end covers every block the loop
  // acquires: buffers, path infos and pieces.
  AllocationCounter leaks;
  for (unsigned codePage : {0u, 932u, 65001u})
    for (const ComponentCase& c : kComponentCases) {
      const CodePageScope shape(codePage);
      SCOPED_TRACE(testing::Message() << "«" << c.path << "», code page " << codePage);
      const P p = MakePath(T(c.path));
      // Starts after the path is built, so its own buffer is not counted and the single request
      // must come from the analysis that the first accessor triggers.
      AllocationCounter first;
      ASSERT_NE(p.GetPathRest(), nullptr);
      EXPECT_EQ(first.Requests(), 1u);  // the path info alone
      // Once the path info exists, the rest, the end and the drive copy nothing.
      AllocationCounter none;
      // These three answer from the offsets in the path info: two point into the path's own text
      // and the third returns a character.
      p.GetPathRest();
      p.GetPathEnd();
      p.GetDrive();
      EXPECT_EQ(none.Requests(), 0u);
      // Comes after the counters have been read, because asking for the first element, head or
      // prefix copies text and would add requests.
      CheckComponents(p, c);
    }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

// Analysing a null path must answer like "" without moving the path off the shared null buffer,
// which is why the buffer is compared before and after.
TYPED_TEST(AnalysisTest, TheNullPathIsAnalysedAsTheEmptyPath) {
  using P = wintext::BasicPath<TypeParam>;
  const P null(static_cast<const TypeParam*>(nullptr));
  ASSERT_EQ(null.GetData(), NullBuffer<TypeParam>());
  CheckComponents(null, ComponentCase{"", nullptr, 0, "", "", "", ""});
  EXPECT_EQ(null.GetData(), NullBuffer<TypeParam>());
}

// Expected values of the path info's fields, counted in characters from the start of the text.
struct PathInfoCase {
  const char* path;
  int unc, firstOffset, firstLength, restOffset, headLength, endOffset;
};

// Worked through for the "server" row: the prefix takes 2 + 6 + 1 + 5 + 1 = 15 characters, "dir"
// starts there with length 3, and the backslash at 18 ends the head, so rest and end both begin at
// 19. "C:file" has no backslash: head length and end offset fall back to the first element's
// offset 2, and the rest starts at the text's end, 6.
const PathInfoCase kPathInfoCases[] = {
    {R"(C:\dir\file)", 0, 3, 3, 7, 6, 7},
    {"C:file", 0, 2, 4, 6, 2, 2},
    {R"(\\server\share\dir\file)", 15, 15, 3, 19, 18, 19},
    {R"(\\?\C:\dir\file)", 4, 7, 3, 11, 10, 11},
    {R"(\\?\UNC\server\share\dir)", 21, 21, 3, 24, 21, 21},
    {"", 0, 0, 0, 0, 0, 0},
};

TYPED_TEST(AnalysisTest, PathInfoNumbers) {
  using T = Text<TypeParam>;
  for (const PathInfoCase& c : kPathInfoCases) {
    SCOPED_TRACE(testing::Message() << "«" << c.path << "»");
    const auto p = MakePath(T(c.path));
    // The analysis is made on demand: a fresh path has no path info until an accessor is called.
    EXPECT_EQ(PathInfoOf(p), nullptr);
    // GetDrive is a suitable trigger because it needs the path info but no piece, so the three
    // strings checked at the end are still untouched.
    p.GetDrive();
    const auto* r = PathInfoOf(p);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->RefCount, 1);
    EXPECT_EQ(r->UncLength, c.unc);
    EXPECT_EQ(r->FirstOffset, c.firstOffset);
    EXPECT_EQ(r->FirstLength, c.firstLength);
    EXPECT_EQ(r->RestOffset, c.restOffset);
    EXPECT_EQ(r->HeadLength, c.headLength);
    EXPECT_EQ(r->EndOffset, c.endOffset);
    // Nothing is copied until a piece is asked for.
    EXPECT_EQ(r->FirstEle.GetLength(), 0u);
    EXPECT_EQ(r->HeadPath.GetLength(), 0u);
    EXPECT_EQ(r->Unc.GetLength(), 0u);
  }
}

// Separates an empty answer, a valid pointer to an empty string, from a null pointer, which stands
// for a missing prefix or a failure. A caller who tests for null relies on this difference.
TYPED_TEST(AnalysisTest, EmptyPiecesAreAnswersNotFailures) {
  using T = Text<TypeParam>;
  const auto root = MakePath(T(R"(C:\)"));
  const auto file = MakePath(T("file"));
  const auto plain = MakePath(T(R"(C:\x)"));
  AllocationCounter counter;
  const auto* first = root.GetPathFirstEle();
  ASSERT_NE(first, nullptr);
  // The accessor hands out the address of the member inside the path info, not of a temporary or a
  // shared empty string.
  EXPECT_EQ(first, &PathInfoOf(root)->FirstEle);
  EXPECT_TRUE(first->IsEmpty());
  // Empty but not null matters, since a null string in a piece is the mark that its copy failed.
  EXPECT_FALSE(first->IsNull());

  const auto* head = file.GetPathPath();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head, &PathInfoOf(file)->HeadPath);
  EXPECT_TRUE(head->IsEmpty());

  // Null here means that there is no prefix; the existing path info on the next line shows that
  // the analysis itself did not fail.
  EXPECT_EQ(plain.GetPathUnc(), nullptr);
  EXPECT_NE(PathInfoOf(plain), nullptr);
  // Three path infos, and no empty piece was copied.
  EXPECT_EQ(counter.Requests(), 3u);
}

// Pointers to cached pieces stay the same over repeated calls and are shared by copies made after
// the analysis, while copies made earlier build their own.
TYPED_TEST(AnalysisTest, CachedPiecesKeepTheirPointers) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter leaks;
  {
    const P p = MakePath(T(R"(\\srv\share\dir\file)"));
    // Copied while p has no path info yet, so there is nothing to share but the text buffer.
    const P before(p);
    const auto* first = p.GetPathFirstEle();
    const P* head = p.GetPathPath();
    const auto* unc = p.GetPathUnc();
    ASSERT_TRUE(first != nullptr && head != nullptr && unc != nullptr);
    EXPECT_EQ(p.GetPathFirst(), first->GetText());
    EXPECT_EQ(p.GetPathHead(), head->GetText());

    // The counter also spans the copy on the next line: copying an analysed path must share its
    // path info, not duplicate it.
    AllocationCounter none;
    const P after(p);
    for (const P* q : {&p, &after}) {
      EXPECT_EQ(q->GetPathFirstEle(), first);
      EXPECT_EQ(q->GetPathPath(), head);
      EXPECT_EQ(q->GetPathUnc(), unc);
      EXPECT_EQ(q->GetPathFirst(), first->GetText());
      EXPECT_EQ(q->GetPathHead(), head->GetText());
    }
    EXPECT_EQ(none.Requests(), 0u);

    // A copy made before the first call has a path info and pieces of its own.
    EXPECT_NE(PathInfoOf(before), PathInfoOf(p));
    ASSERT_NE(before.GetPathFirstEle(), nullptr);
    EXPECT_NE(before.GetPathFirstEle(), first);
    EXPECT_NE(before.GetPathFirst(), p.GetPathFirst());
    ExpectText(before.GetPathFirst(), "dir");
    EXPECT_NE(before.GetPathPath(), head);
    ExpectText(before.GetPathHead(), R"(\\srv\share\dir)");
    // The text pointers are into the one shared buffer.
    EXPECT_EQ(before.GetPathRest(), p.GetPathRest());
    EXPECT_EQ(before.GetPathEnd(), p.GetPathEnd());
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

// Texts whose first element, head or prefix has exactly n characters; the other parts short.
template <class Char>
Text<Char> WithFirstElement(size_t n) {
  // The first element starts after "C:\" and ends at the backslash before "x", so it has exactly n
  // characters.
  return Text<Char>(R"(C:\)") + Text<Char>::Repeat('f', n) + Text<Char>(R"(\x)");
}
template <class Char>
Text<Char> WithHead(size_t n) {
  // The head is "a\" and n - 2 letters, n in all. n must be at least 2, or the unsigned
  // subtraction wraps.
  return Text<Char>(R"(a\)") + Text<Char>::Repeat('h', n - 2) + Text<Char>(R"(\x)");
}
template <class Char>
Text<Char> WithPrefix(size_t n) {
  // Two backslashes, n - 6 letters and "\sh\" make a prefix of 2 + (n - 6) + 4 = n characters,
  // closing backslash included. n must be at least 6.
  return Text<Char>(R"(\\)") + Text<Char>::Repeat('s', n - 6) + Text<Char>(R"(\sh\x)");
}

TYPED_TEST(AnalysisTest, PiecesOf2048CharactersOrMoreAreNeverCached) {
  using P = wintext::BasicPath<TypeParam>;
  AllocationCounter leaks;
  // 2047 is the longest piece that is cached, 2048 the first that is refused, and 5000 lies well
  // past the limit.
  for (size_t n : {2047u, 2048u, 5000u}) {
    SCOPED_TRACE(testing::Message() << n << " characters");
    const bool cached = n < 2048;
    const Text<TypeParam> firstText = WithFirstElement<TypeParam>(n);
    const Text<TypeParam> headText = WithHead<TypeParam>(n);
    const Text<TypeParam> prefixText = WithPrefix<TypeParam>(n);
    const P first = MakePath(firstText);
    const P head = MakePath(headText);
    const P prefix = MakePath(prefixText);
    // The second round checks that an answer is stable: a cached piece is found again, and a
    // refused one is still refused.
    for (int call = 0; call < 2; ++call) {
      if (cached) {
        ASSERT_NE(first.GetPathFirst(), nullptr);
        EXPECT_EQ(UnitsOf(first.GetPathFirst()), UnitsOf(Text<TypeParam>::Repeat('f', n)));
        ASSERT_NE(head.GetPathHead(), nullptr);
        EXPECT_EQ(head.GetPathPath()->GetLength(), n);
        ASSERT_NE(prefix.GetPathUnc(), nullptr);
        EXPECT_EQ(prefix.GetPathUnc()->GetLength(), n);
      } else {
        EXPECT_EQ(first.GetPathFirstEle(), nullptr);
        EXPECT_EQ(first.GetPathFirst(), nullptr);
        EXPECT_EQ(head.GetPathPath(), nullptr);
        EXPECT_EQ(head.GetPathHead(), nullptr);
        EXPECT_EQ(prefix.GetPathUnc(), nullptr);
        // The refused piece keeps length 0, so no shortened or partial text is left in the path
        // info.
        EXPECT_EQ(PathInfoOf(first)->FirstEle.GetLength(), 0u);
      }
      // The other answers do not depend on the long piece.
      ExpectText(first.GetPathEnd(), "x");
      ExpectText(first.GetPathRest(), "x");
      EXPECT_EQ(first.GetDrive(), TypeParam('C'));
      ExpectText(head.GetPathEnd(), "x");
      ExpectText(head.GetPathFirst(), "a");
      // The rest is a pointer into the text, just after "a\", so the limit on cached pieces does
      // not apply to it.
      EXPECT_EQ(head.GetPathRest(), head.GetText() + 2);
      ExpectText(prefix.GetPathFirst(), "x");
      // The prefix's length is recorded even when its string is refused, because the offsets
      // behind it depend on it.
      EXPECT_EQ(PathInfoOf(prefix)->UncLength, static_cast<int16_t>(n));
    }
    if (!cached) {
      // A piece that can never be cached is never copied either.
      AllocationCounter none;
      first.GetPathFirst();
      head.GetPathHead();
      prefix.GetPathUnc();
      EXPECT_EQ(none.Requests(), 0u);
    }
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

// A head is itself a path with its own path info, so heads can be taken repeatedly. "C:\" is its
// own head, and the chain ends there in equal texts held by separate objects. It stays finite
// because each level is analysed on request; analysing heads in advance would not end.
TYPED_TEST(AnalysisTest, HeadsOfHeads) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter leaks;
  {
    const P p = MakePath(T(R"(C:\a\b\c)"));
    const P* head = &p;
    for (const char* expected : {R"(C:\a\b)", R"(C:\a)", R"(C:\)", R"(C:\)", R"(C:\)"}) {
      // Each pointer lives inside the previous level's path info, so the whole chain is valid only
      // while p is alive.
      head = head->GetPathPath();
      ASSERT_NE(head, nullptr);
      ExpectHolds(*head, T(expected));
    }
    EXPECT_EQ(p.GetPathPath()->GetPathPath(), p.GetPathPath()->GetPathPath());
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);  // each head's path info went with its holder
}

// Accessors reduced to whether they answered: first those that hand out cached pieces, then
// those that read the path info alone.
template <class Char>
using Accessor = std::pair<const char*, std::function<bool(const wintext::BasicPath<Char>&)>>;

// The two accessors that return text pointers take them from the cached first element and head, so
// they fail together with the string versions and belong in this list.
template <class Char>
std::vector<Accessor<Char>> PieceAccessors() {
  typedef wintext::BasicPath<Char> P;
  return {
      {"GetPathUnc", [](const P& p) { return p.GetPathUnc() != nullptr; }},
      {"GetPathFirstEle", [](const P& p) { return p.GetPathFirstEle() != nullptr; }},
      {"GetPathFirst", [](const P& p) { return p.GetPathFirst() != nullptr; }},
      {"GetPathPath", [](const P& p) { return p.GetPathPath() != nullptr; }},
      {"GetPathHead", [](const P& p) { return p.GetPathHead() != nullptr; }},
  };
}

// Adds the accessors that copy nothing. GetDrive reports failure as 0, which is also its answer
// for a path without a drive, so this list needs a path that has one.
template <class Char>
std::vector<Accessor<Char>> Accessors() {
  typedef wintext::BasicPath<Char> P;
  std::vector<Accessor<Char>> all = PieceAccessors<Char>();
  all.push_back({"GetDrive", [](const P& p) { return p.GetDrive() != 0; }});
  all.push_back({"GetPathRest", [](const P& p) { return p.GetPathRest() != nullptr; }});
  all.push_back({"GetPathEnd", [](const P& p) { return p.GetPathEnd() != nullptr; }});
  return all;
}

// A path for which every accessor has a non-empty answer.
const char kFullPath[] = R"(\\srv\share\C:\dir\file)";

TYPED_TEST(AnalysisTest, AFailedPathInfoAnswersNothingAndTheNextCallTriesAgain) {
  using T = Text<TypeParam>;
  AllocationCounter leaks;
  for (const auto& accessor : Accessors<TypeParam>()) {
    SCOPED_TRACE(accessor.first);
    // A new path for each accessor, so that each in turn is the one that triggers the analysis. It
    // is built before allocations start to fail.
    const auto p = MakePath(T(kFullPath));
    {
      FailAllocation fail;
      EXPECT_FALSE(accessor.second(p));
      // A failed analysis leaves no trace in the path; that is what lets the next call start over.
      EXPECT_EQ(PathInfoOf(p), nullptr);
    }
    // The failing scope has ended by here, so the same call on the same path must now succeed.
    EXPECT_TRUE(accessor.second(p));
    ASSERT_NE(PathInfoOf(p), nullptr);
    CheckComponents(p, ComponentCase{kFullPath, R"(\\srv\share\)", 'C', "dir", "file",
                                     R"(\\srv\share\C:\dir)", "file"});
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

TYPED_TEST(AnalysisTest, AFailedPieceAnswersNothingAndTheNextRequestCopiesIt) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter leaks;
  for (const auto& accessor : PieceAccessors<TypeParam>()) {
    SCOPED_TRACE(accessor.first);
    const P p = MakePath(T(kFullPath));
    // Builds the path info in advance, so that the failure below hits the copy of the piece and
    // not the analysis.
    ASSERT_NE(p.GetPathRest(), nullptr);
    {
      FailAllocation fail;
      EXPECT_FALSE(accessor.second(p));
    }
    const auto* r = PathInfoOf(p);
    // Which of the three strings is null depends on the accessor, so the test asks whether one of
    // them is.
    const bool anyNull = r->Unc.IsNull() || r->FirstEle.IsNull() || r->HeadPath.IsNull();
    EXPECT_TRUE(anyNull) << "the failed copy leaves the null string in its piece";
    EXPECT_TRUE(accessor.second(p));
    // Pieces that were not asked for are empty but not null, so after a successful retry none of
    // the three may be null.
    EXPECT_FALSE(r->Unc.IsNull() || r->FirstEle.IsNull() || r->HeadPath.IsNull());
    // The retry fills the piece in the existing path info; replacing the path info would
    // invalidate pointers already handed out.
    EXPECT_EQ(PathInfoOf(p), r);
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

// «C:\dir\», a run of 'a', «\file»: n characters in all.
template <class Char>
Text<Char> LongPath(size_t n) {
  // 7 characters in front and 5 behind leave n - 12 for the run, so n must be at least 12. The
  // head is then n - 5 characters long and the last element starts at n - 4.
  return Text<Char>(R"(C:\dir\)") + Text<Char>::Repeat('a', n - 12) + Text<Char>(R"(\file)");
}

TYPED_TEST(AnalysisTest, TextsBeyondThePathInfosReachGetTheFailureValues) {
  using P = wintext::BasicPath<TypeParam>;
  AllocationCounter leaks;
  // 32767 is the largest value of a signed 16-bit offset; at 32768 the length no longer fits and
  // there is no analysis.
  for (size_t n : {32767u, 32768u, 100000u}) {
    SCOPED_TRACE(testing::Message() << n << " characters");
    const Text<TypeParam> text = LongPath<TypeParam>(n);
    ASSERT_EQ(text.size(), n);
    const P p = MakePath(text);
    ASSERT_EQ(p.GetLength(), n);
    AllocationCounter counter;
    if (n <= 32767) {
      EXPECT_EQ(p.GetDrive(), TypeParam('C'));
      ExpectText(p.GetPathFirst(), "dir");
      EXPECT_EQ(p.GetPathRest(), p.GetText() + 7);
      EXPECT_EQ(p.GetPathEnd(), p.GetText() + n - 4);
      ExpectText(p.GetPathEnd(), "file");
      // Null for a different reason than the head below: this path has no prefix at all.
      EXPECT_EQ(p.GetPathUnc(), nullptr);
      EXPECT_EQ(p.GetPathHead(), nullptr);  // n - 5 characters: too long to cache
      // The offset is still recorded, 32762 for a text of 32767, although the head's text is too
      // long to hand out.
      EXPECT_EQ(PathInfoOf(p)->HeadLength, static_cast<int16_t>(n - 5));
      EXPECT_EQ(counter.Requests(), 2u);  // the path info and the first element
    } else {
      for (int call = 0; call < 2; ++call)
        for (const auto& accessor : Accessors<TypeParam>())
          EXPECT_FALSE(accessor.second(p)) << accessor.first;
      EXPECT_EQ(PathInfoOf(p), nullptr);
      // No request at all over two rounds of every accessor: the length is checked before memory
      // is asked for, so a long path does not pay for an attempt on each call.
      EXPECT_EQ(counter.Requests(), 0u);
    }
    // Shortening does not depend on the path info.
    const auto shortened = p.Truncate(20);
    // The limit of 20 keeps "C:\" and "...", which leaves 14 characters: nine of the run and
    // "\file". That window would start inside an element, so the tail begins at the backslash
    // instead and the result has 11 characters.
    ExpectHolds(shortened, Text<TypeParam>(R"(C:\...\file)"));
    // A limit equal to the length cuts nothing.
    const auto whole = p.Truncate(static_cast<unsigned int>(n));
    EXPECT_EQ(UnitsOf(whole.GetText()), UnitsOf(text));
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

// ---- The library against the plain rendering in tests/oracle --------------------------------

// Near misses of the prefixes: each of "\\?\UNC\srv\shr\d", "\\?\C:\d\f" and "\\srv\shr\d" cut
// at every length, and with each character replaced, dropped or doubled in turn; then every
// sequence of up to four pieces from the characters and words that the prefix rules look at.
std::set<std::string> NearMissPaths() {
  // A set, because many edits give the same text, such as replacing a character by itself.
  std::set<std::string> out;
  const char* const bases[] = {R"(\\?\UNC\srv\shr\d)", R"(\\?\C:\d\f)", R"(\\srv\shr\d)"};
  const char kSubstitutes[] = {'x', '\\', '?', 'U', 'N', 'C', ':', '/', 'u'};
  for (const std::string base : bases) {
    for (size_t i = 0; i <= base.size(); ++i) {
      out.insert(base.substr(0, i));
      // The last round just inserts the whole base; there is no character at this index to replace
      // or drop.
      if (i == base.size()) break;
      for (char c : kSubstitutes) {
        std::string changed = base;
        changed[i] = c;
        out.insert(changed);
        // Inserts the substitute before character i, which doubles that character when the two are
        // equal.
        out.insert(base.substr(0, i) + c + base.substr(i));
      }
      out.insert(base.substr(0, i) + base.substr(i + 1));
    }
  }
  const char* const pieces[] = {"\\", "?", "UNC", "U", "C", ":", "a", "x:"};
  // Each round appends every piece to every text of the round before: 8 + 64 + 512 + 4096 = 4680
  // sequences over the four rounds.
  std::vector<std::string> level = {""};
  for (int depth = 0; depth < 4; ++depth) {
    std::vector<std::string> next;
    for (const std::string& prefix : level)
      for (const char* piece : pieces) next.push_back(prefix + piece);
    out.insert(next.begin(), next.end());
    level.swap(next);
  }
  return out;
}

// Compares one answer with the reference: null where the reference hands out nothing, otherwise
// the same units. A failed ASSERT leaves just this helper, not the calling test, which is why the
// loop below asks for failures itself.
template <class Char>
void ExpectPiece(const Char* got, bool has, const wintext_oracle::PathUnits& want) {
  if (!has) {
    EXPECT_EQ(got, nullptr);
    return;
  }
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(UnitsOf(got), want);
}

TYPED_TEST(AnalysisTest, NearMissesOfThePrefixesAgreeWithThePlainRendering) {
  using P = wintext::BasicPath<TypeParam>;
  using T = Text<TypeParam>;
  AllocationCounter leaks;
  const std::set<std::string> paths = NearMissPaths();
  // Guards the generator: if it produced few or no texts, the loop below would pass without
  // testing much.
  ASSERT_GT(paths.size(), 5000u);
  for (const std::string& path : paths) {
    SCOPED_TRACE(testing::Message() << "«" << path << "»");
    const T text(path.c_str());
    const wintext_oracle::PathUnits units = UnitsOf(text);
    // The layout gives the expected numbers and the answers give the expected texts. Both use the
    // default division of one character per unit, which is right for these ASCII texts.
    const wintext_oracle::PathLayout want = wintext_oracle::AnalysePath(units);
    const wintext_oracle::PathAnswers answers = wintext_oracle::AnswersFor(units);
    const P p = MakePath(text);
    const auto* unc = p.GetPathUnc();
    // This accessor returns a string object, so a null result has to be passed on as a null text
    // pointer before its text can be read.
    ExpectPiece(unc != nullptr ? unc->GetText() : static_cast<const TypeParam*>(nullptr),
                answers.hasUnc, answers.unc);
    EXPECT_EQ(unsigned(p.GetDrive()), answers.drive);
    ExpectPiece(p.GetPathFirst(), answers.hasFirst, answers.first);
    ExpectPiece(p.GetPathRest(), answers.hasRest, answers.rest);
    ExpectPiece(p.GetPathHead(), answers.hasHead, answers.head);
    ExpectPiece(p.GetPathEnd(), answers.hasEnd, answers.end);
    const auto* r = PathInfoOf(p);
    // Must exist for every text here, the empty one included, since all are far shorter than the
    // analysis limit.
    ASSERT_NE(r, nullptr);
    // The fields are signed; converted to size_t, a negative one becomes huge and cannot match the
    // expected value by accident.
    EXPECT_EQ(size_t(r->UncLength), want.uncLength);
    EXPECT_EQ(size_t(r->FirstOffset), want.firstOffset);
    EXPECT_EQ(size_t(r->FirstLength), want.firstLength);
    EXPECT_EQ(size_t(r->RestOffset), want.restOffset);
    EXPECT_EQ(size_t(r->HeadLength), want.headLength);
    EXPECT_EQ(size_t(r->EndOffset), want.endOffset);
    if (this->HasFailure()) break;  // one path's report is enough
  }
  EXPECT_EQ(leaks.LiveBlocks(), 0);
}

}  // namespace
