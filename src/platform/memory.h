// SPDX-License-Identifier: MIT
// The general-purpose allocator as the library sees it.
//
// The shipped library calls the C runtime's malloc and free directly (inlined here, no cost). The
// test build of the library (WINTEXT_TEST_HOOKS) routes every block through counters that tests
// read and through a switch that makes a chosen allocation fail; see test_hooks.h.
#ifndef WINTEXT_SRC_PLATFORM_MEMORY_H
#define WINTEXT_SRC_PLATFORM_MEMORY_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

namespace wintext::platform {

// The largest Length a buffer may have: Length + 1 must still fit the 32-bit count.
constexpr uint32_t kMaxLength = 0xFFFFFFFEu;

#if defined(WINTEXT_TEST_HOOKS)
void* Allocate(size_t bytes) noexcept;
void Free(void* block) noexcept;
uint32_t LengthLimit() noexcept;
#else
inline void* Allocate(size_t bytes) noexcept { return malloc(bytes); }
inline void Free(void* block) noexcept { free(block); }
inline uint32_t LengthLimit() noexcept { return kMaxLength; }
#endif

}  // namespace wintext::platform

#endif  // WINTEXT_SRC_PLATFORM_MEMORY_H
