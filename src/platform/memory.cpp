// SPDX-License-Identifier: MIT
// The counting allocator of the test build. The shipped build compiles this file to nothing.
#if defined(WINTEXT_TEST_HOOKS)

#include "platform/memory.h"

#include <atomic>

#include "platform/test_hooks.h"

namespace {
std::atomic<unsigned long> g_requests{0};
std::atomic<unsigned long> g_failAt{0};
std::atomic<long> g_live{0};
std::atomic<uint32_t> g_lengthLimit{wintext::platform::kMaxLength};
}  // namespace

namespace wintext::platform {

void* Allocate(size_t bytes) noexcept {
  unsigned long request = g_requests.fetch_add(1, std::memory_order_relaxed) + 1;
  unsigned long failAt = g_failAt.load(std::memory_order_relaxed);
  if (failAt != 0 && request == failAt) {
    g_failAt.store(0, std::memory_order_relaxed);
    return nullptr;
  }
  void* block = malloc(bytes);
  if (block != nullptr) g_live.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void Free(void* block) noexcept {
  if (block == nullptr) return;
  g_live.fetch_sub(1, std::memory_order_relaxed);
  free(block);
}

uint32_t LengthLimit() noexcept { return g_lengthLimit.load(std::memory_order_relaxed); }

}  // namespace wintext::platform

extern "C" {

void wintext_test_fail_allocation(unsigned long nth) {
  g_failAt.store(nth == 0 ? 0 : g_requests.load(std::memory_order_relaxed) + nth,
                 std::memory_order_relaxed);
}

unsigned long wintext_test_allocations(void) { return g_requests.load(std::memory_order_relaxed); }

long wintext_test_live_blocks(void) { return g_live.load(std::memory_order_relaxed); }

void wintext_test_set_length_limit(uint32_t limit) {
  g_lengthLimit.store(limit == 0 ? wintext::platform::kMaxLength : limit,
                      std::memory_order_relaxed);
}

}  // extern "C"

#endif  // WINTEXT_TEST_HOOKS
