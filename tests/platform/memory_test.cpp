// SPDX-License-Identifier: MIT
// The test build's allocator modes (WINTEXT_TEST_MEMORY): blocks that end against an
// inaccessible page and keep their alignment, blocks that start right after one, fresh blocks
// filled with a pattern, and writes into a block's spare bytes caught on free. The dev preset's
// tests run with all of them on.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <wintext/path.h>

#include <string>

#include "path/access.h"
#include "platform/memory.h"
#include "platform/test_hooks.h"
#include "string/buffer.h"
#include "support/guarded.h"
#include "support/huge_text.h"
#include "support/sanitized.h"
#include "support/text.h"

namespace {

using wintext_test::Text;

unsigned ModeAskedFor() {
  const char* words = getenv("WINTEXT_TEST_MEMORY");
  if (words == nullptr) return 0;
  const std::string list = std::string(",") + words + ",";
  unsigned mode = 0;
  if (list.find(",guard,") != std::string::npos) mode |= WINTEXT_TEST_MEMORY_GUARD;
  if (list.find(",fill,") != std::string::npos) mode |= WINTEXT_TEST_MEMORY_FILL;
  if (list.find(",front,") != std::string::npos) mode |= WINTEXT_TEST_MEMORY_FRONT;
  return mode;
}

bool Guarding() { return (wintext_test_memory_mode() & WINTEXT_TEST_MEMORY_GUARD) != 0; }
using wintext_test::PageSize;

bool GuardingFronts() { return (wintext_test_memory_mode() & WINTEXT_TEST_MEMORY_FRONT) != 0; }

// Makes the next block the library allocates one that ends against the page (front false) or
// one that starts after it (front true): with both modes on, the requests take turns, so an odd
// one out is spent. False when the mode gives no such block.
bool NextBlockGuards(bool front) {
  const bool ends = Guarding();
  const bool starts = GuardingFronts();
  if (front ? !starts : !ends) return false;
  if (ends && starts && ((wintext_test_allocations() + 1) % 2 == 0) != front)
    wintext::platform::Free(wintext::platform::Allocate(1));
  return true;
}

TEST(TestAllocator, TakesItsModesFromTheEnvironment) {
  // Allocate once, so that the mode is settled, then compare with what was asked for.
  wintext::platform::Free(wintext::platform::Allocate(1));
  EXPECT_EQ(wintext_test_memory_mode(), ModeAskedFor());
}

// A request no block can hold gives null in every mode (a guarded block would need twice its
// size), and freeing null does nothing; neither changes the count of live blocks. Sanitizers
// report such a request instead of answering it.
TEST(TestAllocator, RefusesWhatNoBlockCanHoldAndFreesNull) {
#if defined(WINTEXT_TEST_SANITIZED)
  GTEST_SKIP() << "a sanitizer's allocator reports a request of half the address space";
#else
  const char* preload = getenv("LD_PRELOAD");
  if (preload != nullptr && strstr(preload, "vgpreload") != nullptr)
    GTEST_SKIP() << "Valgrind's allocator warns of a request of half the address space";
  const long live = wintext_test_live_blocks();
  EXPECT_EQ(wintext::platform::Allocate(SIZE_MAX / 2 + 1), nullptr);
  wintext::platform::Free(nullptr);
  EXPECT_EQ(wintext_test_live_blocks(), live);
#endif
}

// A block of no bytes, and one whose size is a whole page, start a page of their own in both
// guarded modes (the layout that ends against a page too), and are freed without complaint.
TEST(TestAllocator, GivesBlocksOfWholePagesAPageOfTheirOwn) {
  if (!Guarding() && !GuardingFronts()) GTEST_SKIP() << "WINTEXT_TEST_MEMORY asks for no guard";
  const long live = wintext_test_live_blocks();
  for (size_t bytes : {size_t{0}, PageSize()}) {
    void* block = wintext::platform::Allocate(bytes);
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % PageSize(), 0u) << bytes;
    wintext::platform::Free(block);
  }
  EXPECT_EQ(wintext_test_live_blocks(), live);
}

template <class Char>
class GuardedBlocks : public ::testing::Test {};
TYPED_TEST_SUITE(GuardedBlocks, wintext_test::Widths, wintext_test::WidthNames);

// Every buffer and path info keeps the alignment of its type, whatever the length of its text.
TYPED_TEST(GuardedBlocks, KeepTheirAlignment) {
  using Data = wintext::BasicStringData<TypeParam>;
  using Info = wintext::BasicPathInfo<TypeParam>;
  std::basic_string<TypeParam> text;
  for (int n = 1; n <= 64; ++n) {
    text.push_back(static_cast<TypeParam>(n % 2 == 0 ? '\\' : 'a' + n % 26));
    const wintext::BasicPath<TypeParam> path(text.c_str());
    path.GetDrive();
    const Info* pathInfo = wintext::detail::PathAccess<TypeParam>::PathInfoOf(path);
    ASSERT_NE(pathInfo, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(path.GetData()) % alignof(Data), 0u) << n;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pathInfo) % alignof(Info), 0u) << n;
  }
}

#if GTEST_HAS_DEATH_TEST
// A read of the first byte after a buffer's (rounded) end faults: for texts whose buffer size is
// a multiple of 4 that is the character after the terminator.
TYPED_TEST(GuardedBlocks, ReadingPastTheEndFaults) {
  if (!Guarding()) GTEST_SKIP() << "WINTEXT_TEST_MEMORY does not ask for guard pages";
  using Data = wintext::BasicStringData<TypeParam>;
  for (const char* text : {"abc", "abcdefg", "a", "ab"}) {
    const Text<TypeParam> t(text);
    ASSERT_TRUE(NextBlockGuards(false));
    const wintext::BasicString<TypeParam> s(t.c_str());
    const size_t bytes = offsetof(Data, Text) + (t.size() + 1) * sizeof(TypeParam);
    const volatile unsigned char* end =
        reinterpret_cast<const unsigned char*>(s.GetData()) + ((bytes + 3) & ~size_t{3});
    EXPECT_DEATH(
        {
          volatile unsigned char c = *end;
          (void)c;
        },
        "")
        << text;
    if (bytes % 4 == 0) {
      EXPECT_EQ(const_cast<const unsigned char*>(end),
                reinterpret_cast<const unsigned char*>(s.GetText() + t.size() + 1));
    }
  }
}

TEST(TestAllocator, AWriteIntoTheSpareBytesIsCaughtOnFree) {
  if (!Guarding()) GTEST_SKIP() << "WINTEXT_TEST_MEMORY does not ask for guard pages";
  EXPECT_DEATH(
      {
        ASSERT_TRUE(NextBlockGuards(false));
        unsigned char* block = static_cast<unsigned char*>(wintext::platform::Allocate(13));
        block[13] = 0;
        wintext::platform::Free(block);
      },
      "written past its end");
}

// A read of the byte before a buffer faults, and so does one before a path info; the buffer and
// the path info begin a page, and so keep their alignment.
TYPED_TEST(GuardedBlocks, ReadingBeforeTheStartFaults) {
  if (!GuardingFronts()) GTEST_SKIP() << "WINTEXT_TEST_MEMORY does not ask for front guard pages";
  for (const char* text : {R"(C:\dir\file)"}) {
    const Text<TypeParam> t(text);
    ASSERT_TRUE(NextBlockGuards(true));
    const wintext::BasicPath<TypeParam> path(t.c_str());
    ASSERT_TRUE(NextBlockGuards(true));
    path.GetDrive();
    const auto* info = wintext::detail::PathAccess<TypeParam>::PathInfoOf(path);
    ASSERT_NE(info, nullptr);
    for (const void* start :
         {static_cast<const void*>(path.GetData()), static_cast<const void*>(info)}) {
      const volatile unsigned char* before = static_cast<const unsigned char*>(start) - 1;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(start) % PageSize(), 0u);
      EXPECT_DEATH(
          {
            volatile unsigned char c = *before;
            (void)c;
          },
          "")
          << text;
    }
  }
}

// A block that starts after the page has the rest of its last page for spare bytes: a write
// anywhere there is caught on free, and one past that page faults.
TEST(TestAllocator, AWritePastAFrontGuardedBlockIsCaught) {
  if (!GuardingFronts()) GTEST_SKIP() << "WINTEXT_TEST_MEMORY does not ask for front guard pages";
  // Past the rounded size, which the blocks that end against the page check (each death costs
  // seconds under Wine: one case).
  for (size_t past : {size_t{200}}) {
    EXPECT_DEATH(
        {
          ASSERT_TRUE(NextBlockGuards(true));
          unsigned char* block = static_cast<unsigned char*>(wintext::platform::Allocate(13));
          block[13 + past] = 0;
          wintext::platform::Free(block);
        },
        "written past its end")
        << past;
  }
  // A whole page: the next byte is in the guard page after it.
  const size_t page = PageSize();
  EXPECT_DEATH(
      {
        ASSERT_TRUE(NextBlockGuards(true));
        volatile unsigned char* block =
            static_cast<unsigned char*>(wintext::platform::Allocate(page));
        block[page] = 0;
      },
      "");
}
#endif

TEST(TestAllocator, FillsFreshBlocksWithThePattern) {
  if ((wintext_test_memory_mode() & WINTEXT_TEST_MEMORY_FILL) == 0)
    GTEST_SKIP() << "WINTEXT_TEST_MEMORY does not ask for the fill";
  for (size_t n : {size_t{1}, size_t{13}, size_t{4096}, size_t{5000}}) {
    unsigned char* block = static_cast<unsigned char*>(wintext::platform::Allocate(n));
    ASSERT_NE(block, nullptr);
    size_t filled = 0;
    while (filled < n && block[filled] == 0xA5) ++filled;
    EXPECT_EQ(filled, n);
    wintext::platform::Free(block);
  }
}

}  // namespace
