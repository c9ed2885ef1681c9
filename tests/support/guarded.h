// SPDX-License-Identifier: MIT
// Buffers that end at an inaccessible page, so that a read or write one element past the end
// faults at once, or that begin right after one, so that a read before the start does. Used for
// the destinations and sources of the plain functions' tests and for the backward scans.
#ifndef WINTEXT_TESTS_SUPPORT_GUARDED_H
#define WINTEXT_TESTS_SUPPORT_GUARDED_H

#include <stddef.h>
#include <string.h>

#include <initializer_list>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace wintext_test {

// The size of the pages that the guard pages are made of.
inline size_t PageSize() {
#if defined(_WIN32)
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

// Where a buffer meets its inaccessible page: its last element just before it, or its first
// element just after it (so that a read one element before the start faults at once; a second
// inaccessible page then follows the buffer's last page, not necessarily its last element).
enum class GuardAt { kEnd, kStart };

// count elements of T whose last one is followed directly by a guard page, or whose first one
// follows one. A count of 0 at the end gives a pointer to the guard page itself: any access
// faults.
template <class T>
class Guarded {
 public:
  explicit Guarded(size_t count, GuardAt at = GuardAt::kEnd) : count_(count) {
    const size_t page = PageSize();
    const size_t bytes = count * sizeof(T);
    const size_t dataPages = (bytes + page - 1) / page;
    const size_t before = at == GuardAt::kStart ? page : 0;
    mapped_ = before + (dataPages + 1) * page;
#if defined(_WIN32)
    base_ = static_cast<char*>(
        VirtualAlloc(nullptr, mapped_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old;
    VirtualProtect(base_ + before + dataPages * page, page, PAGE_NOACCESS, &old);
    if (before != 0) VirtualProtect(base_, page, PAGE_NOACCESS, &old);
#else
    base_ = static_cast<char*>(
        mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(base_ + before + dataPages * page, page, PROT_NONE);
    if (before != 0) mprotect(base_, page, PROT_NONE);
#endif
    data_ = reinterpret_cast<T*>(at == GuardAt::kStart ? base_ + page
                                                       : base_ + dataPages * page - bytes);
    // A recognisable filler, so that tests can see what was left untouched.
    memset(static_cast<void*>(data_), 0xCC, bytes);
  }
  // A guarded copy of the given elements (a terminated source needs its terminator listed).
  Guarded(std::initializer_list<T> items) : Guarded(items.size()) {
    size_t i = 0;
    for (const T& item : items) data_[i++] = item;
  }
  template <class U>
  static Guarded Copy(const std::vector<U>& items, GuardAt at = GuardAt::kEnd) {
    Guarded g(items.size(), at);
    for (size_t i = 0; i < items.size(); ++i) g.data_[i] = static_cast<T>(items[i]);
    return g;
  }
  ~Guarded() {
    if (base_ == nullptr) return;
#if defined(_WIN32)
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, mapped_);
#endif
  }
  Guarded(Guarded&& other) noexcept
      : count_(other.count_), mapped_(other.mapped_), base_(other.base_), data_(other.data_) {
    other.base_ = nullptr;
  }
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;
  Guarded& operator=(Guarded&&) = delete;

  T* data() { return data_; }
  const T* data() const { return data_; }
  size_t size() const { return count_; }
  T& operator[](size_t i) { return data_[i]; }
  std::vector<T> Contents() const { return std::vector<T>(data_, data_ + count_); }

 private:
  size_t count_;
  size_t mapped_ = 0;
  char* base_ = nullptr;
  T* data_ = nullptr;
};

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_GUARDED_H
