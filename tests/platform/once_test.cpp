// SPDX-License-Identifier: MIT
// The once-only guard, called directly: later calls find the action done and return at once,
// however the threads of a test happen to meet (the case tables' guard meets that case only by
// chance), and a reset guard runs its action again.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/once.h"
#include "support/thread.h"

namespace {

namespace pf = wintext::platform;

constexpr int kThreads = 8;
std::atomic<int> g_arrived{0};
std::atomic<int> g_runs{0};
std::atomic<int> g_finished{0};

// Runs until every thread has arrived, so that the others call while it runs.
void CountRun() {
  g_runs.fetch_add(1);
  while (g_arrived.load() < kThreads) wintext_test::YieldThread();
  g_finished.store(1);
}

TEST(OnceTest, RunsTheActionOnceAndEveryCallReturnsAfterIt) {
  static pf::OnceGuard guard;
  g_runs = 0;
  g_finished = 0;
  g_arrived = 0;
  std::vector<wintext_test::Thread> threads;
  std::atomic<int> sawUnfinished{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      g_arrived.fetch_add(1);
      pf::RunOnce(guard, CountRun);
      if (g_finished.load() == 0) sawUnfinished.fetch_add(1);
    });
  }
  for (wintext_test::Thread& thread : threads) thread.join();
  EXPECT_EQ(g_runs.load(), 1);
  EXPECT_EQ(sawUnfinished.load(), 0);

  // The guard is done: a later call returns without running the action.
  pf::RunOnce(guard, CountRun);
  EXPECT_EQ(g_runs.load(), 1);

  pf::ResetOnce(guard);
  g_finished = 0;
  pf::RunOnce(guard, CountRun);
  EXPECT_EQ(g_runs.load(), 2);
  EXPECT_EQ(g_finished.load(), 1);
  pf::RunOnce(guard, CountRun);
  EXPECT_EQ(g_runs.load(), 2);
}

}  // namespace
