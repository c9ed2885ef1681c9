// SPDX-License-Identifier: MIT
// Allocation counting and failure injection over the test build of the library.
#ifndef WINTEXT_TESTS_SUPPORT_ALLOC_H
#define WINTEXT_TESTS_SUPPORT_ALLOC_H

#include "platform/test_hooks.h"

namespace wintext_test {

// Counts what the library allocates between its construction and a query.
class AllocationCounter {
 public:
  AllocationCounter() : requests_(wintext_test_allocations()), live_(wintext_test_live_blocks()) {}
  unsigned long Requests() const { return wintext_test_allocations() - requests_; }
  long LiveBlocks() const { return wintext_test_live_blocks() - live_; }

 private:
  unsigned long requests_;
  long live_;
};

// Makes the nth allocation from now fail, and disarms the switch when it goes out of scope.
class FailAllocation {
 public:
  explicit FailAllocation(unsigned long nth = 1) { wintext_test_fail_allocation(nth); }
  ~FailAllocation() { wintext_test_fail_allocation(0); }
  FailAllocation(const FailAllocation&) = delete;
  FailAllocation& operator=(const FailAllocation&) = delete;
};

// Lowers the largest Length a buffer may have while in scope.
class LengthLimit {
 public:
  explicit LengthLimit(uint32_t limit) { wintext_test_set_length_limit(limit); }
  ~LengthLimit() { wintext_test_set_length_limit(0); }
  LengthLimit(const LengthLimit&) = delete;
  LengthLimit& operator=(const LengthLimit&) = delete;
};

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_ALLOC_H
