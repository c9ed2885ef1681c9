// SPDX-License-Identifier: MIT
// The UTF functions over sources that begin right after an inaccessible page, at every kernel
// set: the kernels look back from a block's edge, or from the first fault, to the first byte of
// the sequence that runs across it, and a look-back that runs one unit too far faults at once.
// The sources are made of the units that make them look furthest back: all lead bytes, all
// continuation bytes, surrogates at the start; counted and terminated, and of lengths about the
// blocks' sizes. Each answer is held to the plain rendering's (tests/oracle).
#include <gtest/gtest.h>
#include <wintext/charset.h>

#include <string>
#include <vector>

#include "oracle/utf_reference.h"
#include "support/guarded.h"
#include "support/kernel_levels.h"

namespace {

using wintext_test::GuardAt;
using wintext_test::Guarded;

const size_t kLengths[] = {1, 2, 3, 4, 5, 15, 16, 17, 31, 32, 33, 63, 64, 65, 95, 129, 200};

// count copies of the units, after the units of head.
template <class Unit>
std::vector<Unit> Repeated(std::vector<Unit> head, std::vector<Unit> units, size_t count) {
  std::vector<Unit> t = head;
  while (t.size() < count) t.insert(t.end(), units.begin(), units.end());
  t.resize(count);
  return t;
}

std::vector<std::vector<unsigned char>> Utf8Sources(size_t n) {
  std::vector<std::vector<unsigned char>> sources;
  for (unsigned b : {0x80u, 0xBFu, 0xC2u, 0xDFu, 0xE0u, 0xEDu, 0xEFu, 0xF0u, 0xF4u, 0xF5u, 0xFFu})
    sources.push_back(Repeated<unsigned char>({}, {static_cast<unsigned char>(b)}, n));
  // A lead byte first, continuation bytes after it; well-formed sequences after a stray one.
  for (unsigned lead : {0xC3u, 0xE3u, 0xF0u, 0xF4u})
    sources.push_back(Repeated<unsigned char>({static_cast<unsigned char>(lead)}, {0x80}, n));
  sources.push_back(Repeated<unsigned char>({0x80}, {0xE3, 0x81, 0x82}, n));
  sources.push_back(Repeated<unsigned char>({0xBF, 0xBF}, {0xF0, 0x9F, 0x98, 0x80}, n));
  return sources;
}

std::vector<std::vector<unsigned short>> Utf16Sources(size_t n) {
  std::vector<std::vector<unsigned short>> sources;
  for (unsigned u : {0xDC00u, 0xDFFFu, 0xD800u, 0xDBFFu})
    sources.push_back(Repeated<unsigned short>({}, {static_cast<unsigned short>(u)}, n));
  // A low surrogate first, then pairs; a high one, then low ones; ASCII after a low one.
  sources.push_back(Repeated<unsigned short>({0xDC00}, {0xD800, 0xDC00}, n));
  sources.push_back(Repeated<unsigned short>({0xDBFF}, {0xDFFF}, n));
  sources.push_back(Repeated<unsigned short>({0xDC00}, {'a'}, n));
  return sources;
}

// A copy of the units, terminated or not, whose first unit follows the inaccessible page.
template <class Char, class Unit>
Guarded<Char> AtPageStart(const std::vector<Unit>& units, bool terminated) {
  std::vector<Unit> copy(units);
  if (terminated) copy.push_back(0);
  return Guarded<Char>::Copy(copy, GuardAt::kStart);
}

// The offset of the first ill-formed sequence of p[0, n) under Unicode's definition, or -1.
int FirstInvalidUtf8(const std::vector<unsigned char>& p) {
  for (size_t i = 0; i < p.size();) {
    const unsigned b = p[i];
    size_t length = 1;
    unsigned low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    if (b >= 0xE0 && b <= 0xEF)
      length = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
    if (b >= 0xF0 && b <= 0xF4)
      length = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
    if (b >= 0x80 && length == 1) return static_cast<int>(i);
    for (size_t k = 1; k < length; ++k) {
      if (i + k >= p.size() || p[i + k] < low || p[i + k] > high) return static_cast<int>(i);
      low = 0x80, high = 0xBF;
    }
    i += length;
  }
  return -1;
}

// The offset of the first unpaired surrogate, or -1.
int FirstUnpaired(const std::vector<unsigned short>& t) {
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] >= 0xDC00 && t[i] <= 0xDFFF) return static_cast<int>(i);
    if (t[i] >= 0xD800 && t[i] <= 0xDBFF) {
      if (i + 1 == t.size() || t[i + 1] < 0xDC00 || t[i + 1] > 0xDFFF) return static_cast<int>(i);
      ++i;
    }
  }
  return -1;
}

class LookBackKernels : public wintext_test::EachKernelSet {};
INSTANTIATE_TEST_SUITE_P(Kernels, LookBackKernels,
                         ::testing::ValuesIn(wintext_test::AllKernelLevels()),
                         wintext_test::KernelSetName);

TEST_P(LookBackKernels, Utf8SourcesFromTheirStart) {
  using wintext_oracle::ReferenceUtf16Length;
  using wintext_oracle::ReferenceUtf8ToUtf16;
  for (size_t n : kLengths)
    for (const std::vector<unsigned char>& units : Utf8Sources(n))
      for (bool terminated : {false, true}) {
        const Guarded<char> source = AtPageStart<char>(units, terminated);
        const int count = terminated ? -1 : static_cast<int>(n);
        SCOPED_TRACE(testing::Message() << n << " bytes from " << std::hex << unsigned{units[0]}
                                        << (terminated ? ", terminated" : ""));
        // Into room for all of it, and into room for half of it.
        for (size_t room : {n + 2, n / 2 + 1}) {
          std::vector<unsigned short> out(room, 0xEEEE), expected(room, 0xEEEE);
          const int result =
              ConvertUtf8ToUtf16(source.data(), count, out.data(), static_cast<unsigned>(room));
          const int reference = ReferenceUtf8ToUtf16(source.data(), count, expected.data(),
                                                     static_cast<unsigned>(room));
          EXPECT_EQ(result, reference) << "room " << room;
          EXPECT_EQ(out, expected) << "room " << room;
        }
        EXPECT_EQ(Utf16LengthFromUtf8(source.data(), count),
                  ReferenceUtf16Length(source.data(), count, n));
        EXPECT_EQ(FindInvalidUtf8(source.data(), count), FirstInvalidUtf8(units));
      }
}

TEST_P(LookBackKernels, Utf16SourcesFromTheirStart) {
  using wintext_oracle::ReferenceUtf16ToUtf8;
  using wintext_oracle::ReferenceUtf8Length;
  for (size_t n : kLengths)
    for (const std::vector<unsigned short>& units : Utf16Sources(n))
      for (bool terminated : {false, true}) {
        const Guarded<unsigned short> source = AtPageStart<unsigned short>(units, terminated);
        const int count = terminated ? -1 : static_cast<int>(n);
        SCOPED_TRACE(testing::Message() << n << " units from " << std::hex << units[0]
                                        << (terminated ? ", terminated" : ""));
        for (size_t room : {3 * n + 4, n + 1}) {
          std::vector<char> out(room, '\x5A'), expected(room, '\x5A');
          const int result =
              ConvertUtf16ToUtf8(source.data(), count, out.data(), static_cast<unsigned>(room), 0);
          const int reference = ReferenceUtf16ToUtf8(source.data(), count, expected.data(),
                                                     static_cast<unsigned>(room), 0);
          EXPECT_EQ(result, reference) << "room " << room;
          EXPECT_EQ(out, expected) << "room " << room;
        }
        EXPECT_EQ(Utf8LengthFromUtf16(source.data(), count, 0),
                  ReferenceUtf8Length(source.data(), count, 0, n));
        EXPECT_EQ(FindInvalidUtf16(source.data(), count), FirstUnpaired(units));
      }
}

}  // namespace
