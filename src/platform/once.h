// SPDX-License-Identifier: MIT
// The once-only guard that one-time builds (the code-page case tables) run under: on Windows
// InitOnceExecuteOnce, elsewhere an atomic state (once.cpp).
#ifndef WINTEXT_SRC_PLATFORM_ONCE_H
#define WINTEXT_SRC_PLATFORM_ONCE_H

#if !defined(_WIN32)
#include <atomic>
#endif

namespace wintext::platform {

// A once-only guard; a static OnceGuard needs no initialiser (all zero).
struct OnceGuard {
#if defined(_WIN32)
  void* state;  // an INIT_ONCE
#else
  std::atomic<int> state;
#endif
};

// Runs action exactly once per guard, however many threads call at the same time; every call
// returns only after the action has finished, and sees everything the action wrote.
void RunOnce(OnceGuard& guard, void (*action)()) noexcept;

#if defined(WINTEXT_TEST_HOOKS) || defined(WINTEXT_SHAPE_HOOK)
// Makes the guard run its action again on the next RunOnce. Only while no RunOnce of it runs.
void ResetOnce(OnceGuard& guard) noexcept;
#endif

}  // namespace wintext::platform

#endif  // WINTEXT_SRC_PLATFORM_ONCE_H
