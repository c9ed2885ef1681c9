// SPDX-License-Identifier: MIT
// The loops of the comparison ignoring case: the loops that fold ASCII a block at a time give
// exactly the table loop's results wherever the table suits them, the build gives each
// table the loop that its property allows, and a table without the property gets the table loop.
#include <gtest/gtest.h>
#include <string.h>
#include <wintext/charset.h>

#include <random>
#include <string>
#include <vector>

#include "charset/case_tables.h"
#include "charset/kernels/kernels.h"
#include "support/guarded.h"
#include "support/kernel_levels.h"

namespace {

namespace cs = wintext::charset;
using Table = unsigned char[256];
using wintext_test::Guarded;

using Loop = decltype(wintext::internal::Kernels::compareFolding);

struct NamedLoop {
  std::string name;
  Loop run;
};

// The table loop, as the library's tables hold it (a program's own address of a library function
// may differ, on Windows): the portable set's entry.
Loop TableLoop() {
  wintext::internal::UseKernels(wintext::internal::kPortable);
  const Loop loop = wintext::internal::SelectKernels().compareFolding;
  wintext_test::UseBestKernels();
  return loop;
}
const Loop kTableLoop = TableLoop();

// The loops that fold ASCII of the kernel sets that this build has and this CPU runs (none in the
// checker builds, where every set looks each byte up).
std::vector<NamedLoop> FoldingLoops() {
  std::vector<NamedLoop> loops;
  for (int level = 0; level < wintext::internal::kLevelCount; ++level) {
    if (!wintext::internal::UseKernels(level)) continue;
    const Loop loop = wintext::internal::SelectKernels().compareFolding;
    if (loop != kTableLoop) loops.push_back({wintext_test::KernelLevelName(level), loop});
  }
  wintext_test::UseBestKernels();
  return loops;
}

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.c_str());
}
const unsigned char* Bytes(const char* text) {
  return reinterpret_cast<const unsigned char*>(text);
}

// ASCII uppercasing, and the bytes from 80 up mapped as the code pages here do in places: to
// other bytes from 80 up, to themselves, and to ASCII letters.
void AsciiCompatibleTable(Table& table) {
  for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 'A');
  table[0xE9] = 0xC9;
  table[0xFF] = 0x9F;
  table[0x9A] = 0x8A;
  table[0x83] = 'A';
  table[0xDF] = 0xDF;
}

void BuildTables() {
  char text[] = "";
  ANSIUpper(text, text);
}

TEST(CompareLoopsTest, FoldingNeedsBothCasesOfALetterAlikeAndNoByteButZeroMappedToZero) {
  Table good;
  AsciiCompatibleTable(good);
  EXPECT_TRUE(cs::SuitsAsciiFolding(good));
  struct Change {
    int byte;
    int entry;
    bool suits;
  } const kChanges[] = {
      {'a', 'a', false}, {'z', 'z', false},  {'m', 'N', false},  {'A', 'a', false},
      {'Z', 'z', false}, {'q', 0x80, false}, {0x01, 0, false},   {0x7F, 0, false},
      {0x80, 0, false},  {0xFF, 0, false},   {'@', '`', true},   {'{', '[', true},
      {'1', '2', true},  {0x80, 'B', true},  {0xC9, 0xE9, true},
  };
  for (const Change& change : kChanges) {
    Table table;
    memcpy(table, good, sizeof table);
    table[change.byte] = static_cast<unsigned char>(change.entry);
    EXPECT_EQ(cs::SuitsAsciiFolding(table), change.suits)
        << "entry " << change.byte << " set to " << change.entry;
  }
  // Both cases of a letter on another entry together still suit.
  Table both;
  memcpy(both, good, sizeof both);
  const int lower = 'i', upper = 'I';
  both[lower] = both[upper] = 0xCD;
  EXPECT_TRUE(cs::SuitsAsciiFolding(both));
  both[upper] = 'I';
  EXPECT_FALSE(cs::SuitsAsciiFolding(both));
}

TEST(CompareLoopsTest, BuildGivesEachTableTheLoopItsPropertyAllows) {
  BuildTables();
  EXPECT_EQ(cs::OemFolds, cs::SuitsAsciiFolding(cs::OemUpperTable));
  EXPECT_EQ(cs::AnsiFolds, cs::SuitsAsciiFolding(cs::AnsiUpperTable));
  // Both code pages here (Windows-1252 and 437, or the system's) take the faster loop.
  EXPECT_TRUE(cs::SuitsAsciiFolding(cs::OemUpperTable));
  EXPECT_TRUE(cs::SuitsAsciiFolding(cs::AnsiUpperTable));
#if WINTEXT_KERNELS_X86 && WINTEXT_BLOCK_READS
  // Every vector set folds ASCII itself.
  EXPECT_EQ(FoldingLoops().size(), static_cast<size_t>(wintext_test::CpuKernelLevel()));
#endif
}

// Without the property a folding loop would answer wrongly: the table loop is taken instead.
TEST(CompareLoopsTest, TableWithoutThePropertyTakesTheTableLoop) {
  struct Broken {
    int byte;
    int entry;
    std::string first, second;
    int expected;  // from the table
  } const kBroken[] = {
      {'x', 'x', "path\\x", "PATH\\X", 'x' - 'X'},  // a letter left as it is
      {'A', 'B', "Alpha", "alpha", 'B' - 'A'},      // one case of a letter mapped elsewhere
      {0xE9, 0x00, "caf\xE9 a", "CAF\xE9 b", 0},    // a byte from 80 up mapped to 0 ends the text
  };
  for (const Broken& broken : kBroken) {
    Table table;
    AsciiCompatibleTable(table);
    table[broken.byte] = static_cast<unsigned char>(broken.entry);
    SCOPED_TRACE(broken.first);
    EXPECT_FALSE(cs::SuitsAsciiFolding(table));
    EXPECT_EQ(kTableLoop(table, Bytes(broken.first), Bytes(broken.second)), broken.expected);
    // At the start of a 64-byte line the folding loops read the short texts in one block (near
    // a page end they would take the table for each byte).
    struct alignas(64) Line {
      char text[64];
    } first{}, second{};
    memcpy(first.text, broken.first.c_str(), broken.first.size() + 1);
    memcpy(second.text, broken.second.c_str(), broken.second.size() + 1);
    for (const NamedLoop& folding : FoldingLoops()) {
      EXPECT_NE(folding.run(table, Bytes(first.text), Bytes(second.text)), broken.expected)
          << folding.name << " would have answered the same: the case shows nothing";
    }
  }
}

// Two texts that end right before a page that cannot be read, so that a block read past the
// page end faults; the shorter one is placed so.
class GuardedPair {
 public:
  GuardedPair(const std::string& first, const std::string& second)
      : first_(first.size() + 1), second_(second.size() + 1) {
    memcpy(first_.data(), first.c_str(), first.size() + 1);
    memcpy(second_.data(), second.c_str(), second.size() + 1);
  }
  const unsigned char* first() const {
    return reinterpret_cast<const unsigned char*>(first_.data());
  }
  const unsigned char* second() const {
    return reinterpret_cast<const unsigned char*>(second_.data());
  }

 private:
  Guarded<char> first_;
  Guarded<char> second_;
};

struct Tables {
  const char* name;
  const unsigned char (*table)[256];
  int (*entry)(const char*, const char*, int);  // the exported function over it, if any
};

void ExpectSameResults(const Tables& tables, const std::string& first, const std::string& second) {
  const Table& table = *tables.table;
  const int expected = kTableLoop(table, Bytes(first), Bytes(second));
  for (const NamedLoop& loop : FoldingLoops()) {
    ASSERT_EQ(loop.run(table, Bytes(first), Bytes(second)), expected)
        << loop.name << " over the " << tables.name << " table, first "
        << ::testing::PrintToString(first) << ", second " << ::testing::PrintToString(second);
    const GuardedPair guarded(first, second);
    ASSERT_EQ(loop.run(table, guarded.first(), guarded.second()), expected)
        << loop.name << " at a page end, first " << ::testing::PrintToString(first);
  }
  // The exported functions use the table loops where the code page is single-byte (elsewhere
  // they go a character at a time: multibyte_case_test.cpp).
  const bool singleByte = tables.table == &cs::AnsiUpperTable
                              ? cs::AnsiShape().form == wintext::platform::CodePageForm::kSingleByte
                              : cs::OemShape().form == wintext::platform::CodePageForm::kSingleByte;
  if (tables.entry != nullptr && singleByte) {
    ASSERT_EQ(tables.entry(first.c_str(), second.c_str(), 1), expected)
        << tables.name << " entry, first " << ::testing::PrintToString(first);
  }
}

std::vector<Tables> AllTables() {
  BuildTables();
  static Table synthetic;
  AsciiCompatibleTable(synthetic);
  return {{"ANSI", &cs::AnsiUpperTable, ANSICompare},
          {"OEM", &cs::OemUpperTable, OemCompare},
          {"synthetic", &synthetic, nullptr}};
}

TEST(CompareLoopsTest, FoldingLoopsGiveTheTableLoopsResultsOnCases) {
  const std::string kCases[][2] = {
      {"", ""},
      {"", "a"},
      {"a", ""},
      {"abc", "ABC"},
      {"abc", "ABD"},
      {"abc", "ab"},
      {"ab", "abc"},
      {"@[`{", "`{@["},  // the neighbours of the letters differ in bit 20 and stay apart
      {"Az", "aZ"},
      {"\xE9", "\xC9"},
      {"\xE9", "a"},
      {"ab", "ab\xE9"},
      {"\x83", "a"},  // a byte from 80 up whose entry is an ASCII letter
      {"x\x83y", "XAY"},
      {"\xFF\x80", "\xFF\x80"},
      {"C:\\Program Files\\Caf\xE9 M\xFCller\\Readme-2.TXT",
       "c:\\PROGRAM FILES\\CAF\xC9 M\xDCLLER\\readme-2.txt"},
      {std::string(100, 'q'), std::string(100, 'Q')},
      {std::string(31, 'q') + "r", std::string(31, 'Q') + "S"},
      {std::string(32, 'q') + "r", std::string(32, 'Q') + "S"},
      {std::string(64, 'q'), std::string(64, 'Q') + "x"},
  };
  for (const Tables& tables : AllTables()) {
    for (const auto& c : kCases) {
      ExpectSameResults(tables, c[0], c[1]);
      ExpectSameResults(tables, c[1], c[0]);
    }
  }
}

// Random texts up to 100 bytes (over three blocks), against copies with letters' case changed,
// one position changed to another byte at each position in turn, and shortened or lengthened.
TEST(CompareLoopsTest, FoldingLoopsGiveTheTableLoopsResultsOnRandomTexts) {
  const std::string kAlphabet =
      "abcxyzABCXYZ019@[`{\\.: ~\x01\x7F\x80\x83\x9A\x9F\xC0\xC9\xDF\xE9\xF7\xFC\xFF";
  std::mt19937 random(1412);
  std::uniform_int_distribution<size_t> length(0, 100), pick(0, kAlphabet.size() - 1);
  std::uniform_int_distribution<int> coin(0, 1);
  const std::vector<Tables> tables = AllTables();
  for (int round = 0; round < 60; ++round) {
    std::string first;
    for (size_t n = length(random); first.size() < n;) first += kAlphabet[pick(random)];
    std::string other = first;
    for (char& c : other) {
      if (coin(random) == 0) continue;
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
      else if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    }
    for (const Tables& t : tables) {
      ExpectSameResults(t, first, other);
      for (size_t at = 0; at < other.size(); ++at) {
        std::string changed = other;
        changed[at] = kAlphabet[pick(random)];
        ExpectSameResults(t, first, changed);
        ExpectSameResults(t, changed, first);
        ExpectSameResults(t, first, other.substr(0, at));
        ExpectSameResults(t, other.substr(0, at), first);
      }
      ExpectSameResults(t, first, other + kAlphabet[pick(random)]);
    }
  }
}

}  // namespace

// The run that agrees as ASCII, reckoned here byte by byte: the first text's byte from 01 to 7F,
// the second's the same or, for a letter, the other case.
size_t AgreeingRun(const std::string& first, const std::string& second) {
  size_t at = 0;
  for (; at < first.size() && at < second.size(); ++at) {
    const auto x = static_cast<unsigned char>(first[at]);
    const auto y = static_cast<unsigned char>(second[at]);
    const bool letter = (x >= 'a' && x <= 'z') || (x >= 'A' && x <= 'Z');
    if (x == 0 || x >= 0x80 || (x != y && !(letter && (x ^ y) == 0x20))) break;
  }
  return at;
}

void ExpectAgreeingRun(const std::string& first, const std::string& second) {
  const size_t expected = AgreeingRun(first, second);
  const GuardedPair guarded(first, second);
  for (int level = 0; level < wintext::internal::kLevelCount; ++level) {
    if (!wintext::internal::UseKernels(level)) continue;
    const auto run = wintext::internal::SelectKernels().foldedAsciiPrefix;
    ASSERT_EQ(run(Bytes(first), Bytes(second)), expected)
        << wintext_test::KernelLevelName(level) << ", first " << ::testing::PrintToString(first)
        << ", second " << ::testing::PrintToString(second);
    ASSERT_EQ(run(guarded.first(), guarded.second()), expected)
        << wintext_test::KernelLevelName(level) << " at a page end, first "
        << ::testing::PrintToString(first) << ", second " << ::testing::PrintToString(second);
  }
  wintext_test::UseBestKernels();
}

TEST(CompareLoopsTest, FoldedAsciiRunStopsAtTheEndAtABytePast7FAndWhereTheTextsPart) {
  const std::string kCases[][2] = {
      {"", ""},
      {"", "a"},
      {"abc", "ABC"},
      {"abc", "ABD"},
      {"abc", "ab"},
      {"@[`{", "`{@["},        // bit 20 apart, but no letters
      {"ab\xE9z", "AB\xE9z"},  // a byte from 80 up stops the run even where both have it
      {"ab\xC3\xA9", "AB\xC3\x89"},
      {"\x7F\x01", "\x7F\x01"},
      {"ab", "AB\x83"},
      {std::string(100, 'q'), std::string(100, 'Q')},
      {std::string(31, 'q') + "\x82\x60", std::string(31, 'Q') + "\x82\x60"},
      {std::string(32, 'q') + "\x82\x60", std::string(32, 'Q') + "\x82\x60"},
      {std::string(63, 'q') + "\x82", std::string(63, 'Q') + "r"},
      {std::string(64, 'q') + "\x82", std::string(64, 'Q') + "\x82"},
      {std::string(130, 'x') + "y", std::string(130, 'X') + "Y"},
  };
  for (const auto& c : kCases) {
    ExpectAgreeingRun(c[0], c[1]);
    ExpectAgreeingRun(c[1], c[0]);
  }
}

TEST(CompareLoopsTest, FoldedAsciiRunIsTheSameAtEveryLevelOnRandomTexts) {
  const std::string kAlphabet = "abcxyzABCXYZ019@[`{\\.: ~\x01\x7F\x80\x82\x83\xC3\xA9\xE9\xFF";
  std::mt19937 random(2025);
  std::uniform_int_distribution<size_t> length(0, 140), pick(0, kAlphabet.size() - 1);
  std::uniform_int_distribution<int> coin(0, 7);
  for (int round = 0; round < 300; ++round) {
    // Mostly ASCII letters, so that long runs agree.
    std::string first;
    for (size_t n = length(random); first.size() < n;)
      first += coin(random) == 0 ? kAlphabet[pick(random)] : static_cast<char>('a' + coin(random));
    std::string other = first;
    for (char& c : other) {
      if (coin(random) < 4 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (!other.empty() && coin(random) < 4) other[length(random) % other.size()] = 'Q';
    ExpectAgreeingRun(first, other);
    ExpectAgreeingRun(other, first);
  }
}
