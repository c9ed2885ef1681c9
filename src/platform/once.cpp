// SPDX-License-Identifier: MIT
// The once-only guard: InitOnceExecuteOnce on Windows, an atomic state elsewhere.
#include "platform/once.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <thread>
#endif

namespace wintext::platform {

#if defined(_WIN32)

static_assert(sizeof(INIT_ONCE) == sizeof(OnceGuard) && alignof(INIT_ONCE) <= alignof(OnceGuard),
              "OnceGuard holds an INIT_ONCE");

namespace {

struct OnceAction {
  void (*action)();
};

BOOL CALLBACK RunAction(PINIT_ONCE /*once*/, PVOID parameter, PVOID* /*context*/) {
  static_cast<OnceAction*>(parameter)->action();
  return TRUE;
}

}  // namespace

void RunOnce(OnceGuard& guard, void (*action)()) noexcept {
  OnceAction call = {action};
  InitOnceExecuteOnce(reinterpret_cast<PINIT_ONCE>(&guard), RunAction, &call, nullptr);
}

#if defined(WINTEXT_TEST_HOOKS) || defined(WINTEXT_SHAPE_HOOK)
void ResetOnce(OnceGuard& guard) noexcept { guard.state = nullptr; }
#endif

#else

namespace {
enum OnceState { kIdle = 0, kRunning = 1, kDone = 2 };
}  // namespace

void RunOnce(OnceGuard& guard, void (*action)()) noexcept {
  if (guard.state.load(std::memory_order_acquire) == kDone) return;
  int expected = kIdle;
  // uncovered: thread timing — taken when a test's threads meet while the action runs
  if (guard.state.compare_exchange_strong(expected, kRunning, std::memory_order_acquire,
                                          std::memory_order_acquire)) {
    action();
    guard.state.store(kDone, std::memory_order_release);
    return;
  }
  // Another thread runs the action; it is short (a few table passes), so wait by yielding.
  // uncovered: thread timing — taken when a test's threads meet while the action runs
  while (guard.state.load(std::memory_order_acquire) != kDone) std::this_thread::yield();
}

#if defined(WINTEXT_TEST_HOOKS) || defined(WINTEXT_SHAPE_HOOK)
void ResetOnce(OnceGuard& guard) noexcept { guard.state.store(kIdle, std::memory_order_release); }
#endif

#endif  // _WIN32

}  // namespace wintext::platform
