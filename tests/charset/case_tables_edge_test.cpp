// SPDX-License-Identifier: MIT
// Every value through the plain comparisons, after a prefix of NUL-adjacent and high values.
#include <gtest/gtest.h>
#include <wintext/charset.h>

namespace {

int Want(unsigned a, unsigned b) { return a < b ? -1 : (a > b ? 1 : 0); }

TEST(PlainCompareEdges, EveryPairOfBytes) {
  int wrong = 0;
  for (unsigned a = 1; a <= 0xFF; ++a) {
    for (unsigned b = 1; b <= 0xFF; ++b) {
      const char first[] = {'\x01', '\xFF', static_cast<char>(a), 0};
      const char second[] = {'\x01', '\xFF', static_cast<char>(b), 0};
      if (PhpStrCmpA(first, second) != Want(a, b) && ++wrong < 5)
        ADD_FAILURE() << std::hex << a << " against " << b;
    }
    // Against the shorter text: the terminator is the smallest value.
    const char longer[] = {'\x01', static_cast<char>(a), 0};
    const char shorter[] = {'\x01', 0};
    if ((PhpStrCmpA(longer, shorter) != 1 || PhpStrCmpA(shorter, longer) != -1) && ++wrong < 5)
      ADD_FAILURE() << std::hex << a << " against the end of the text";
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PlainCompareEdges, EveryUnitAgainstItsNeighboursAndTheSignAndSurrogateBoundaries) {
  const unsigned boundaries[] = {0x0001, 0x007F, 0x0080, 0x00FF, 0x0100, 0x7FFF, 0x8000, 0xD7FF,
                                 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF};
  int wrong = 0;
  for (unsigned u = 1; u <= 0xFFFF; ++u) {
    const unsigned short first[] = {0x0001, 0xFFFF, static_cast<unsigned short>(u), 0};
    auto check = [&](unsigned v) {
      if (v == 0 || v > 0xFFFF) return;
      const unsigned short second[] = {0x0001, 0xFFFF, static_cast<unsigned short>(v), 0};
      if ((PhpStrCmpW(first, second) != Want(u, v) || PhpStrCmpW(second, first) != Want(v, u)) &&
          ++wrong < 5)
        ADD_FAILURE() << std::hex << u << " against " << v;
    };
    for (unsigned v : boundaries) check(v);
    check(u - 1);
    check(u);
    check(u + 1);
    const unsigned short shorter[] = {0x0001, 0xFFFF, 0};
    if (PhpStrCmpW(first, shorter) != 1 && ++wrong < 5)
      ADD_FAILURE() << std::hex << u << " against the end of the text";
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
