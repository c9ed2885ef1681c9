// SPDX-License-Identifier: MIT
// Conversion between the ANSI code page and UTF-16 into caller-sized destinations.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <wintext/charset.h>

#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "support/guarded.h"
#include "support/text.h"

namespace {

using wintext_test::Guarded;
using wintext_test::Text;

struct MbToUtf16 {
  static constexpr const char* kName = "MbToUtf16";
  typedef char From;
  typedef unsigned short To;
  static int Convert(const From* source, To* destination, int count) {
    return ConvertMbToUtf16(source, destination, count);
  }
};

struct Utf16ToMb {
  static constexpr const char* kName = "Utf16ToMb";
  typedef unsigned short From;
  typedef char To;
  static int Convert(const From* source, To* destination, int count) {
    return ConvertUtf16ToMb(source, destination, count);
  }
};

template <class Direction>
class AnsiConvertTest : public ::testing::Test {
 protected:
  // The source (null when absent) at the end of a guarded buffer.
  struct Source {
    typedef typename Direction::From Unit;
    explicit Source(const Text<Unit>* text) : buffer(text ? text->size() + 1 : 0) {
      if (text == nullptr) return;
      for (size_t i = 0; i <= text->size(); ++i) buffer[i] = text->c_str()[i];
      data = buffer.data();
    }
    Guarded<Unit> buffer;
    const Unit* data = nullptr;
  };
};

typedef ::testing::Types<MbToUtf16, Utf16ToMb> Directions;
struct DirectionNames {
  template <class Direction>
  static std::string GetName(int) {
    return Direction::kName;
  }
};
TYPED_TEST_SUITE(AnsiConvertTest, Directions, DirectionNames);

constexpr int kFiller = -1;  // the slot keeps the filler the destination was made with
constexpr int kAny = -2;     // what a failed conversion left there: not looked at

TYPED_TEST(AnsiConvertTest, HonoursTheCapacityAndTerminatesTheDestination) {
  typedef typename TypeParam::From From;
  typedef typename TypeParam::To To;
  const Text<From> abc("abc");
  const Text<From> empty("");
  struct Case {
    const Text<From>* source;  // null: a null source
    int capacity;
    int result;
    std::vector<int> slots;  // the whole destination afterwards
  };
  const int a = 'a', b = 'b', c = 'c', F = kFiller;
  const std::vector<Case> cases = {
      // A capacity of 0 writes nothing (the destination is the guard page itself).
      {nullptr, 0, 1, {}},
      {&empty, 0, 1, {}},
      {&abc, 0, 1, {}},
      {nullptr, 1, 1, {0}},
      {nullptr, 3, 1, {0, F, F}},
      {&empty, 1, 1, {0}},
      {&empty, 3, 1, {0, F, F}},
      {&abc, 1, 0, {0}},
      {&abc, 3, 0, {kAny, kAny, 0}},
      {&abc, 4, 1, {a, b, c, 0}},
      {&abc, 5, 1, {a, b, c, 0, kAny}},
      {&abc, 10, 1, {a, b, c, 0, kAny, kAny, kAny, kAny, kAny, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << (k.source ? (k.source->size() ? "abc" : "empty") : "null")
                                      << " into " << k.capacity);
    typename TestFixture::Source source(k.source);
    Guarded<To> destination(static_cast<size_t>(k.capacity));
    const To filler = destination.size() ? destination[0] : To();
    EXPECT_EQ(TypeParam::Convert(source.data, destination.data(), k.capacity), k.result);
    for (size_t i = 0; i < k.slots.size(); ++i) {
      if (k.slots[i] == kAny) continue;
      const To expected = k.slots[i] == kFiller ? filler : static_cast<To>(k.slots[i]);
      EXPECT_EQ(destination[i], expected) << "slot " << i;
    }
    if (k.source != nullptr) {
      EXPECT_EQ(wintext_test::UnitsOf(source.data), wintext_test::UnitsOf(*k.source));
    }
  }
}

#if !defined(_WIN32)

// Off Windows the ANSI code page is Windows-1252.

std::vector<unsigned> AllBytes() {
  std::vector<unsigned> bytes;
  for (unsigned byte = 1; byte <= 0xFF; ++byte) bytes.push_back(byte);
  return bytes;
}

TEST(AnsiCodePageTest, Windows1252ToUtf16) {
  Guarded<char> source(256);
  for (unsigned byte = 1; byte <= 0xFF; ++byte) source[byte - 1] = static_cast<char>(byte);
  source[255] = 0;
  Guarded<unsigned short> wide(256);
  ASSERT_EQ(ConvertMbToUtf16(source.data(), wide.data(), 256), 1);
  EXPECT_EQ(wide[255], 0);
  for (unsigned byte = 1; byte < 0x80; ++byte) EXPECT_EQ(wide[byte - 1], byte);
  for (unsigned byte = 0xA0; byte <= 0xFF; ++byte) EXPECT_EQ(wide[byte - 1], byte);
  // The five bytes 1252 leaves undefined stand for the control characters of the same value.
  for (unsigned byte : {0x81u, 0x8Du, 0x8Fu, 0x90u, 0x9Du}) EXPECT_EQ(wide[byte - 1], byte);
  EXPECT_EQ(wide[0x80 - 1], 0x20AC);  // euro sign
  EXPECT_EQ(wide[0x8A - 1], 0x0160);  // S caron
  EXPECT_EQ(wide[0x99 - 1], 0x2122);  // trade mark sign
  EXPECT_EQ(wide[0x9F - 1], 0x0178);  // Y diaeresis

  // And back: every byte, the undefined five included, comes back as itself.
  Guarded<char> back(256);
  ASSERT_EQ(ConvertUtf16ToMb(wide.data(), back.data(), 256), 1);
  EXPECT_EQ(wintext_test::UnitsOf(back.data()), AllBytes());
}

TEST(AnsiCodePageTest, CharactersWithoutAByteBecomeQuestionMarks) {
  struct Case {
    Text<unsigned short> source;
    const char* expected;
  };
  typedef Text<unsigned short> W;
  const std::vector<Case> cases = {
      {W::Units({0x0100, 0x4E2D, 0x20AC}), "??\x80"},  // A macron, a CJK ideograph, euro sign
      {W::Units({0xD83D, 0xDE00, 0x41}), "??A"},       // each half of a surrogate pair
      {W::Units({0xD800, 0x41, 0xDC00}), "?A?"},       // and each unpaired half
      {W::Units({0xFFFF, 0x0178}), "?\x9F"},
  };
  for (const Case& c : cases) {
    const size_t length = strlen(c.expected);
    Guarded<char> exact(length + 1);
    EXPECT_EQ(ConvertUtf16ToMb(c.source.c_str(), exact.data(), static_cast<int>(length + 1)), 1);
    EXPECT_STREQ(exact.data(), c.expected);
    // One byte short: the conversion fails and the destination is still terminated.
    Guarded<char> shorter(length);
    EXPECT_EQ(ConvertUtf16ToMb(c.source.c_str(), shorter.data(), static_cast<int>(length)), 0);
    EXPECT_EQ(shorter[length - 1], 0);
  }
}

#endif  // !_WIN32

// Sanitizers would check the shadow of all 4 GiB of the huge text below.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WINTEXT_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define WINTEXT_TEST_SANITIZED 1
#endif
#endif

#if defined(__linux__) && UINTPTR_MAX > 0xFFFFFFFFu && !defined(WINTEXT_TEST_SANITIZED)

// A text of more than 4 Gi bytes that costs 8 MiB: one 4 MiB block of 'a' mapped again and
// again, then a block that ends the text a few bytes in.
class HugeText {
 public:
  static constexpr size_t kBlock = size_t(4) << 20;

  // blocks full blocks, then tail more bytes of 'a' and the terminator.
  HugeText(size_t blocks, size_t tail) : mapped_((blocks + 1) * kBlock) {
    const int full = Block(kBlock);
    const int last = Block(tail);
    void* reserved =
        full < 0 || last < 0
            ? MAP_FAILED
            : mmap(nullptr, mapped_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved != MAP_FAILED) {
      base_ = static_cast<char*>(reserved);
      bool ok = true;
      for (size_t i = 0; i <= blocks && ok; ++i) {
        ok = mmap(base_ + i * kBlock, kBlock, PROT_READ, MAP_SHARED | MAP_FIXED,
                  i < blocks ? full : last, 0) != MAP_FAILED;
      }
      if (!ok) {
        munmap(base_, mapped_);
        base_ = nullptr;
      }
    }
    if (full >= 0) close(full);
    if (last >= 0) close(last);
  }
  ~HugeText() {
    if (base_ != nullptr) munmap(base_, mapped_);
  }
  HugeText(const HugeText&) = delete;
  HugeText& operator=(const HugeText&) = delete;

  const char* data() const { return base_; }

 private:
  // A block of kBlock bytes: length bytes of 'a', then 0s.
  static int Block(size_t length) {
    const int fd = static_cast<int>(syscall(SYS_memfd_create, "wintext-huge-text", 0));
    if (fd < 0) return -1;
    std::vector<char> bytes(kBlock, 0);
    memset(bytes.data(), 'a', length);
    if (write(fd, bytes.data(), kBlock) != static_cast<ssize_t>(kBlock)) {
      close(fd);
      return -1;
    }
    return fd;
  }

  size_t mapped_;
  char* base_ = nullptr;
};

// The service takes the count with the terminator as an int: a longer text must not be cut to
// what its length is modulo 2^32 (here 2 bytes) and reported as converted.
TEST(AnsiConvertLimitTest, TextLongerThanTheServiceCountFails) {
  // Valgrind would take a minute over the 4 GiB; its preload library tells it is there.
  const char* preload = getenv("LD_PRELOAD");
  if (preload != nullptr && strstr(preload, "vgpreload") != nullptr) GTEST_SKIP() << "Valgrind";
  HugeText text((size_t(1) << 32) / HugeText::kBlock, 2);
  if (text.data() == nullptr) GTEST_SKIP() << "cannot map 4 GiB of address space";
  ASSERT_EQ(strlen(text.data()), (size_t(1) << 32) + 2);
  Guarded<unsigned short> destination(10);
  EXPECT_EQ(ConvertMbToUtf16(text.data(), destination.data(), 10), 0);
  EXPECT_EQ(destination[0], 0);
  EXPECT_EQ(destination[9], 0);
}

#endif

}  // namespace
