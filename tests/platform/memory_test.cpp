// SPDX-License-Identifier: MIT
// The test build's allocator modes (WINTEXT_TEST_MEMORY): blocks that end against an
// inaccessible page and keep their alignment, fresh blocks filled with a pattern, and writes into
// a block's spare bytes caught on free. The dev preset's tests run with both modes on.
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
  return mode;
}

bool Guarding() { return (wintext_test_memory_mode() & WINTEXT_TEST_MEMORY_GUARD) != 0; }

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
        unsigned char* block = static_cast<unsigned char*>(wintext::platform::Allocate(13));
        block[13] = 0;
        wintext::platform::Free(block);
      },
      "written past its end");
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
