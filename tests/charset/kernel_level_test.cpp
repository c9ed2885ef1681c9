// SPDX-License-Identifier: MIT
// The UTF kernel set that the library chooses on its own is the highest one that the CPU can run
// (the CPU's answer read apart from the library), and every set up to that one can be chosen.
// Its own executable, so that the first conversion of the process is the one looked at here.
#include <gtest/gtest.h>
#include <wintext/charset.h>

#include "charset/kernels/kernels.h"
#include "support/kernel_levels.h"

namespace {

namespace detail = wintext::detail;

TEST(KernelLevel, TheLibraryChoosesTheHighestSetTheCpuCanRun) {
  // The first conversion makes the choice; nothing before it in this process has converted.
  unsigned short out[4];
  ASSERT_EQ(ConvertUtf8ToUtf16("ab", -1, out, 4), 1);
  const detail::UtfKernels* chosen = &detail::SelectUtfKernels();

  const int cpu = wintext_test::CpuKernelLevel();
  for (int level = detail::kUtfPortable; level <= detail::kUtfAvx2; ++level)
    EXPECT_EQ(detail::UseUtfKernels(level), level <= cpu) << "level " << level;
  ASSERT_TRUE(detail::UseUtfKernels(cpu));
  EXPECT_EQ(chosen, &detail::SelectUtfKernels()) << "the library chose less than level " << cpu;
  // The sets are distinct tables, so the comparison above tells them apart.
  for (int level = detail::kUtfPortable; level < cpu; ++level) {
    ASSERT_TRUE(detail::UseUtfKernels(level));
    EXPECT_NE(chosen, &detail::SelectUtfKernels()) << "level " << level;
  }
}

}  // namespace
