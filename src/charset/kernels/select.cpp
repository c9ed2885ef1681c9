// SPDX-License-Identifier: MIT
// The choice of kernel set for the CPU at hand. Nothing here runs before the first call: no
// constructor, no thread-local state; the choice is one pointer, stored on first use.
#include <atomic>

#include "charset/kernels/kernels.h"

#if WINTEXT_KERNELS_X86
#include <cpuid.h>
#endif

namespace wintext::internal {
namespace {

#if WINTEXT_KERNELS_X86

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

// AVX2 is usable when the CPU has it and the system saves the XMM and YMM state (OSXSAVE, XCR0
// bits 1 and 2).
bool CpuHasAvx2() {
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  // uncovered: another CPU — one whose CPUID has no leaf 1
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  // uncovered: another CPU — one without AVX, or a system that does not enable XSAVE
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
  unsigned xcr0 = 0;
  unsigned xcr0High = 0;
  __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  // uncovered: another CPU — a system that does not save the XMM and YMM state
  if ((xcr0 & 6u) != 6u) return false;
  // uncovered: another CPU — one whose CPUID has no leaf 7
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid_count(7, 0, a, b, c, d);
  return (b & bit_AVX2) != 0;
}

// AVX-512 F, BW, VL, VBMI and VBMI2 (with BMI1, BMI2 and POPCNT, which every such CPU has) are
// usable when the CPU has them and the system saves the opmask and ZMM state too (XCR0 bits 5 to
// 7, besides 1 and 2). Called where AVX2 is usable.
#if WINTEXT_KERNELS_AVX512
bool CpuHasAvx512() {
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  unsigned xcr0 = 0;
  unsigned xcr0High = 0;
  __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  // uncovered: another CPU — a system that does not save the opmask and ZMM state
  if ((xcr0 & 0xE6u) != 0xE6u) return false;
  __cpuid_count(7, 0, a, b, c, d);
  const unsigned ebx = bit_AVX512F | bit_AVX512BW | bit_AVX512VL | bit_BMI | bit_BMI2;
  const unsigned ecx = bit_AVX512VBMI | bit_AVX512VBMI2;
  // uncovered: another CPU — one without an AVX-512 subset or BMI that the kernels use
  if ((b & ebx) != ebx || (c & ecx) != ecx) return false;
  // uncovered: another CPU — one whose CPUID has no leaf 1
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  return (c & bit_POPCNT) != 0;
}
#endif

int BestLevel() {
  // uncovered: another CPU — one without SSE2 (an x86-64 CPU always has it; the check serves 32-bit
  // builds)
  if (!CpuHasSse2()) return kPortable;
  // uncovered: another CPU — one without AVX2, or a system that does not save its state
  if (!CpuHasAvx2()) return kSse2;
#if WINTEXT_KERNELS_AVX512
  // uncovered: another CPU — one with AVX2 but not the AVX-512 subsets
  return CpuHasAvx512() ? kAvx512 : kAvx2;
#else
  return kAvx2;
#endif
}

const Kernels* const kLevels[] = {
    &kPortableKernels,
    &kSse2Kernels,
    &kAvx2Kernels,
#if WINTEXT_KERNELS_AVX512
    &kAvx512Kernels,
#endif
};

#else

int BestLevel() { return kPortable; }

const Kernels* const kLevels[] = {&kPortableKernels};

#endif

}  // namespace

// Plain loads and stores of one pointer: a race between first calls stores the same value.
std::atomic<const Kernels*> selectedKernels{nullptr};

const Kernels& ChooseKernels() {
  const Kernels* const kernels = kLevels[BestLevel()];
  selectedKernels.store(kernels, std::memory_order_relaxed);
  return *kernels;
}

bool UseKernels(int level) {
  if (level < 0 || level > BestLevel()) return false;
  selectedKernels.store(kLevels[level], std::memory_order_relaxed);
  return true;
}

int KernelLevelInUse() {
  const Kernels* in = &SelectKernels();
  int level = 0;
  while (kLevels[level] != in) ++level;
  return level;
}

}  // namespace wintext::internal
