// SPDX-License-Identifier: MIT
// Terminated texts longer than an int can count, through every function that measures a source
// to its terminator: the validators never call such a text well-formed unless it is, and never
// give an offset that wrapped; the lengths and the conversions count it whole. The texts are
// mapped blocks (support/huge_text.h): a few MiB of memory, a second or two of scanning each.
#include <gtest/gtest.h>
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <wintext/caption.h>
#include <wintext/charset.h>
#include <wintext/path.h>
#include <wintext/string.h>

#include <vector>

#include "support/guarded.h"
#include "support/huge_text.h"
#include "support/kernel_levels.h"

namespace {

#if defined(WINTEXT_TEST_HUGE_TEXTS)  // 64-bit Linux

constexpr size_t kTwo31 = size_t(1) << 31;
constexpr size_t kTwo32 = size_t(1) << 32;

using wintext_test::Guarded;
using wintext_test::HugeText;

struct Stray {
  size_t length;  // units of 'a' before the terminator
  size_t at;      // where the one ill-formed unit stands
  long long expected;
};

// Around INT_MAX the offset still fits and then must not; around 2^32 it would wrap to a small
// offset, or to -1 (2^32 - 1).
const Stray kStrays[] = {
    {kTwo31 + 64, INT_MAX, INT_MAX}, {kTwo31 + 64, kTwo31, -2},     {kTwo31 + 64, kTwo31 + 5, -2},
    {kTwo32 + 64, kTwo32 - 1, -2},   {kTwo32 + 64, kTwo32 + 7, -2},
};

// Runs check once for each kernel set that this CPU can run: the portable loops, SSE2 and AVX2
// each hand over to the exact step past 2^31 and 2^32 on their own. One text serves all three, so
// that its pages are mapped in once.
template <class Check>
void AtEveryKernelLevel(Check check) {
  for (int level : wintext_test::AllKernelLevels()) {
    if (!wintext::internal::UseKernels(level)) continue;
    SCOPED_TRACE(wintext_test::KernelLevelName(level));
    check();
  }
  wintext_test::UseBestKernels();
}

template <class Unit, class Find>
void CheckStrays(Unit stray, Find find) {
  for (const Stray& s : kStrays) {
    HugeText<Unit> text(s.length, Unit{'a'}, {{s.at, stray}});
    if (text.data() == nullptr) GTEST_SKIP() << "cannot map " << s.length << " units";
    AtEveryKernelLevel([&] {
      EXPECT_EQ(s.expected, find(text.data())) << "stray at " << s.at << " of " << s.length;
    });
  }
}

#endif  // WINTEXT_TEST_HUGE_TEXTS

TEST(HugeText, FindInvalidUtf8) {
  if (const char* why = wintext_test::HugeTextsUnavailable()) GTEST_SKIP() << why;
#if defined(WINTEXT_TEST_HUGE_TEXTS)
  const auto find = [](const char* s) { return static_cast<long long>(FindInvalidUtf8(s, -1)); };
  CheckStrays<char>(static_cast<char>(0x80), find);
  // A lead byte cut short by the terminator, far beyond INT_MAX.
  HugeText<char> cut(kTwo32 + 64, 'a', {{kTwo32 + 63, static_cast<char>(0xC3)}});
  if (cut.data() != nullptr) {
    AtEveryKernelLevel([&] { EXPECT_EQ(-2, find(cut.data())); });
  }
#endif
}

TEST(HugeText, FindInvalidUtf16) {
  if (const char* why = wintext_test::HugeTextsUnavailable()) GTEST_SKIP() << why;
#if defined(WINTEXT_TEST_HUGE_TEXTS)
  const auto find = [](const unsigned short* s) {
    return static_cast<long long>(FindInvalidUtf16(s, -1));
  };
  CheckStrays<unsigned short>(0xDC00, find);  // a low surrogate alone
  HugeText<unsigned short> last(kTwo32 + 64, 'a', {{kTwo32 + 63, 0xD800}});  // a high one last
  if (last.data() != nullptr) {
    AtEveryKernelLevel([&] { EXPECT_EQ(-2, find(last.data())); });
  }
#endif
}

// Well-formed huge texts: -1 from the validators, the whole length from the length functions, and
// a conversion into a small destination that fails with the characters that fit.
TEST(HugeText, WellFormedTextsCountWhole) {
  if (const char* why = wintext_test::HugeTextsUnavailable()) GTEST_SKIP() << why;
#if defined(WINTEXT_TEST_HUGE_TEXTS)
  const size_t length = kTwo32 + 64;
  {
    HugeText<char> text(length, 'a');
    if (text.data() == nullptr) GTEST_SKIP() << "cannot map " << length << " bytes";
    AtEveryKernelLevel([&] {
      EXPECT_EQ(-1, FindInvalidUtf8(text.data(), -1));
      EXPECT_EQ(length, Utf16LengthFromUtf8(text.data(), -1));
      Guarded<unsigned short> wide(4);
      EXPECT_EQ(0, ConvertUtf8ToUtf16(text.data(), -1, wide.data(), 4));
      EXPECT_EQ((std::vector<unsigned short>{'a', 'a', 'a', 0}), wide.Contents());
    });
  }
  HugeText<unsigned short> text(length, 'a');
  if (text.data() == nullptr) GTEST_SKIP() << "cannot map " << length << " units";
  AtEveryKernelLevel([&] {
    EXPECT_EQ(-1, FindInvalidUtf16(text.data(), -1));
    EXPECT_EQ(length + 3, Utf8LengthFromUtf16(text.data(), -1, 1));
    Guarded<char> narrow(6);
    EXPECT_EQ(0, ConvertUtf16ToUtf8(text.data(), -1, narrow.data(), 6, 1));
    EXPECT_EQ((std::vector<char>{'\xEF', '\xBB', '\xBF', 'a', 'a', 0}), narrow.Contents());
  });
#endif
}

// A string's Length has 32 bits: a text longer than it can count, measured by strlen, gives the
// null string wherever it is measured (never a string of its length modulo 2^32, here 2).
TEST(HugeText, StringsRefuseWhatTheirLengthCannotCount) {
  using wintext_test::HugeScans;
  if (const char* why = wintext_test::HugeTextsUnavailable(HugeScans::kStrlen)) GTEST_SKIP() << why;
#if defined(WINTEXT_TEST_HUGE_TEXTS)
  HugeText<char> text(kTwo32 + 2, 'a');
  if (text.data() == nullptr) GTEST_SKIP() << "cannot map 4 GiB of address space";
  EXPECT_TRUE(wintext::String(text.data()).IsNull());
  EXPECT_TRUE((wintext::String("ab") + text.data()).IsNull());
  EXPECT_TRUE(wintext::WinCaption(text.data(), "x").IsNull());
  EXPECT_TRUE(wintext::WinCaption("x", text.data()).IsNull());
  EXPECT_TRUE((wintext::Path("C:\\dir") / text.data()).IsNull());
#endif
}

}  // namespace
