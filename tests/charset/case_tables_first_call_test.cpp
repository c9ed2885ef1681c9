// SPDX-License-Identifier: MIT
// The one-time build of the case tables. Each scenario runs in a fresh child process (death-test
// machinery, re-executing the test binary), where no code-page function has been called yet.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wintext/charset.h>

#include <atomic>
#include <vector>

#include "charset/case_tables.h"
#include "support/thread.h"

namespace {

using wintext::charset::AnsiUpperTable;
using wintext::charset::CaseTablesBuilt;
using wintext::charset::OemUpperTable;

void Require(bool condition, const char* what) {
  if (condition) return;
  fprintf(stderr, "%s\n", what);
  exit(1);
}

void RequireUnbuilt() {
  Require(CaseTablesBuilt.load() == 0, "the tables were built before the first call");
  for (int b = 0; b < 256; ++b)
    Require(OemUpperTable[b] == 0 && AnsiUpperTable[b] == 0, "the tables start as all 0");
}

// What holds in both code pages whatever they are, and one letter of each beyond ASCII.
void RequireFinished() {
  Require(CaseTablesBuilt.load() == 1, "CaseTablesBuilt is 1 after the build");
  Require(OemUpperTable[0] == 0 && AnsiUpperTable[0] == 0, "entry 0 is 0");
  for (int c = 'a'; c <= 'z'; ++c)
    Require(OemUpperTable[c] == c - 'a' + 'A' && AnsiUpperTable[c] == c - 'a' + 'A',
            "a to z uppercase to A to Z");
  for (int c = 1; c < 'a'; ++c)
    Require(OemUpperTable[c] == c && AnsiUpperTable[c] == c, "below a, ASCII stays itself");
  // Letters of 1252 and 437 where those are the code pages (the shapes were read by the build).
  if (wintext::charset::AnsiShape().codePage == 1252)
    Require(AnsiUpperTable[0xE9] == 0xC9, "ANSI e acute uppercases to E acute");
  if (wintext::charset::AnsiShape().codePage == 1252 &&
      wintext::charset::OemShape().codePage == 437)
    Require(OemUpperTable[0x81] == 0x9A, "OEM u umlaut uppercases to U umlaut");
}

void FirstAnsiUpper() {
  char text[] = "x";
  ANSIUpper(text, text);
}
void FirstOemUpper() {
  char text[] = "x";
  char upper[2];
  OemUpper(text, upper);
}
// Even a comparison of a pointer with itself builds the tables.
void FirstOemCompare() { Require(OemCompare(nullptr, nullptr, 1) == 0, "same pointer gives 0"); }
void FirstAnsiCompare() { Require(ANSICompare("a", "b", 0) == -1, "exact comparison"); }

void (*const kFirstCalls[])() = {FirstAnsiUpper, FirstOemUpper, FirstOemCompare, FirstAnsiCompare};

void FirstCallBuildsBothTables(void (*first)()) {
  RequireUnbuilt();
  first();
  RequireFinished();
  // Later calls use the tables as they stand: a marked entry shows there is no second build.
  const unsigned char q = 'q';  // the tables are indexed by bytes read as unsigned
  OemUpperTable[q] = '#';
  AnsiUpperTable[q] = '%';
  char text[] = "q";
  OemUpper(text, text);
  Require(text[0] == '#', "OemUpper reads the built table");
  ANSIUpper("q", text);
  Require(text[0] == '%', "ANSIUpper reads the built table");
  exit(0);
}

TEST(CaseTablesTest, FirstCallOfAnyCodePageFunctionBuildsBothTablesOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (size_t i = 0; i < sizeof kFirstCalls / sizeof kFirstCalls[0]; ++i) {
    EXPECT_EXIT(FirstCallBuildsBothTables(kFirstCalls[i]), ::testing::ExitedWithCode(0), "")
        << "first call " << i;
  }
}

// Many threads make their first code-page call at the same moment, then keep uppercasing every
// byte while any overlapping build would still be rewriting the tables. Every result must be
// the finished tables' result.
void ManyThreadsFirstCallAtOnce() {
  RequireUnbuilt();
  constexpr int kThreads = 32;
  constexpr int kRounds = 200;
  char all[256];
  for (int b = 1; b < 256; ++b) all[b - 1] = static_cast<char>(b);
  all[255] = 0;

  std::atomic<int> waiting{kThreads};
  std::vector<std::vector<unsigned char>> seenOem(kThreads), seenAnsi(kThreads);
  std::atomic<int> inconsistent{0};
  std::vector<wintext_test::Thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      waiting.fetch_sub(1);
      while (waiting.load() != 0) wintext_test::YieldThread();
      kFirstCalls[t % 4]();
      char oem[256], ansi[256];
      for (int round = 0; round < kRounds; ++round) {
        OemUpper(all, oem);
        ANSIUpper(all, ansi);
        if (round == 0) {
          seenOem[t].assign(oem, oem + 256);
          seenAnsi[t].assign(ansi, ansi + 256);
        } else if (memcmp(oem, seenOem[t].data(), 256) != 0 ||
                   memcmp(ansi, seenAnsi[t].data(), 256) != 0) {
          inconsistent.fetch_add(1);
        }
      }
    });
  }
  for (wintext_test::Thread& thread : threads) thread.join();

  RequireFinished();
  Require(inconsistent.load() == 0, "a thread saw the tables change after its first call");
  // What the finished tables give (byte by byte on a single-byte code page, a character at a
  // time on the others).
  char oem[256], ansi[256];
  OemUpper(all, oem);
  ANSIUpper(all, ansi);
  for (int t = 0; t < kThreads; ++t) {
    for (int b = 1; b < 256; ++b) {
      Require(seenOem[t][b - 1] == static_cast<unsigned char>(oem[b - 1]),
              "a thread saw an unfinished OEM table");
      Require(seenAnsi[t][b - 1] == static_cast<unsigned char>(ansi[b - 1]),
              "a thread saw an unfinished ANSI table");
    }
  }
  exit(0);
}

TEST(CaseTablesTest, ManyThreadsMakingTheirFirstCallAtOnceSeeOnlyFinishedTables) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int process = 0; process < 8; ++process) {
    EXPECT_EXIT(ManyThreadsFirstCallAtOnce(), ::testing::ExitedWithCode(0), "")
        << "process " << process;
  }
}

}  // namespace
