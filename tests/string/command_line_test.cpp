// SPDX-License-Identifier: MIT
#include <wintext/command_line.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "string/command_line_cases.h"
#include "support/alloc.h"
#include "support/text.h"

namespace {

using wintext_test::FailAllocation;
using wintext_test::LengthLimit;
using wintext_test::Text;
using wintext_test::UnitsOf;

template <class Char>
class CommandLineTest : public ::testing::Test {};
TYPED_TEST_SUITE(CommandLineTest, wintext_test::Widths, wintext_test::WidthNames);

template <class Char>
std::vector<unsigned> UnitsOrNull(const wintext::BasicString<Char>& s) {
  if (s.IsNull()) return {0xFFFFFFFFu};
  return UnitsOf(s.GetText());
}
template <class Char>
std::vector<unsigned> Expected(const char* word) {
  if (word == nullptr) return {0xFFFFFFFFu};
  return UnitsOf(Text<Char>(word));
}

TYPED_TEST(CommandLineTest, QuotesAnArgumentAsOneWord) {
  for (const auto& c : wintext_test::kQuoteCases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(UnitsOrNull(wintext::QuoteArgument(Text<TypeParam>(c.argument).c_str())),
              Expected<TypeParam>(c.word));
  }
  EXPECT_TRUE(wintext::QuoteArgument(static_cast<const TypeParam*>(nullptr)).IsNull());
}

TYPED_TEST(CommandLineTest, QuotesForCmdOrRefuses) {
  for (const auto& c : wintext_test::kCmdCases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(UnitsOrNull(wintext::QuoteForCmd(Text<TypeParam>(c.argument).c_str())),
              Expected<TypeParam>(c.word));
  }
  EXPECT_TRUE(wintext::QuoteForCmd(static_cast<const TypeParam*>(nullptr)).IsNull());
}

template <class Char>
std::vector<std::vector<unsigned> > Split(const Char* line) {
  std::vector<std::vector<unsigned> > words;
  for (const auto& w : wintext::SplitCommandLine(line)) words.push_back(UnitsOf(w.GetText()));
  return words;
}

template <class Char>
void ExpectSplit(const wintext_test::SplitCase& c) {
  SCOPED_TRACE(c.line);
  std::vector<std::vector<unsigned> > expected;
  for (const char* w : c.words) {
    if (w == nullptr) break;
    expected.push_back(UnitsOf(Text<Char>(w)));
  }
  EXPECT_EQ(Split(Text<Char>(c.line).c_str()), expected);
}

TYPED_TEST(CommandLineTest, SplitsAsTheRuntimeReads) {
  for (const auto& c : wintext_test::kSplitCases) ExpectSplit<TypeParam>(c);
  for (const auto& c : wintext_test::kSplitNameCases) ExpectSplit<TypeParam>(c);
  EXPECT_TRUE(wintext::SplitCommandLine(static_cast<const TypeParam*>(nullptr)).empty());
}

TYPED_TEST(CommandLineTest, BuildsALine) {
  using T = Text<TypeParam>;
  struct BuildCase {
    std::vector<const char*> arguments;
    const char* line;
  };
  const BuildCase cases[] = {
      {{"C:\\Program Files\\t.exe", "-o", "out file"},
       "\"C:\\Program Files\\t.exe\" -o \"out file\""},
      {{"t"}, "t"},
      {{"", "a"}, "\"\" a"},
      {{"t", ""}, "t \"\""},
      {{"C:\\a b\\", "x\\"}, "\"C:\\a b\\\" x\\"},
      {{"C:\\a\\", "a b\\"}, "C:\\a\\ \"a b\\\\\""},
      {{"t", "a\"b", "c d"}, "t \"a\\\"b\" \"c d\""},
      {{"a\"b", "c"}, nullptr},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.line == nullptr ? "(null)" : c.line);
    std::vector<T> texts(c.arguments.begin(), c.arguments.end());
    std::vector<const TypeParam*> pointers;
    for (const T& t : texts) pointers.push_back(t.c_str());
    EXPECT_EQ(UnitsOrNull(wintext::BuildCommandLine(pointers.data(), pointers.size())),
              Expected<TypeParam>(c.line));
  }
  const T a("a");
  const TypeParam* withNull[] = {a.c_str(), nullptr};
  EXPECT_TRUE(wintext::BuildCommandLine(withNull, 2).IsNull());
  EXPECT_TRUE(wintext::BuildCommandLine(withNull, 1).GetText()[0] == 'a');
  EXPECT_TRUE(wintext::BuildCommandLine(static_cast<const TypeParam* const*>(nullptr), 1).IsNull());
  const wintext::BasicString<TypeParam> none =
      wintext::BuildCommandLine(static_cast<const TypeParam* const*>(nullptr), 0);
  EXPECT_FALSE(none.IsNull());
  EXPECT_TRUE(none.IsEmpty());
}

TYPED_TEST(CommandLineTest, ReadsOneWordAtATime) {
  using T = Text<TypeParam>;
  const T line("p \"a b\"  c\\\"d  ");
  size_t length = 99;
  EXPECT_EQ(
      wintext::ReadCommandLineWord(static_cast<const TypeParam*>(nullptr), true, nullptr, &length),
      nullptr);
  EXPECT_EQ(wintext::ReadCommandLineWord(line.c_str(), true, nullptr, nullptr), nullptr);
  // Counting alone (no word buffer) gives the lengths and places that reading gives.
  const TypeParam* at = wintext::ReadCommandLineWord(line.c_str(), true, nullptr, &length);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(at, line.c_str() + 1);
  at = wintext::ReadCommandLineWord(at, false, nullptr, &length);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(at, line.c_str() + 7);
  at = wintext::ReadCommandLineWord(at, false, nullptr, &length);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(at, line.c_str() + 13);
  EXPECT_EQ(wintext::ReadCommandLineWord(at, false, nullptr, &length), nullptr);
  EXPECT_EQ(length, 0u);
}

TYPED_TEST(CommandLineTest, FailuresGiveTheNullStringOrNoWords) {
  using T = Text<TypeParam>;
  const T spaced("a b");
  {
    FailAllocation fail;
    EXPECT_TRUE(wintext::QuoteArgument(spaced.c_str()).IsNull());
  }
  {
    FailAllocation fail;
    EXPECT_TRUE(wintext::QuoteForCmd(spaced.c_str()).IsNull());
  }
  {
    const TypeParam* words[] = {spaced.c_str(), spaced.c_str()};
    FailAllocation fail;
    EXPECT_TRUE(wintext::BuildCommandLine(words, 2).IsNull());
  }
  {
    LengthLimit limit(4);  // "a b" quoted is five characters
    EXPECT_TRUE(wintext::QuoteArgument(spaced.c_str()).IsNull());
    EXPECT_FALSE(wintext::QuoteArgument(T("abcd").c_str()).IsNull());
  }
  {
    const T line("p a b");
    FailAllocation fail(2);  // the second word
    EXPECT_TRUE(wintext::SplitCommandLine(line.c_str()).empty());
  }
}

// Random vectors of the characters that matter: split(build(v)) gives v back, and a word that
// QuoteForCmd makes reads back as its argument.
template <class Char>
std::vector<std::basic_string<Char> > RandomVector(std::mt19937& random) {
  static const unsigned kPieces[] = {'a',  'Z', ' ', '\t', '\n', '\v', '"',
                                     '\\', '&', '^', '%',  0xE9, 0x83, 0xFF};
  std::vector<std::basic_string<Char> > v;
  const size_t count = 1 + random() % 6;
  for (size_t i = 0; i < count; ++i) {
    std::basic_string<Char> word;
    const size_t length = random() % 4 == 0 ? 0 : random() % 12;
    for (size_t k = 0; k < length; ++k) {
      unsigned u = kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
      if (sizeof(Char) == 2 && random() % 8 == 0) u = 0xD800 + random() % 0x800;  // surrogates
      if (random() % 5 == 0) {
        const size_t run = 1 + random() % 4;  // runs of backslashes
        word.append(run, static_cast<Char>('\\'));
      }
      word.push_back(static_cast<Char>(u));
      // A lead byte of a double-byte code page comes with a second byte, 0x5C among them.
      if (sizeof(Char) == 1 && (u == 0x83 || u == 0xE9)) {
        static const unsigned kSecond[] = {0x5C, 0x40, 0x80};
        word.push_back(static_cast<Char>(kSecond[random() % 3]));
      }
    }
    if (i == 0) {  // a program name holds no quote
      for (Char& c : word)
        if (c == '"') c = 'q';
    }
    v.push_back(word);
  }
  return v;
}

template <class Char>
void ExpectRoundTrips(unsigned seed) {
  std::mt19937 random(seed);
  for (int n = 0; n < 400; ++n) {
    const std::vector<std::basic_string<Char> > v = RandomVector<Char>(random);
    std::vector<const Char*> pointers;
    for (const auto& w : v) pointers.push_back(w.c_str());
    const wintext::BasicString<Char> line = wintext::BuildCommandLine(pointers.data(), v.size());
    ASSERT_FALSE(line.IsNull());
    const auto words = wintext::SplitCommandLine(line.GetText());
    std::vector<std::vector<unsigned> > got;
    std::vector<std::vector<unsigned> > want;
    for (const auto& w : words) got.push_back(UnitsOf(w.GetText()));
    for (const auto& w : v) want.push_back(UnitsOf(w.c_str()));
    ASSERT_EQ(got, want) << "line " << ::testing::PrintToString(UnitsOf(line.GetText()));

    const Char name[] = {'p', ' ', 0};
    for (const auto& w : v) {
      const wintext::BasicString<Char> word = wintext::QuoteForCmd(w.c_str());
      if (word.IsNull()) continue;
      const auto both =
          wintext::SplitCommandLine((wintext::BasicString<Char>(name) + word).GetText());
      ASSERT_EQ(both.size(), 2u);
      ASSERT_EQ(UnitsOf(both[1].GetText()), UnitsOf(w.c_str()));
    }
  }
}

TYPED_TEST(CommandLineTest, RandomVectorsComeBack) { ExpectRoundTrips<TypeParam>(27); }

// In a double-byte code page the second byte of a character may be 0x5C: before a quote it is
// no backslash, neither when quoting nor when reading.
TEST(CommandLineDoubleByteTest, SecondByteIsNoBackslash) {
  struct Shape {
    explicit Shape(unsigned cp) { wintext_test_set_code_page_shape(cp); }
    ~Shape() { wintext_test_set_code_page_shape(0); }
  };
  const char argument[] = "\x83\x5C\"x \x83\x5C";
  {
    Shape shape(932);
    EXPECT_STREQ(wintext::QuoteArgument(argument).GetText(), "\"\x83\x5C\\\"x \x83\x5C\"");
    EXPECT_STREQ(wintext::QuoteForCmd(argument).GetText(), "\"\x83\x5C\"\"x \x83\x5C\"");
    const auto words = wintext::SplitCommandLine("p \"\x83\x5C\" \x83\x5C\\\"");
    ASSERT_EQ(words.size(), 3u);
    EXPECT_STREQ(words[1].GetText(), "\x83\x5C");
    EXPECT_STREQ(words[2].GetText(), "\x83\x5C\"");
    ExpectRoundTrips<char>(932);
    // A text that ends in a lead byte would take the quote or space after it as its second byte.
    EXPECT_TRUE(wintext::QuoteArgument("a b\x83").IsNull());
    EXPECT_TRUE(wintext::QuoteArgument("ab\x83").IsNull());
    EXPECT_TRUE(wintext::QuoteForCmd("a&\x83").IsNull());
    const char* const lines[][2] = {{"p", "a\x83"}, {"p\x83", "a"}};
    for (const auto& pair : lines) EXPECT_TRUE(wintext::BuildCommandLine(pair, 2).IsNull());
    EXPECT_STREQ(wintext::QuoteArgument("\x83\x83\x83 ").GetText(), "\"\x83\x83\x83 \"");
  }
#if !defined(_WIN32)  // Windows keeps its own code page, which may be double-byte
  {
    Shape shape(0);  // single-byte (1252): 0x5C is a backslash wherever it stands
    EXPECT_STREQ(wintext::QuoteArgument(argument).GetText(), "\"\x83\\\\\\\"x \x83\\\\\"");
    const auto words = wintext::SplitCommandLine("p \"\x83\x5C\" \x83\x5C\\\"");
    ASSERT_EQ(words.size(), 2u);
    EXPECT_STREQ(words[1].GetText(), "\x83\" \x83\\");
  }
#endif
}

}  // namespace
