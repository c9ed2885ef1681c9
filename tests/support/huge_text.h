// SPDX-License-Identifier: MIT
// Terminated texts of more than 2^31 or 2^32 units that cost a few MiB: one 4 MiB block of a
// fill unit mapped again and again, with a block of its own wherever a unit is changed and for
// the end (the terminator). Linux on 64-bit machines only; elsewhere, and where the tests would
// take minutes (sanitizers, Valgrind, an emulator), HugeTextsUnavailable() says why.
#ifndef WINTEXT_TESTS_SUPPORT_HUGE_TEXT_H
#define WINTEXT_TESTS_SUPPORT_HUGE_TEXT_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// Sanitizers would check the shadow of every byte of the huge texts.
#include "support/sanitized.h"

#if defined(__linux__) && UINTPTR_MAX > 0xFFFFFFFFu && !defined(WINTEXT_TEST_SANITIZED)
#define WINTEXT_TEST_HUGE_TEXTS 1
#endif

namespace wintext_test {

// What a test over a huge text scans it with: only the C library's strlen (seconds even without
// optimisation), or the library's own loops.
enum class HugeScans { kStrlen, kLibrary };

// Why the huge texts cannot be made or would be too slow here, or nullptr when they can run.
// WINTEXT_TEST_HUGE in the environment: 0 turns them all off (the emulated presets, where even
// strlen takes seconds a text), strlen keeps only the tests whose scans are the C library's (the
// coverage preset, whose unoptimised, counted loops take many minutes over 4 GiB).
inline const char* HugeTextsUnavailable(HugeScans scans = HugeScans::kLibrary) {
#if !defined(WINTEXT_TEST_HUGE_TEXTS)
  (void)scans;
#if defined(WINTEXT_TEST_SANITIZED)
  return "a sanitizer would check the shadow of every byte of a 4 GiB text";
#else
  return "huge texts are mapped with memfd_create on 64-bit Linux only";
#endif
#else
  const char* preload = getenv("LD_PRELOAD");
  if (preload != nullptr && strstr(preload, "vgpreload") != nullptr)
    return "Valgrind would take minutes over a 4 GiB text";
  const char* wanted = getenv("WINTEXT_TEST_HUGE");
  if (wanted != nullptr && strcmp(wanted, "0") == 0)
    return "WINTEXT_TEST_HUGE=0: scans of 4 GiB texts take minutes here";
  if (wanted != nullptr && strcmp(wanted, "strlen") == 0 && scans == HugeScans::kLibrary)
    return "WINTEXT_TEST_HUGE=strlen: the library's own scans of 4 GiB take minutes here";
  return nullptr;
#endif
}

#if defined(WINTEXT_TEST_HUGE_TEXTS)

template <class Unit>
class HugeText {
 public:
  static constexpr size_t kBlockBytes = size_t(4) << 20;
  static constexpr size_t kBlockUnits = kBlockBytes / sizeof(Unit);

  // length units of fill, each change put in place (offset, unit), then a 0 unit. data() is null
  // when the address space or the blocks could not be had.
  HugeText(size_t length, Unit fill, const std::vector<std::pair<size_t, Unit>>& changes = {})
      : mapped_((length / kBlockUnits + 1) * kBlockBytes) {
    const size_t blocks = length / kBlockUnits + 1;  // the last one holds the terminator
    const int full = Block(fill, kBlockUnits, {});
    void* reserved = full < 0 ? MAP_FAILED
                              : mmap(nullptr, mapped_, PROT_NONE,
                                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved != MAP_FAILED) {
      base_ = static_cast<char*>(reserved);
      bool ok = true;
      for (size_t i = 0; i < blocks && ok; ++i) {
        const size_t first = i * kBlockUnits;
        std::vector<std::pair<size_t, Unit>> here;
        for (const auto& change : changes) {
          if (change.first >= first && change.first - first < kBlockUnits)
            here.emplace_back(change.first - first, change.second);
        }
        const bool last = i + 1 == blocks;
        const int own =
            last || !here.empty() ? Block(fill, last ? length - first : kBlockUnits, here) : full;
        ok = own >= 0 && mmap(base_ + i * kBlockBytes, kBlockBytes, PROT_READ,
                              MAP_SHARED | MAP_FIXED, own, 0) != MAP_FAILED;
        if (own >= 0 && own != full) close(own);
      }
      if (!ok) {
        munmap(base_, mapped_);
        base_ = nullptr;
      }
    }
    if (full >= 0) close(full);
  }
  ~HugeText() {
    if (base_ != nullptr) munmap(base_, mapped_);
  }
  HugeText(const HugeText&) = delete;
  HugeText& operator=(const HugeText&) = delete;

  const Unit* data() const { return reinterpret_cast<const Unit*>(base_); }

 private:
  // A block of kBlockUnits units: filled units of fill, then 0s, with the changes in place.
  static int Block(Unit fill, size_t filled, const std::vector<std::pair<size_t, Unit>>& at) {
    const int fd = static_cast<int>(syscall(SYS_memfd_create, "wintext-huge-text", 0));
    if (fd < 0) return -1;
    std::vector<Unit> units(kBlockUnits, 0);
    for (size_t i = 0; i < filled; ++i) units[i] = fill;
    for (const auto& change : at) units[change.first] = change.second;
    if (write(fd, units.data(), kBlockBytes) != static_cast<ssize_t>(kBlockBytes)) {
      close(fd);
      return -1;
    }
    return fd;
  }

  size_t mapped_;
  char* base_ = nullptr;
};

#endif  // WINTEXT_TEST_HUGE_TEXTS

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_HUGE_TEXT_H
