// SPDX-License-Identifier: MIT
// For tests that run once per UTF kernel set: why a set cannot be used here, and putting the
// best set back afterwards.
#ifndef WINTEXT_TESTS_SUPPORT_KERNEL_LEVELS_H
#define WINTEXT_TESTS_SUPPORT_KERNEL_LEVELS_H

#include "charset/kernels/kernels.h"

namespace wintext_test {

// The reason a test for this set is skipped: the set is not in this build, or this CPU (or the
// system, which must save the AVX state) cannot run it.
inline const char* KernelsUnavailable(int level) {
#if !WINTEXT_UTF_KERNELS_X86
  if (level != wintext::detail::kUtfPortable)
    return "SSE2 and AVX2 kernels are not built for this target";
#endif
  if (level == wintext::detail::kUtfSse2) return "this CPU lacks SSE2";
  if (level == wintext::detail::kUtfAvx2)
    return "this CPU lacks AVX2 or the system does not save its state";
  return "no such kernel set";
}

// Back to the best set this CPU can run, as on first use.
inline void UseBestKernels() {
  for (int level = wintext::detail::kUtfAvx2; level >= 0; --level)
    if (wintext::detail::UseUtfKernels(level)) return;
}

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_KERNEL_LEVELS_H
