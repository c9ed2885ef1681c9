// SPDX-License-Identifier: MIT
// The UTF kernel set that the library chooses on its own is the highest one that the CPU can run
// (the CPU's answer read apart from the library), and every set up to that one can be chosen.
// Its own executable, so that the first conversion of the process is the one looked at here.
#include <gtest/gtest.h>
#include <wintext/charset.h>

#include "charset/kernels/kernels.h"
#include "support/kernel_levels.h"

namespace {

namespace internal = wintext::internal;

TEST(KernelLevel, TheLibraryChoosesTheHighestSetTheCpuCanRun) {
  // The first conversion makes the choice; nothing before it in this process has converted.
  unsigned short out[4];
  ASSERT_EQ(ConvertUtf8ToUtf16("ab", -1, out, 4), 1);
  const int chosen = internal::KernelLevelInUse();

  const int cpu = wintext_test::CpuKernelLevel();
  EXPECT_EQ(chosen, cpu) << "the library chose " << wintext_test::KernelLevelName(chosen)
                         << " where the CPU runs " << wintext_test::KernelLevelName(cpu);
  for (int level = internal::kPortable; level < internal::kLevelCount; ++level) {
    EXPECT_EQ(internal::UseKernels(level), level <= cpu) << wintext_test::KernelLevelName(level);
    if (level <= cpu) {
      EXPECT_EQ(internal::KernelLevelInUse(), level);
    }
  }
  // Every set has every entry: no caller checks for a null one.
  for (int level = internal::kPortable; level <= cpu; ++level) {
    ASSERT_TRUE(internal::UseKernels(level));
    const internal::Kernels& k = internal::SelectKernels();
    const void* const entries[] = {reinterpret_cast<const void*>(k.asciiToUtf16),
                                   reinterpret_cast<const void*>(k.terminatedAsciiToUtf16),
                                   reinterpret_cast<const void*>(k.asciiToUtf8),
                                   reinterpret_cast<const void*>(k.multiToUtf8),
                                   reinterpret_cast<const void*>(k.multiToUtf16),
                                   reinterpret_cast<const void*>(k.utf8Length),
                                   reinterpret_cast<const void*>(k.firstInvalidUtf16),
                                   reinterpret_cast<const void*>(k.utf16Length),
                                   reinterpret_cast<const void*>(k.wellFormedUtf8),
                                   reinterpret_cast<const void*>(k.terminatedLength8),
                                   reinterpret_cast<const void*>(k.terminatedLength16),
                                   reinterpret_cast<const void*>(k.compareFolding),
                                   reinterpret_cast<const void*>(k.foldedAsciiPrefix)};
    static_assert(sizeof entries == sizeof(internal::Kernels), "every entry listed");
    for (const void* entry : entries)
      EXPECT_NE(entry, nullptr) << wintext_test::KernelLevelName(level);
  }
  // No such set: refused, and the set in use stays.
  ASSERT_TRUE(internal::UseKernels(internal::kPortable));
  for (int level : {-1, int{internal::kLevelCount}}) {
    EXPECT_FALSE(internal::UseKernels(level)) << level;
    EXPECT_EQ(internal::KernelLevelInUse(), internal::kPortable) << level;
  }
}

}  // namespace
