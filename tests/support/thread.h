// SPDX-License-Identifier: MIT
// Threads for the tests: std::thread where the standard library has it, and the same small
// interface over Win32 threads where it does not (MinGW's win32 thread model before GCC 13).
#ifndef WINTEXT_TESTS_SUPPORT_THREAD_H
#define WINTEXT_TESTS_SUPPORT_THREAD_H

#include <utility>

#if defined(_WIN32) && defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define WINTEXT_TEST_WIN32_THREADS 1
#endif

#if defined(WINTEXT_TEST_WIN32_THREADS)
#include <stdlib.h>

#include <memory>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <thread>
#endif

namespace wintext_test {

#if defined(WINTEXT_TEST_WIN32_THREADS)

// Runs the callable on a new thread; join() waits for it. Like std::thread, a thread must be
// joined before it is destroyed.
class Thread {
 public:
  template <class Body>
  explicit Thread(Body body) {
    Start<Body>* start = new Start<Body>{std::move(body)};
    handle_ = CreateThread(nullptr, 0, &Start<Body>::Run, start, 0, nullptr);
    if (handle_ == nullptr) {
      delete start;
      abort();
    }
  }
  Thread(Thread&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  Thread& operator=(Thread&&) = delete;
  ~Thread() {
    if (handle_ != nullptr) abort();
  }

  void join() {
    WaitForSingleObject(handle_, INFINITE);
    CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  template <class Body>
  struct Start {
    Body body;
    static DWORD WINAPI Run(LPVOID parameter) {
      std::unique_ptr<Start> start(static_cast<Start*>(parameter));
      start->body();
      return 0;
    }
  };

  HANDLE handle_;
};

inline void YieldThread() { SwitchToThread(); }

#else

using Thread = std::thread;
inline void YieldThread() { std::this_thread::yield(); }

#endif

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_THREAD_H
