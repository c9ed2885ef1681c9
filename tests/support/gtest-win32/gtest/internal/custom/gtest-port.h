// SPDX-License-Identifier: MIT
// GoogleTest configuration for compilers whose standard library has no std::mutex (MinGW's win32
// thread model before GCC 13). GoogleTest's Windows build is thread-safe through its own Win32
// primitives, except for Notification, which it builds on std::mutex and std::condition_variable;
// this one is given here instead. GoogleTest uses it only to start the threads of its own
// ThreadWithParam.
#ifndef WINTEXT_TESTS_GTEST_WIN32_CUSTOM_GTEST_PORT_H
#define WINTEXT_TESTS_GTEST_WIN32_CUSTOM_GTEST_PORT_H

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : notified_(false) {}
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true, std::memory_order_release); }
  void WaitForNotification() {
    while (!notified_.load(std::memory_order_acquire)) {
    }
  }

 private:
  std::atomic<bool> notified_;
};

}  // namespace internal
}  // namespace testing

#endif  // WINTEXT_TESTS_GTEST_WIN32_CUSTOM_GTEST_PORT_H
