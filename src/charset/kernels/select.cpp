// SPDX-License-Identifier: MIT
// The choice of kernel set for the CPU at hand. Nothing here runs before the first conversion:
// no constructor, no thread-local state; the choice is one pointer, stored on first use.
#include <atomic>

#include "charset/kernels/kernels.h"

#if WINTEXT_UTF_KERNELS_X86
#include <cpuid.h>
#endif

namespace wintext::detail {
namespace {

#if WINTEXT_UTF_KERNELS_X86

// SSE2 is part of x86-64; on i686 the CPU says whether it has it (CPUID.1:EDX bit 26).
bool CpuHasSse2() {
#if defined(__x86_64__)
  return true;
#else
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  return (d & bit_SSE2) != 0;
#endif
}

// AVX2 is usable when the CPU has it and the system saves the YMM state (OSXSAVE, XCR0).
bool CpuHasAvx2() {
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
  unsigned xcr0 = 0;
  unsigned xcr0High = 0;
  __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  if ((xcr0 & 6u) != 6u) return false;
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid_count(7, 0, a, b, c, d);
  return (b & bit_AVX2) != 0;
}

int BestLevel() {
  if (!CpuHasSse2()) return kUtfPortable;
  return CpuHasAvx2() ? kUtfAvx2 : kUtfSse2;
}

const UtfKernels* const kLevels[] = {&kPortableKernels, &kSse2Kernels, &kAvx2Kernels};

#else

int BestLevel() { return kUtfPortable; }

const UtfKernels* const kLevels[] = {&kPortableKernels};

#endif

// Plain loads and stores of one pointer: a race between first calls stores the same value.
std::atomic<const UtfKernels*> selected{nullptr};

}  // namespace

const UtfKernels& SelectUtfKernels() {
  const UtfKernels* kernels = selected.load(std::memory_order_relaxed);
  if (kernels == nullptr) {
    kernels = kLevels[BestLevel()];
    selected.store(kernels, std::memory_order_relaxed);
  }
  return *kernels;
}

bool UseUtfKernels(int level) {
  if (level < 0 || level > BestLevel()) return false;
  selected.store(kLevels[level], std::memory_order_relaxed);
  return true;
}

}  // namespace wintext::detail
