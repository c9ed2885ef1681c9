// SPDX-License-Identifier: MIT
// For tests that run once per UTF kernel set: the level that this CPU and system can run, read
// from CPUID and XGETBV here, apart from the library's own choice (so that a set the library
// failed to offer is told from one the machine lacks); why a set cannot be used here; and
// putting the best set back afterwards.
#ifndef WINTEXT_TESTS_SUPPORT_KERNEL_LEVELS_H
#define WINTEXT_TESTS_SUPPORT_KERNEL_LEVELS_H

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "charset/kernels/kernels.h"

namespace wintext_test {

#if WINTEXT_KERNELS_X86
struct CpuidRegisters {
  uint32_t eax, ebx, ecx, edx;
};

inline CpuidRegisters Cpuid(uint32_t leaf, uint32_t subleaf) {
  CpuidRegisters r;
  __asm__ volatile("cpuid"
                   : "=a"(r.eax), "=b"(r.ebx), "=c"(r.ecx), "=d"(r.edx)
                   : "a"(leaf), "c"(subleaf));
  return r;
}

// 0 portable, 1 SSE2, 2 AVX2, 3 AVX-512: SSE2 when CPUID.1:EDX[26] says so; AVX2 when
// CPUID.7.0:EBX[5] says so and the system saves the XMM and YMM state (CPUID.1:ECX[27] OSXSAVE
// and [28] AVX, XCR0 bits 1 and 2); AVX-512 when also CPUID.7.0:EBX[16] F, [30] BW, [31] VL, [3]
// BMI1, [8] BMI2, ECX[1] VBMI, [6] VBMI2 and CPUID.1:ECX[23] POPCNT say so and the system saves
// the opmask and ZMM state too (XCR0 bits 5, 6 and 7).
inline int CpuKernelLevel() {
  const uint32_t highest = Cpuid(0, 0).eax;
  if (highest < 1) return 0;
  const CpuidRegisters one = Cpuid(1, 0);
  if ((one.edx & (1u << 26)) == 0) return 0;
  if (highest < 7 || (one.ecx & (1u << 27)) == 0 || (one.ecx & (1u << 28)) == 0) return 1;
  uint32_t xcr0 = 0, xcr0High = 0;
  __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  (void)xcr0High;
  if ((xcr0 & 6u) != 6u) return 1;
  const CpuidRegisters seven = Cpuid(7, 0);
  if ((seven.ebx & (1u << 5)) == 0) return 1;
  const uint32_t ebx = 1u << 16 | 1u << 30 | 1u << 31 | 1u << 3 | 1u << 8;
  const uint32_t ecx = 1u << 1 | 1u << 6;
  if ((xcr0 & 0xE0u) != 0xE0u || (seven.ebx & ebx) != ebx || (seven.ecx & ecx) != ecx ||
      (one.ecx & (1u << 23)) == 0)
    return 2;
#if WINTEXT_KERNELS_AVX512
  return 3;
#else
  return 2;  // the set is not built here (see KernelsUnavailable)
#endif
}
#else
inline int CpuKernelLevel() { return 0; }
#endif

// The reason a test for this set is skipped: the set is not in this build, or this CPU (or the
// system, which must save the AVX state) cannot run it.
inline const char* KernelsUnavailable(int level) {
#if !WINTEXT_KERNELS_X86
  if (level != wintext::internal::kPortable) return "vector kernels are not built for this target";
#endif
  if (level == wintext::internal::kSse2) return "this CPU lacks SSE2";
  if (level == wintext::internal::kAvx2)
    return "this CPU lacks AVX2 or the system does not save its state";
#if !WINTEXT_KERNELS_AVX512
  if (level == wintext::internal::kAvx512) return "the AVX-512 kernels are built for x86-64 only";
#endif
  if (level == wintext::internal::kAvx512)
    return "this CPU lacks AVX-512 F, BW, VL, VBMI or VBMI2 (or BMI2), or the system does not save "
           "the opmask and ZMM state";
  return "no such kernel set";
}

// The sets' names, for test names and messages.
inline const char* KernelLevelName(int level) {
  static const char* const kNames[] = {"Portable", "Sse2", "Avx2", "Avx512"};
  static_assert(sizeof kNames / sizeof kNames[0] == wintext::internal::kLevelCount, "a name a set");
  return level >= 0 && level < wintext::internal::kLevelCount ? kNames[level] : "None";
}

// Every level, for the parametrised tests.
inline std::vector<int> AllKernelLevels() {
  std::vector<int> levels;
  for (int level = 0; level < wintext::internal::kLevelCount; ++level) levels.push_back(level);
  return levels;
}

// Back to the best set this CPU can run, as on first use.
inline void UseBestKernels() {
  for (int level = wintext::internal::kLevelCount - 1; level >= 0; --level)
    if (wintext::internal::UseKernels(level)) return;
}

// A test that runs once for each kernel set, its parameter (instantiated over AllKernelLevels()
// and named by KernelSetName): skipped where the set cannot be used here, and the best set put
// back after it.
class EachKernelSet : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!wintext::internal::UseKernels(GetParam())) GTEST_SKIP() << KernelsUnavailable(GetParam());
  }
  void TearDown() override { UseBestKernels(); }
};

inline std::string KernelSetName(const ::testing::TestParamInfo<int>& param) {
  return KernelLevelName(param.param);
}

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_KERNEL_LEVELS_H
