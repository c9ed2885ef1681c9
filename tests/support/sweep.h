// SPDX-License-Identifier: MIT
// The every-allocation failure sweep: an operation is run once for each allocation it makes,
// with that allocation failing, and must give its failure value, leak nothing, leave its inputs
// as they were and succeed when it is called again.
#ifndef WINTEXT_TESTS_SUPPORT_SWEEP_H
#define WINTEXT_TESTS_SUPPORT_SWEEP_H

#include <gtest/gtest.h>

#include "support/alloc.h"

namespace wintext_test {

// One round of a sweep: the scenario calls Arm() right before the operation and Disarm() right
// after it; Disarm() tells whether the operation reached the allocation chosen to fail.
class SweepRound {
 public:
  explicit SweepRound(unsigned long nth) : nth_(nth) {}
  ~SweepRound() { wintext_test_fail_allocation(0); }
  SweepRound(const SweepRound&) = delete;
  SweepRound& operator=(const SweepRound&) = delete;

  void Arm() {
    start_ = wintext_test_allocations();
    wintext_test_fail_allocation(nth_);
  }
  bool Disarm() {
    wintext_test_fail_allocation(0);
    made_ = wintext_test_allocations() - start_;
    failed_ = made_ >= nth_;
    return failed_;
  }
  unsigned long Made() const { return made_; }
  bool Failed() const { return failed_; }
  unsigned long Nth() const { return nth_; }

 private:
  unsigned long nth_;
  unsigned long start_ = 0;
  unsigned long made_ = 0;
  bool failed_ = false;
};

// Runs scenario(round) with the 1st, 2nd, ... allocation between Arm() and Disarm() failing,
// until a round makes fewer allocations than the one chosen. The scenario makes its inputs,
// checks the outcome of the failed call (or of the full call in the last round), checks its
// inputs, calls the operation again without a failure, and destroys everything it made: after
// each round no block may be left. Returns the number of allocations of the full call.
template <class Scenario>
unsigned long SweepAllocations(Scenario scenario) {
  for (unsigned long nth = 1; nth < 64; ++nth) {
    SCOPED_TRACE(testing::Message() << "allocation " << nth << " fails");
    AllocationCounter counter;
    SweepRound round(nth);
    scenario(round);
    EXPECT_EQ(counter.LiveBlocks(), 0) << "blocks left after the round";
    if (!round.Failed()) {
      EXPECT_GT(nth, 1u) << "the operation made no allocation";
      return round.Made();
    }
    if (testing::Test::HasFatalFailure()) return 0;
  }
  ADD_FAILURE() << "the operation never stopped allocating";
  return 0;
}

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_SWEEP_H
