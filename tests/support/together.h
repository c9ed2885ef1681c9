// SPDX-License-Identifier: MIT
// Starting several threads at the same moment.
#ifndef WINTEXT_TESTS_SUPPORT_TOGETHER_H
#define WINTEXT_TESTS_SUPPORT_TOGETHER_H

#include <atomic>
#include <vector>

#include "support/thread.h"

namespace wintext_test {

constexpr int kThreads = 8;

// Starts kThreads threads at once on body(index) and returns the number that reported a fault.
template <class Body>
inline int RunTogether(Body body) {
  std::atomic<int> ready{0};
  std::atomic<int> faults{0};
  std::vector<wintext_test::Thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) wintext_test::YieldThread();
      if (!body(t)) faults.fetch_add(1);
    });
  }
  for (wintext_test::Thread& th : threads) th.join();
  return faults.load();
}

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_TOGETHER_H
