// SPDX-License-Identifier: MIT
// The counting allocator of the test build. The shipped build compiles this file to nothing.
//
// Besides counting, the test allocator has two modes, chosen once per process by the words in
// the environment variable WINTEXT_TEST_MEMORY (read at the first allocation):
// - "guard": every block ends against an inaccessible page, so that reading or writing past the
//   end of a buffer faults at once, without a sanitizer. Block sizes are rounded up to a multiple
//   of 4 bytes so that the counts at the start stay aligned (and a path info, whose size is a
//   multiple of 8, lands 8-aligned): an access less than 4 bytes past the end of a block whose
//   size is not a multiple of 4 lands in those spare bytes instead. They hold the fill pattern,
//   and freeing a block checks that they still do, so a write there is caught on free.
// - "front": every block starts right after an inaccessible page, so that reading or writing
//   before the start of a block faults at once. Such a block starts a page of its own; the rest of
//   its last page holds the fill pattern, checked on free, and a second inaccessible page follows
//   that page. Its header sits in a page of its own before the guard page.
//   With both "guard" and "front" the requests take turns: odd-numbered ones (as
//   wintext_test_allocations() counts them) end against a page, even-numbered ones start after
//   one, so that one run of a suite meets both kinds of block.
// - "fill": fresh blocks are filled with the byte 0xA5 before the library writes them, so that a
//   character the library forgot to write is neither NUL nor a backslash.
// The checker presets (sanitizers, Valgrind) leave both modes off: they watch memory themselves.
#if defined(WINTEXT_TEST_HOOKS)

#include "platform/memory.h"

#include <atomic>

#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "platform/test_hooks.h"

namespace {
std::atomic<unsigned long> g_requests{0};
std::atomic<unsigned long> g_failAt{0};
std::atomic<long> g_live{0};
std::atomic<uint32_t> g_lengthLimit{wintext::platform::kMaxLength};

constexpr unsigned kModeKnown = 0x100;
std::atomic<unsigned> g_mode{0};
constexpr unsigned char kFillByte = 0xA5;
constexpr size_t kBlockAlignment = 4;

bool HasWord(const char* list, const char* word) {
  const size_t n = strlen(word);
  for (const char* p = list; (p = strstr(p, word)) != nullptr; p += n) {
    const bool starts = p == list || p[-1] == ',';
    const bool ends = p[n] == 0 || p[n] == ',';
    if (starts && ends) return true;
  }
  return false;
}

unsigned Mode() {
  unsigned mode = g_mode.load(std::memory_order_relaxed);
  if (mode == 0) {
    // Several threads may get here at once; they all read the same answer.
    mode = kModeKnown;
    const char* words = getenv("WINTEXT_TEST_MEMORY");
    if (words != nullptr) {
      if (HasWord(words, "guard")) mode |= WINTEXT_TEST_MEMORY_GUARD;
      if (HasWord(words, "front")) mode |= WINTEXT_TEST_MEMORY_FRONT;
      if (HasWord(words, "fill")) mode |= WINTEXT_TEST_MEMORY_FILL;
    }
    g_mode.store(mode, std::memory_order_relaxed);
  }
  return mode;
}

// What a guarded block needs to be freed and checked: kept just before a block that ends against
// the page, and at the end of the page before the guard page of a block that starts after one.
// A block that starts a page is always of the second kind: one that ends against the page is
// never page-aligned (its size, rounded, is then a whole number of pages, and it is given the
// second kind instead, which ends against a page too).
struct GuardHeader {
  char* base;
  size_t mapped;
  size_t bytes;
};

size_t PageSize() {
#if defined(_WIN32)
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

// Without the C runtime's stdio: the Windows DLL is linked without the start files that its
// imported data (stderr) would need.
[[noreturn]] void ReportAndAbort(const char* message) {
#if defined(_WIN32)
  DWORD written;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, static_cast<DWORD>(strlen(message)), &written,
            nullptr);
#else
  ssize_t written = write(2, message, strlen(message));
  (void)written;
#endif
  abort();
}

GuardHeader* EndHeaderOf(void* block) {
  const uintptr_t at = (reinterpret_cast<uintptr_t>(block) - sizeof(GuardHeader)) &
                       ~static_cast<uintptr_t>(alignof(GuardHeader) - 1);
  return reinterpret_cast<GuardHeader*>(at);
}

// The header of a block that starts a page: at the end of the page before the guard page.
GuardHeader* FrontHeaderOf(void* block, size_t page) {
  const uintptr_t at = (reinterpret_cast<uintptr_t>(block) - page - sizeof(GuardHeader)) &
                       ~static_cast<uintptr_t>(alignof(GuardHeader) - 1);
  return reinterpret_cast<GuardHeader*>(at);
}

std::atomic<size_t> g_pageSize{0};

size_t CachedPageSize() {
  size_t page = g_pageSize.load(std::memory_order_relaxed);
  if (page == 0) {
    page = PageSize();
    g_pageSize.store(page, std::memory_order_relaxed);
  }
  return page;
}

// mapped bytes, readable and writable, or null.
char* MapPages(size_t mapped) {
#if defined(_WIN32)
  return static_cast<char*>(
      VirtualAlloc(nullptr, mapped, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
#else
  void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // uncovered: defensive — the system refuses a mapping of a size that passed the check on the
  // block's size (test allocator)
  return map == MAP_FAILED ? nullptr : static_cast<char*>(map);
#endif
}

void UnmapPages(char* base, size_t mapped) {
#if defined(_WIN32)
  (void)mapped;
  VirtualFree(base, 0, MEM_RELEASE);
#else
  munmap(base, mapped);
#endif
}

bool ProtectPage(char* page, size_t size) {
#if defined(_WIN32)
  DWORD old;
  return VirtualProtect(page, size, PAGE_NOACCESS, &old) != 0;
#else
  return mprotect(page, size, PROT_NONE) == 0;
#endif
}

size_t Rounded(size_t bytes) { return (bytes + kBlockAlignment - 1) & ~(kBlockAlignment - 1); }

void* GuardedAllocate(size_t bytes, bool fill, bool front) {
  const size_t page = CachedPageSize();
  if (bytes > SIZE_MAX / 2) return nullptr;
  const size_t rounded = Rounded(bytes);
  // A block whose rounded size is a whole number of pages (or 0) would start a page: it takes the
  // layout of the blocks that start after a guard page, which ends against one as well.
  if (!front && rounded % page != 0) {
    const size_t needed = rounded + sizeof(GuardHeader) + alignof(GuardHeader);
    const size_t dataPages = (needed + page - 1) / page;
    const size_t mapped = (dataPages + 1) * page;
    char* base = MapPages(mapped);
    // uncovered: defensive — the system refused the mapping (test allocator)
    if (base == nullptr) return nullptr;
    // uncovered: defensive — the system refuses to protect a page of a mapping just made (test
    // allocator)
    if (!ProtectPage(base + dataPages * page, page)) {
      UnmapPages(base, mapped);
      return nullptr;
    }
    char* block = base + dataPages * page - rounded;
    GuardHeader* header = EndHeaderOf(block);
    header->base = base;
    header->mapped = mapped;
    header->bytes = bytes;
    // The spare bytes always hold the pattern, so that a write there shows on free.
    memset(block + (fill ? 0 : bytes), kFillByte, rounded - (fill ? 0 : bytes));
    return block;
  }
  // The header's page, the guard page, the block's pages, and a guard page after them.
  const size_t dataPages = rounded == 0 ? 1 : (rounded + page - 1) / page;
  const size_t mapped = (dataPages + 3) * page;
  char* base = MapPages(mapped);
  // uncovered: defensive — the system refused the mapping (test allocator)
  if (base == nullptr) return nullptr;
  // uncovered: defensive — the system refuses to protect a page of a mapping just made (test
  // allocator)
  if (!ProtectPage(base + page, page) || !ProtectPage(base + (dataPages + 2) * page, page)) {
    UnmapPages(base, mapped);
    return nullptr;
  }
  char* block = base + 2 * page;
  GuardHeader* header = FrontHeaderOf(block, page);
  header->base = base;
  header->mapped = mapped;
  header->bytes = bytes;
  memset(block + (fill ? 0 : bytes), kFillByte, dataPages * page - (fill ? 0 : bytes));
  return block;
}

void GuardedFree(void* block) {
  const size_t page = CachedPageSize();
  const bool front = reinterpret_cast<uintptr_t>(block) % page == 0;
  GuardHeader* header = front ? FrontHeaderOf(block, page) : EndHeaderOf(block);
  const size_t end = front ? header->mapped - 3 * page : Rounded(header->bytes);
  const unsigned char* spare = static_cast<unsigned char*>(block) + header->bytes;
  for (size_t i = 0; i < end - header->bytes; ++i) {
    // uncovered: death test — AWriteIntoTheSpareBytesIsCaughtOnFree and
    // AWritePastAFrontGuardedBlockIsCaught write past a block; their children abort here
    if (spare[i] != kFillByte) {
      ReportAndAbort("wintext test allocator: a block was written past its end\n");
    }
  }
  UnmapPages(header->base, header->mapped);
}

}  // namespace

namespace wintext::platform {

void* Allocate(size_t bytes) noexcept {
  unsigned long request = g_requests.fetch_add(1, std::memory_order_relaxed) + 1;
  unsigned long failAt = g_failAt.load(std::memory_order_relaxed);
  if (failAt != 0 && request == failAt) {
    g_failAt.store(0, std::memory_order_relaxed);
    return nullptr;
  }
  const unsigned mode = Mode();
  constexpr unsigned kGuards = WINTEXT_TEST_MEMORY_GUARD | WINTEXT_TEST_MEMORY_FRONT;
  void* block;
  if ((mode & kGuards) != 0) {
    // With both kinds, even-numbered requests start after the page.
    const bool front = (mode & kGuards) == WINTEXT_TEST_MEMORY_FRONT ||
                       ((mode & kGuards) == kGuards && request % 2 == 0);
    block = GuardedAllocate(bytes, (mode & WINTEXT_TEST_MEMORY_FILL) != 0, front);
  } else {
    block = malloc(bytes);
    if (block != nullptr && (mode & WINTEXT_TEST_MEMORY_FILL) != 0) memset(block, kFillByte, bytes);
  }
  if (block != nullptr) g_live.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void Free(void* block) noexcept {
  if (block == nullptr) return;
  g_live.fetch_sub(1, std::memory_order_relaxed);
  if ((Mode() & (WINTEXT_TEST_MEMORY_GUARD | WINTEXT_TEST_MEMORY_FRONT)) != 0)
    GuardedFree(block);
  else
    free(block);
}

uint32_t LengthLimit() noexcept { return g_lengthLimit.load(std::memory_order_relaxed); }

}  // namespace wintext::platform

extern "C" {

void wintext_test_fail_allocation(unsigned long nth) {
  g_failAt.store(nth == 0 ? 0 : g_requests.load(std::memory_order_relaxed) + nth,
                 std::memory_order_relaxed);
}

unsigned long wintext_test_allocations(void) { return g_requests.load(std::memory_order_relaxed); }

long wintext_test_live_blocks(void) { return g_live.load(std::memory_order_relaxed); }

void wintext_test_set_length_limit(uint32_t limit) {
  g_lengthLimit.store(limit == 0 ? wintext::platform::kMaxLength : limit,
                      std::memory_order_relaxed);
}

unsigned wintext_test_memory_mode(void) { return Mode() & ~kModeKnown; }

}  // extern "C"

#endif  // WINTEXT_TEST_HOOKS
