// SPDX-License-Identifier: MIT
// UTF-16 <-> UTF-8 conversion: the documented cases, then the library against the plain
// rendering in tests/oracle on generated inputs. Every source and destination ends at a guard
// page, so that reading past a source or writing past a capacity faults.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <wintext/charset.h>

#include <random>
#include <string>
#include <vector>

#include "charset/kernels/kernels.h"
#include "oracle/utf_reference.h"
#include "support/guarded.h"
#include "support/kernel_levels.h"
#include "support/utf_generator.h"

namespace {

using wintext_test::Generator;
using wintext_test::Guarded;
using Units = std::vector<unsigned>;

constexpr int kTerminated = -1;
constexpr unsigned kFill = 0xCC;  // what Guarded leaves in untouched bytes

// A source in the shape its count asks for: with a count of -1 its units and the terminator,
// otherwise exactly count units, so that reading one more faults.
template <class T>
Guarded<T> Source(const Units& units, int count) {
  Units stored = units;
  if (count == kTerminated) stored.push_back(0);
  return Guarded<T>::Copy(stored);
}

template <class T>
Units Contents(const Guarded<T>& buffer) {
  Units out;
  for (T v : buffer.Contents())
    out.push_back(static_cast<unsigned>(v) & ((1u << (8 * sizeof(T))) - 1));
  return out;
}

// The destination after the call: the expected units (terminator included), the rest
// untouched.
template <class T>
Units Expected(const Units& written, size_t capacity) {
  Units out = written;
  const unsigned fill = sizeof(T) == 1 ? kFill : (kFill << 8 | kFill);
  out.resize(capacity, fill);
  return out;
}

struct ToUtf8Case {
  const char* what;
  Units source;
  int count;  // -1: terminated source
  unsigned size;
  int mark;
  Units expected;  // destination bytes up to and including the terminator
  int result;
  bool null = false;
};

const ToUtf8Case kToUtf8[] = {
    {"ascii", {0x41}, -1, 16, 0, {0x41, 0}, 1},
    {"ascii with mark", {0x41}, -1, 16, 1, {0xEF, 0xBB, 0xBF, 0x41, 0}, 1},
    {"two bytes", {0xE9}, -1, 16, 0, {0xC3, 0xA9, 0}, 1},
    {"three bytes", {0x20AC}, -1, 16, 0, {0xE2, 0x82, 0xAC, 0}, 1},
    {"pair", {0xD83D, 0xDE00}, -1, 16, 0, {0xF0, 0x9F, 0x98, 0x80, 0}, 1},
    {"last pair", {0xDBFF, 0xDFFF}, -1, 16, 0, {0xF4, 0x8F, 0xBF, 0xBF, 0}, 1},
    // U+FFFF is the last value in three bytes, U+10000 the first in four (a pair).
    {"U+FFFF then U+10000",
     {0xFFFF, 0xD800, 0xDC00},
     -1,
     16,
     0,
     {0xEF, 0xBF, 0xBF, 0xF0, 0x90, 0x80, 0x80, 0},
     1},
    {"size 4, U+FFFF", {0xFFFF}, -1, 4, 0, {0xEF, 0xBF, 0xBF, 0}, 1},
    {"size 3, U+FFFF", {0xFFFF}, -1, 3, 0, {0}, 0},
    {"size 5, U+10000", {0xD800, 0xDC00}, -1, 5, 0, {0xF0, 0x90, 0x80, 0x80, 0}, 1},
    {"size 4, U+10000", {0xD800, 0xDC00}, -1, 4, 0, {0}, 0},
    {"size 8, U+FFFF then U+10FFFF",
     {0xFFFF, 0xDBFF, 0xDFFF},
     -1,
     8,
     0,
     {0xEF, 0xBF, 0xBF, 0xF4, 0x8F, 0xBF, 0xBF, 0},
     1},
    {"size 7, U+FFFF then U+10FFFF", {0xFFFF, 0xDBFF, 0xDFFF}, -1, 7, 0, {0xEF, 0xBF, 0xBF, 0}, 0},
    {"boundaries",
     {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF},
     -1,
     16,
     0,
     {0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF, 0},
     1},
    {"lone low surrogate", {0xDC00}, -1, 16, 0, {0xED, 0xB0, 0x80, 0}, 1},
    {"high then ascii", {0xD800, 0x41}, -1, 16, 0, {0x41, 0}, 1},
    {"high last", {0x41, 0xD800}, -1, 16, 0, {0x41, 0}, 1},
    {"high then pair", {0xD800, 0xD83D, 0xDE00}, -1, 16, 0, {0xF0, 0x9F, 0x98, 0x80, 0}, 1},
    {"count splits a pair", {0xD83D}, 1, 16, 0, {0}, 1},
    {"count with zero inside", {0x41, 0, 0x42}, 3, 16, 0, {0x41, 0, 0x42, 0}, 1},
    {"count 0", {}, 0, 16, 0, {0}, 1},
    {"size 0, count 0", {}, 0, 0, 0, {}, 1},
    {"size 0, count 1", {0x41}, 1, 0, 0, {}, 0},
    {"size 0, terminated", {0x41}, -1, 0, 0, {}, 0},
    {"size 0, empty terminated", {}, -1, 0, 0, {}, 0},
    {"size 1", {0x41}, -1, 1, 0, {0}, 0},
    {"size 1, empty", {}, -1, 1, 0, {0}, 1},
    {"size 2", {0x41}, -1, 2, 0, {0x41, 0}, 1},
    {"size 2, two characters", {0x41, 0x42}, -1, 2, 0, {0x41, 0}, 0},
    {"size 3, three bytes", {0x20AC}, -1, 3, 0, {0}, 0},
    {"size 4, three bytes", {0x20AC}, -1, 4, 0, {0xE2, 0x82, 0xAC, 0}, 1},
    {"size 2, two bytes", {0xE9}, -1, 2, 0, {0}, 0},
    {"size 3, two bytes", {0xE9}, -1, 3, 0, {0xC3, 0xA9, 0}, 1},
    {"size 4, pair", {0xD83D, 0xDE00}, -1, 4, 0, {0}, 0},
    {"size 5, pair", {0xD83D, 0xDE00}, -1, 5, 0, {0xF0, 0x9F, 0x98, 0x80, 0}, 1},
    {"size 4, ascii then pair", {0x41, 0xD83D, 0xDE00}, -1, 4, 0, {0x41, 0}, 0},
    {"full room, dropped high last", {0x41, 0xD800}, -1, 2, 0, {0x41, 0}, 1},
    {"count below -1 names no units", {0x41}, -2, 16, 0, {0}, 1},
    {"count below -1, size 0", {0x41}, -2, 0, 0, {}, 0},
    {"mark, size 1", {}, -1, 1, 1, {0}, 1},
    {"mark, size 4, empty", {}, -1, 4, 1, {0}, 1},
    {"mark, size 5, empty", {}, -1, 5, 1, {0xEF, 0xBB, 0xBF, 0}, 1},
    {"mark, size 4", {0x41}, -1, 4, 1, {0}, 0},
    {"mark, size 5", {0x41}, -1, 5, 1, {0xEF, 0xBB, 0xBF, 0x41, 0}, 1},
    {"mark, size 5, two characters", {0x41, 0x42}, -1, 5, 1, {0xEF, 0xBB, 0xBF, 0x41, 0}, 0},
    {"mark, size 0", {}, 0, 0, 1, {}, 1},
    {"null source", {}, -1, 8, 0, {0}, 1, true},
    {"null source, count 5", {}, 5, 8, 0, {0}, 1, true},
    {"null source with mark", {}, -1, 8, 1, {0xEF, 0xBB, 0xBF, 0}, 1, true},
    {"null source with mark, size 4", {}, -1, 4, 1, {0}, 1, true},
    {"null source, size 0", {}, -1, 0, 0, {}, 0, true},
    {"null source, size 0, count 0", {}, 0, 0, 0, {}, 1, true},
};

// Every test runs once for each kernel set this CPU can run.
class Utf : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // A set that this CPU can run must be there to test; only the others are skipped.
    const bool runs = GetParam() <= wintext_test::CpuKernelLevel();
    ASSERT_EQ(wintext::internal::UseKernels(GetParam()), runs) << "kernel level " << GetParam();
    if (!runs) GTEST_SKIP() << wintext_test::KernelsUnavailable(GetParam());
  }
  void TearDown() override { wintext_test::UseBestKernels(); }
};

std::string KernelName(const ::testing::TestParamInfo<int>& param) {
  return wintext_test::KernelLevelName(param.param);
}

INSTANTIATE_TEST_SUITE_P(Kernels, Utf, ::testing::ValuesIn(wintext_test::AllKernelLevels()),
                         KernelName);

TEST_P(Utf, ToUtf8Cases) {
  for (const ToUtf8Case& c : kToUtf8) {
    SCOPED_TRACE(c.what);
    Guarded<unsigned short> source = Source<unsigned short>(c.source, c.count);
    Guarded<char> destination(c.size);
    const int result = ConvertUtf16ToUtf8(c.null ? nullptr : source.data(), c.count,
                                          destination.data(), c.size, c.mark);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(Expected<char>(c.expected, c.size), Contents(destination));
  }
}

struct ToUtf16Case {
  const char* what;
  Units source;
  int length;  // -1: terminated source
  unsigned count;
  Units expected;  // destination units up to and including the terminator
  int result;
  bool null = false;
};

const ToUtf16Case kToUtf16[] = {
    {"ascii", {0x41}, -1, 8, {0x41, 0}, 1},
    {"two bytes", {0xC3, 0xA9}, -1, 8, {0xE9, 0}, 1},
    {"three bytes", {0xE2, 0x82, 0xAC}, -1, 8, {0x20AC, 0}, 1},
    {"four bytes", {0xF0, 0x9F, 0x98, 0x80}, -1, 8, {0xD83D, 0xDE00, 0}, 1},
    {"last code point", {0xF4, 0x8F, 0xBF, 0xBF}, -1, 8, {0xDBFF, 0xDFFF, 0}, 1},
    {"first pair", {0xF0, 0x90, 0x80, 0x80}, -1, 8, {0xD800, 0xDC00, 0}, 1},
    {"beyond U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, -1, 8, {0xFFFD, 0}, 1},
    // Each side of U+FFFF/U+10000 and of U+10FFFF/U+110000, also in longer forms than needed:
    // the value decides between one unit, a pair and U+FFFD, not the length of the sequence.
    {"U+FFFF", {0xEF, 0xBF, 0xBF}, -1, 8, {0xFFFF, 0}, 1},
    {"U+FFFF in four bytes", {0xF0, 0x8F, 0xBF, 0xBF}, -1, 8, {0xFFFF, 0}, 1},
    {"U+10000 in five bytes", {0xF8, 0x80, 0x90, 0x80, 0x80}, -1, 8, {0xD800, 0xDC00, 0}, 1},
    {"U+10FFFF in five bytes", {0xF8, 0x84, 0x8F, 0xBF, 0xBF}, -1, 8, {0xDBFF, 0xDFFF, 0}, 1},
    {"U+110000 in five bytes", {0xF8, 0x84, 0x90, 0x80, 0x80}, -1, 8, {0xFFFD, 0}, 1},
    {"U+FFFF, U+10000, U+10FFFF, U+110000",
     {0xEF, 0xBF, 0xBF, 0xF0, 0x90, 0x80, 0x80, 0xF4, 0x8F, 0xBF, 0xBF, 0xF4, 0x90, 0x80, 0x80},
     -1,
     8,
     {0xFFFF, 0xD800, 0xDC00, 0xDBFF, 0xDFFF, 0xFFFD, 0},
     1},
    {"count 2, U+FFFF fits", {0xEF, 0xBF, 0xBF}, -1, 2, {0xFFFF, 0}, 1},
    {"count 2, U+10000 does not", {0xF0, 0x90, 0x80, 0x80}, -1, 2, {0}, 0},
    {"count 3, U+10FFFF", {0xF4, 0x8F, 0xBF, 0xBF}, -1, 3, {0xDBFF, 0xDFFF, 0}, 1},
    {"count 2, U+110000 fits as U+FFFD", {0xF4, 0x90, 0x80, 0x80}, -1, 2, {0xFFFD, 0}, 1},
    {"F7", {0xF7, 0xBF, 0xBF, 0xBF}, -1, 8, {0xFFFD, 0}, 1},
    {"five bytes", {0xF8, 0x88, 0x80, 0x80, 0x80}, -1, 8, {0xFFFD, 0}, 1},
    {"six bytes", {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, -1, 8, {0xFFFD, 0}, 1},
    {"FF", {0xFF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, -1, 8, {0xFFFD, 0}, 1},
    {"sum wraps below the offset", {0xE0, 0x41, 0x42}, -1, 8, {0xFFFD, 0}, 1},
    {"overlong zero", {0xC0, 0x80, 0x41}, -1, 8, {0, 0x41, 0}, 1},
    {"overlong two", {0xC1, 0x81}, -1, 8, {0x41, 0}, 1},
    {"overlong three", {0xE0, 0x80, 0x80}, -1, 8, {0, 0}, 1},
    {"overlong five", {0xF8, 0x80, 0x80, 0x81, 0x80}, -1, 8, {0x40, 0}, 1},
    {"overlong six", {0xFC, 0x80, 0x80, 0x80, 0x80, 0x81}, -1, 8, {0x01, 0}, 1},
    {"lone continuation", {0x80}, -1, 8, {0x80, 0}, 1},
    {"continuation then ascii", {0xBF, 0x41}, -1, 8, {0xBF, 0x41, 0}, 1},
    {"ascii taken as a trailing byte", {0xC3, 0x41, 0x42}, -1, 8, {0x81, 0x42, 0}, 1},
    {"zero taken as a trailing byte", {0xC3, 0, 0x42}, 3, 8, {0x40, 0x42, 0}, 1},
    {"surrogate value", {0xED, 0xA0, 0x80}, -1, 8, {0xD800, 0}, 1},
    {"incomplete last", {0x41, 0xE2, 0x82}, -1, 8, {0x41, 0}, 1},
    {"incomplete two-byte last", {0x41, 0x42, 0xC3}, -1, 8, {0x41, 0x42, 0}, 1},
    {"mark skipped", {0xEF, 0xBB, 0xBF, 0x41}, -1, 8, {0x41, 0}, 1},
    {"mark alone", {0xEF, 0xBB, 0xBF}, -1, 8, {0}, 1},
    {"second mark decoded", {0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}, -1, 8, {0xFEFF, 0}, 1},
    {"mark after text decoded", {0x41, 0xEF, 0xBB, 0xBF}, -1, 8, {0x41, 0xFEFF, 0}, 1},
    {"length 2 over a mark", {0xEF, 0xBB}, 2, 8, {0}, 1},
    // Near misses of the mark are ordinary three-byte sequences, decoded and kept.
    {"mark with a wrong third byte", {0xEF, 0xBB, 0x41, 0x42}, -1, 8, {0xFE81, 0x42, 0}, 1},
    {"mark ending BE", {0xEF, 0xBB, 0xBE, 0x41}, -1, 8, {0xFEFE, 0x41, 0}, 1},
    {"mark with a wrong second byte", {0xEF, 0x41, 0xBF, 0x42}, -1, 8, {0xE07F, 0x42, 0}, 1},
    {"mark with BA second", {0xEF, 0xBA, 0xBF, 0x41}, -1, 8, {0xFEBF, 0x41, 0}, 1},
    {"mark with EE first", {0xEE, 0xBB, 0xBF, 0x41}, -1, 8, {0xEEFF, 0x41, 0}, 1},
    {"mark without EF", {0x41, 0xBB, 0xBF}, -1, 8, {0x41, 0xBB, 0xBF, 0}, 1},
    {"mark cut by the terminator", {0xEF, 0xBB}, -1, 8, {0}, 1},
    {"mark with a zero third byte", {0xEF, 0xBB, 0}, 3, 8, {0xFE40, 0}, 1},
    {"length 3 over a mark and more", {0xEF, 0xBB, 0xBF, 0x41}, 3, 8, {0}, 1},
    {"length with zero inside", {0x41, 0, 0x42}, 3, 8, {0x41, 0, 0x42, 0}, 1},
    {"length 0", {}, 0, 8, {0}, 1},
    {"length below -1 names no bytes", {0x41}, -2, 8, {0}, 1},
    {"length below -1, count 0", {0x41}, -2, 0, {}, 0},
    {"count 0, length 0", {}, 0, 0, {}, 1},
    {"count 0, terminated", {0x41}, -1, 0, {}, 0},
    {"count 0, length 1", {0x41}, 1, 0, {}, 0},
    {"count 1", {0x41}, -1, 1, {0}, 0},
    {"count 1, empty", {}, -1, 1, {0}, 1},
    {"count 1, incomplete", {0xC3}, -1, 1, {0}, 0},
    {"count 2, incomplete", {0xC3}, -1, 2, {0}, 1},
    {"count 2, two characters", {0x41, 0x42}, -1, 2, {0x41, 0}, 0},
    {"count 2, pair", {0xF0, 0x9F, 0x98, 0x80}, -1, 2, {0}, 0},
    {"count 3, pair", {0xF0, 0x9F, 0x98, 0x80}, -1, 3, {0xD83D, 0xDE00, 0}, 1},
    {"count 3, ascii then pair", {0x41, 0xF0, 0x9F, 0x98, 0x80}, -1, 3, {0x41, 0}, 0},
    {"count 2, U+FFFD fits", {0xF8, 0x88, 0x80, 0x80, 0x80}, -1, 2, {0xFFFD, 0}, 1},
    {"count 1, mark only", {0xEF, 0xBB, 0xBF}, -1, 1, {0}, 1},
    {"null source", {}, -1, 4, {0}, 1, true},
    {"null source, length 3", {}, 3, 4, {0}, 1, true},
    {"null source, count 0", {}, -1, 0, {}, 0, true},
    {"null source, count 0, length 0", {}, 0, 0, {}, 1, true},
};

TEST_P(Utf, ToUtf16Cases) {
  for (const ToUtf16Case& c : kToUtf16) {
    SCOPED_TRACE(c.what);
    Guarded<char> source = Source<char>(c.source, c.length);
    Guarded<unsigned short> destination(c.count);
    const int result =
        ConvertUtf8ToUtf16(c.null ? nullptr : source.data(), c.length, destination.data(), c.count);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(Expected<unsigned short>(c.expected, c.count), Contents(destination));
  }
}

TEST(IsUtf8BOM, ReadsNoFurtherThanTheFirstDifference) {
  // Each source is exactly as long as the test may read.
  const struct {
    Units bytes;
    int result;
  } cases[] = {{{0xEF, 0xBB, 0xBF, 0x41}, 1},
               {{0xEF, 0xBB, 0xBF}, 1},
               {{0xEF, 0xBB, 0x00}, 0},
               {{0xEF, 0x00}, 0},
               {{0x00}, 0},
               {{0xBB}, 0},
               {{0xEF, 0xBB, 0xBE}, 0}};
  for (const auto& c : cases) {
    Guarded<char> bytes = Guarded<char>::Copy(c.bytes);
    EXPECT_EQ(c.result, IsUtf8BOM(bytes.data())) << c.bytes.size() << " bytes";
  }
}

TEST(Surrogates, RangeBoundaries) {
  const struct {
    unsigned unit;
    int high, low;
  } cases[] = {{0x0000, 0, 0}, {0xD7FF, 0, 0}, {0xD800, 1, 0}, {0xDBFF, 1, 0},
               {0xDC00, 0, 1}, {0xDFFF, 0, 1}, {0xE000, 0, 0}, {0xFFFF, 0, 0}};
  for (const auto& c : cases) {
    const unsigned short unit = static_cast<unsigned short>(c.unit);
    EXPECT_EQ(c.high, IsUtf16HighSurrogate(unit)) << std::hex << c.unit;
    EXPECT_EQ(c.low, IsUtf16LowSurrogate(unit)) << std::hex << c.unit;
  }
}

// ---- The library against the oracle ----------------------------------------------------------

// Lengths that cross 16-, 32- and 64-byte blocks, then a few long ones.
std::vector<size_t> Lengths() {
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 140; ++n) lengths.push_back(n);
  for (size_t n : {255u, 256u, 257u, 511u, 1000u, 4099u}) lengths.push_back(n);
  return lengths;
}

// Every capacity from 0 to just past what the whole conversion needs; for long texts, the
// capacities near a sample of cut points.
std::vector<unsigned> Capacities(size_t needed) {
  std::vector<unsigned> capacities;
  if (needed <= 300) {
    for (unsigned c = 0; c <= needed + 2; ++c) capacities.push_back(c);
  } else {
    for (unsigned c = 0; c < 80; ++c) capacities.push_back(c);
    for (unsigned c = 80; c < needed; c += 97)
      for (unsigned d = 0; d < 3; ++d) capacities.push_back(c + d);
    for (unsigned c = static_cast<unsigned>(needed) - 3; c <= needed + 2; ++c)
      capacities.push_back(c);
  }
  return capacities;
}

template <class To>
std::string Show(const std::vector<To>& v, size_t n) {
  std::string s;
  char cell[8];
  for (size_t i = 0; i < n && i < v.size(); ++i) {
    snprintf(cell, sizeof cell, "%X ", static_cast<unsigned>(v[i]) & 0xFFFFu);
    s += cell;
  }
  return s;
}

// Runs both conversions at each of the given capacities; the library's destination ends at a
// guard page and must equal the oracle's, terminator and untouched rest included.
template <class From, class To, class Library, class Oracle>
void CompareAt(const Units& text, int count, Library library, Oracle oracle,
               const std::vector<unsigned>& capacities, const char* kind) {
  Guarded<From> source = Source<From>(text, count);
  unsigned largest = 0;
  for (unsigned capacity : capacities) largest = capacity > largest ? capacity : largest;
  Guarded<To> block(largest);
  for (unsigned capacity : capacities) {
    To* destination = block.data() + (block.size() - capacity);
    memset(static_cast<void*>(destination), kFill, capacity * sizeof(To));
    std::vector<To> expected(capacity + 1);  // one more, so that data() is never null
    memset(static_cast<void*>(expected.data()), kFill, expected.size() * sizeof(To));
    const int want = oracle(source.data(), count, expected.data(), capacity);
    const int got = library(source.data(), count, destination, capacity);
    expected.pop_back();
    const std::vector<To> actual(destination, destination + capacity);
    if (want != got || expected != actual) {
      ADD_FAILURE() << kind << ": " << text.size() << " source units, count " << count
                    << ", capacity " << capacity << ": result " << got << ", want " << want
                    << "\n  source: " << Show(std::vector<unsigned>(text), 64)
                    << "\n  got:    " << Show(actual, 64) << "\n  want:   " << Show(expected, 64);
      return;
    }
  }
}

// The same at every capacity from 0 to just past what the conversion needs (see Capacities).
template <class From, class To, class Library, class Oracle>
void Compare(const Units& text, int count, Library library, Oracle oracle, size_t needed,
             const char* kind) {
  CompareAt<From, To>(text, count, library, oracle, Capacities(needed), kind);
}

void CompareToUtf16(const Units& text, int count, const std::vector<unsigned>& capacities,
                    const char* kind) {
  CompareAt<char, unsigned short>(
      text, count,
      [](const char* s, int n, unsigned short* d, unsigned c) {
        return ConvertUtf8ToUtf16(s, n, d, c);
      },
      [](const char* s, int n, unsigned short* d, unsigned c) {
        return wintext_oracle::ReferenceUtf8ToUtf16(s, n, d, c);
      },
      capacities, kind);
}

TEST_P(Utf, ToUtf8MatchesTheOracle) {
  Generator generate(0x5EED16);
  for (size_t length : Lengths()) {
    for (int variant = 0; variant < 6; ++variant) {
      const bool malformed = variant & 1, counted = variant & 2, mark = variant >= 4;
      const Units text = generate.Utf16(length, malformed, counted);
      const int count = counted ? static_cast<int>(length) : kTerminated;
      const int flag = mark ? 1 : 0;
      Compare<unsigned short, char>(
          text, count,
          [flag](const unsigned short* s, int n, char* d, unsigned c) {
            return ConvertUtf16ToUtf8(s, n, d, c, flag);
          },
          [flag](const unsigned short* s, int n, char* d, unsigned c) {
            return wintext_oracle::ReferenceUtf16ToUtf8(s, n, d, c, flag);
          },
          length * 3 + (mark ? 4 : 1), mark ? "with mark" : "without mark");
      if (HasFailure()) return;
    }
  }
}

TEST_P(Utf, ToUtf16MatchesTheOracle) {
  Generator generate(0x5EED08);
  for (size_t length : Lengths()) {
    for (int variant = 0; variant < 6; ++variant) {
      const bool malformed = variant & 1, counted = variant & 2;
      Units text = generate.Utf8(length, malformed, counted);
      if (variant >= 4 && text.size() >= 3) {  // a leading mark
        text[0] = 0xEF, text[1] = 0xBB, text[2] = 0xBF;
      }
      const int count = counted ? static_cast<int>(text.size()) : kTerminated;
      Compare<char, unsigned short>(
          text, count,
          [](const char* s, int n, unsigned short* d, unsigned c) {
            return ConvertUtf8ToUtf16(s, n, d, c);
          },
          [](const char* s, int n, unsigned short* d, unsigned c) {
            return wintext_oracle::ReferenceUtf8ToUtf16(s, n, d, c);
          },
          text.size() + 1, malformed ? "malformed" : "well-formed");
      if (HasFailure()) return;
    }
  }
}

}  // namespace

namespace {

// ASCII texts of path size, alone and with one other character at every position: the short runs
// that the kernels take in fixed overlapping blocks must hand over exactly where the ASCII ends.
TEST_P(Utf, OneCharacterInAsciiMatchesTheOracle) {
  const std::vector<Units> wide = {{}, {0xE9}, {0x4E2D}, {0xD83D, 0xDE00}, {0xDC00}};
  const std::vector<Units> narrow = {
      {}, {0xC3, 0xA9}, {0xE4, 0xB8, 0xAD}, {0xF0, 0x9F, 0x98, 0x80}, {0x80}};
  for (size_t length : {15u, 16u, 17u, 20u, 31u, 32u, 33u, 48u, 63u, 64u, 65u, 66u, 80u, 100u, 127u,
                        128u, 129u, 132u}) {
    for (size_t at = 0; at <= length; ++at) {
      for (size_t k = 0; k < wide.size(); ++k) {
        Units text16, text8;
        for (size_t i = 0; i < length; ++i) text16.push_back(static_cast<unsigned>('a' + i % 26));
        text8 = text16;
        text16.insert(text16.begin() + static_cast<long>(at), wide[k].begin(), wide[k].end());
        text8.insert(text8.begin() + static_cast<long>(at), narrow[k].begin(), narrow[k].end());
        Compare<unsigned short, char>(
            text16, static_cast<int>(text16.size()),
            [](const unsigned short* s, int n, char* d, unsigned c) {
              return ConvertUtf16ToUtf8(s, n, d, c, 0);
            },
            [](const unsigned short* s, int n, char* d, unsigned c) {
              return wintext_oracle::ReferenceUtf16ToUtf8(s, n, d, c, 0);
            },
            text16.size() * 3 + 1, "one character in ASCII");
        Compare<char, unsigned short>(
            text8, static_cast<int>(text8.size()),
            [](const char* s, int n, unsigned short* d, unsigned c) {
              return ConvertUtf8ToUtf16(s, n, d, c);
            },
            [](const char* s, int n, unsigned short* d, unsigned c) {
              return wintext_oracle::ReferenceUtf8ToUtf16(s, n, d, c);
            },
            text8.size() + 1, "one character in ASCII");
        if (HasFailure()) return;
      }
    }
  }
}

// ---- The UTF-8 decoder's blocks of multi-byte text ------------------------------------------

using wintext_test::MultiByteTexts;

TEST_P(Utf, MultiByteBlocksMatchTheOracleAtEveryCapacity) {
  for (const Units& text : MultiByteTexts(true)) {
    const std::vector<unsigned> capacities = Capacities(text.size() + 1);
    CompareToUtf16(text, static_cast<int>(text.size()), capacities, "multi-byte blocks");
    CompareToUtf16(text, kTerminated, capacities, "multi-byte blocks, terminated");
    if (HasFailure()) return;
  }
}

// Every length of each text, its source ending at a guard page: a block that looks at the bytes
// after it reads no further than the source, whatever the length left after the last block.
TEST_P(Utf, MultiByteBlocksReadOnlyTheirSourceAtEveryLength) {
  for (const Units& text : MultiByteTexts(false)) {
    for (size_t length = 0; length <= text.size(); ++length) {
      const Units prefix(text.begin(), text.begin() + static_cast<long>(length));
      CompareToUtf16(prefix, static_cast<int>(length), {static_cast<unsigned>(length + 1)},
                     "multi-byte blocks, every length");
      if (HasFailure()) return;
    }
  }
}

// One byte changed at every place: whatever that makes of the text there (a sequence cut short
// or run on, a stray continuation byte, a five- or six-byte sequence, a four-byte value beyond
// U+10FFFF or below U+10000, a 0 byte taken as a trailing byte), the blocks hand over to the exact
// loop at the right place.
TEST_P(Utf, OddByteInMultiByteBlocksMatchesTheOracle) {
  const unsigned odd[] = {0x00, 0x41, 0x80, 0x8F, 0x90, 0xBF, 0xC3,
                          0xE4, 0xF0, 0xF4, 0xF5, 0xF8, 0xFC};
  for (const Units& text : MultiByteTexts(false)) {
    // One source and one destination for all the changes (each ends at a guard page).
    Guarded<char> source = Guarded<char>::Copy(text);
    const unsigned size = static_cast<unsigned>(text.size());
    Guarded<unsigned short> block(size + 1);
    for (size_t at = 0; at < text.size(); ++at) {
      for (unsigned value : odd) {
        if (text[at] == value) continue;
        source[at] = static_cast<char>(value);
        for (unsigned capacity : {size + 1, size / 2 + 7}) {
          unsigned short* destination = block.data() + (size + 1 - capacity);
          std::vector<unsigned short> expected(capacity, kFill << 8 | kFill);
          memset(static_cast<void*>(destination), kFill, capacity * sizeof(unsigned short));
          const int want = wintext_oracle::ReferenceUtf8ToUtf16(
              source.data(), static_cast<int>(size), expected.data(), capacity);
          const int got =
              ConvertUtf8ToUtf16(source.data(), static_cast<int>(size), destination, capacity);
          const std::vector<unsigned short> actual(destination, destination + capacity);
          ASSERT_TRUE(want == got && expected == actual)
              << std::hex << value << " at " << std::dec << at << ", capacity " << capacity
              << ": result " << got << ", want " << want << "\n  got:  " << Show(actual, 80)
              << "\n  want: " << Show(expected, 80);
        }
      }
      source[at] = static_cast<char>(text[at]);
    }
  }
}

// Each first byte in the word-at-a-time step, and the hand-over from that step back to the
// kernels after long stretches of random bytes, at every capacity near each text's end and (for
// the long ones) near a sample of cut points.
TEST_P(Utf, WordStepAndBackOffMatchTheOracle) {
  for (const Units& text : wintext_test::EveryFirstByteTexts()) {
    CompareToUtf16(text, static_cast<int>(text.size()), Capacities(text.size() + 1),
                   "every first byte");
    if (HasFailure()) return;
  }
  for (const Units& text : wintext_test::RandomThenWellFormedTexts()) {
    std::vector<unsigned> capacities = Capacities(text.size() + 1);
    for (unsigned c = 0; c < text.size(); c += 16)  // the room ending near each retry point
      for (unsigned d = 0; d < 10; ++d) capacities.push_back(c + d);
    CompareToUtf16(text, static_cast<int>(text.size()), capacities, "random then well-formed");
    CompareToUtf16(text, kTerminated, Capacities(text.size() + 1),
                   "random then well-formed, terminated");
    if (HasFailure()) return;
  }
}

// ---- Terminated sources ----------------------------------------------------------------------

// Terminated texts at every offset within a 64-byte line and of every length up to a few lines,
// with 0 units (or ASCII) just before the text and nonzero ones just past its terminator: the
// destination is the oracle's, untouched rest included, whatever the alignment. (Texts that end at
// a guard page are above.)
TEST_P(Utf, TerminatedSourcesAtEveryAlignment) {
  alignas(64) static unsigned char storage[512];
  unsigned short wide[300], wantWide[300];
  char narrow[300], wantNarrow[300];
  for (size_t offset = 0; offset < 64; ++offset) {
    for (size_t length = 0; length <= 140; ++length) {
      // Before the text, 0 bytes or ASCII ones; the room enough or short (the terminated ASCII
      // scan stops at the room's end); the text all ASCII or ending in a first byte cut short
      // (where the scan stops too).
      for (int before : {0, int{'y'}}) {
        for (size_t room : {size_t{300}, length + 1, length, length / 2}) {
          memset(storage, before, sizeof storage);
          for (size_t i = 0; i < length; ++i)
            storage[offset + i] = static_cast<unsigned char>('a' + i % 26);
          if (before != 0 && length != 0) storage[offset + length - 1] = 0xC3;
          storage[offset + length] = 0;
          memset(storage + offset + length + 1, 'x', sizeof storage - offset - length - 1);
          const char* text8 = reinterpret_cast<const char*>(storage + offset);
          memset(wide, kFill, sizeof wide);
          memset(wantWide, kFill, sizeof wantWide);
          const auto count = static_cast<unsigned>(room);
          EXPECT_EQ(wintext_oracle::ReferenceUtf8ToUtf16(text8, kTerminated, wantWide, count),
                    ConvertUtf8ToUtf16(text8, kTerminated, wide, count));
          ASSERT_EQ(0, memcmp(wantWide, wide, sizeof wide))
              << "UTF-8 at offset " << offset << ", length " << length << ", room " << room
              << ", before " << before;
        }
      }
      if (offset % 2 != 0 || 2 * (offset + length + 1) > sizeof storage) continue;
      memset(storage, 0, sizeof storage);
      unsigned short* text16 = reinterpret_cast<unsigned short*>(storage + offset);
      for (size_t i = 0; i < length; ++i) text16[i] = static_cast<unsigned short>(0x100 + i);
      for (size_t i = length + 1; 2 * (offset + i + 1) <= sizeof storage; ++i) text16[i] = 0x78;
      memset(narrow, kFill, sizeof narrow);
      memset(wantNarrow, kFill, sizeof wantNarrow);
      EXPECT_EQ(wintext_oracle::ReferenceUtf16ToUtf8(text16, kTerminated, wantNarrow, 300, 0),
                ConvertUtf16ToUtf8(text16, kTerminated, narrow, 300, 0));
      ASSERT_EQ(0, memcmp(wantNarrow, narrow, sizeof narrow))
          << "UTF-16 at offset " << offset << ", length " << length;
    }
  }
}

}  // namespace

namespace {

// Text of every kind followed by high surrogates on their own (they give no bytes) up to the end:
// the block kernels write scratch bytes past a block that only the following units overwrite, and
// must stop before units that give too few bytes to do so.
TEST_P(Utf, HighSurrogatesAtTheEndMatchTheOracle) {
  Generator generate(0x5EEDD8);
  for (size_t length = 8; length <= 72; ++length) {
    const Units text = generate.Utf16(length, false, false);
    for (size_t highs = 1; highs <= 20; ++highs) {
      Units source = text;
      for (size_t i = 0; i < highs; ++i) source.push_back(0xD800 + static_cast<unsigned>(i));
      Compare<unsigned short, char>(
          source, static_cast<int>(source.size()),
          [](const unsigned short* s, int n, char* d, unsigned c) {
            return ConvertUtf16ToUtf8(s, n, d, c, 0);
          },
          [](const unsigned short* s, int n, char* d, unsigned c) {
            return wintext_oracle::ReferenceUtf16ToUtf8(s, n, d, c, 0);
          },
          source.size() * 3 + 1, "high surrogates at the end");
      if (HasFailure()) return;
    }
  }
}

}  // namespace

namespace {

// ASCII runs of every length around the kernels' steps between a character that is not ASCII and
// a block of such characters (of another kind), with ASCII before and after: after a character
// that is not ASCII the block kernels go back to their ASCII steps, and must hand over exactly
// where the run ends, the source ends or the room ends, counted and terminated.
TEST_P(Utf, AsciiRunsBetweenOtherCharactersMatchTheOracle) {
  // The same characters in both encodings, then what only one of them has: a low surrogate alone
  // and a high one alone; a continuation byte alone and a first byte without its continuation
  // (which takes the ASCII byte after it).
  const std::vector<Units> wide = {{0xE9}, {0x4E2D}, {0xD83D, 0xDE00}, {0xDC00}, {0xD800}};
  const std::vector<Units> narrow = {
      {0xC3, 0xA9}, {0xE4, 0xB8, 0xAD}, {0xF0, 0x9F, 0x98, 0x80}, {0x80}, {0xC3}};
  const auto ascii = [](size_t n, size_t from) {
    Units run;
    for (size_t i = 0; i < n; ++i) run.push_back(static_cast<unsigned>('a' + (from + i) % 26));
    return run;
  };
  // Every run up to a few blocks (where a run ends against the blocks after it), then some longer.
  std::vector<size_t> runs;
  for (size_t n = 0; n <= 170; ++n) runs.push_back(n);
  for (size_t n : {191u, 192u, 193u, 255u, 256u, 257u, 320u, 383u, 384u, 385u}) runs.push_back(n);
  for (size_t run : runs) {
    for (size_t after : {0u, 70u}) {
      if (after != 0 && run <= 170 && run % 4 != 0) continue;  // ASCII after it now and then
      for (size_t k = 0; k < wide.size(); ++k) {
        const size_t before = run % 3 == 0 ? 3 : 0;  // ASCII first, for every third run
        const size_t j = (k + 1) % wide.size();      // the block's characters, another kind
        Units text16 = ascii(before, 0), text8 = text16;
        const Units middle = ascii(run, 7);
        const Units last = ascii(after, 11);
        Units block16, block8;
        for (int i = 0; i < 24; ++i) {
          block16.insert(block16.end(), wide[j].begin(), wide[j].end());
          block8.insert(block8.end(), narrow[j].begin(), narrow[j].end());
        }
        for (const Units* part : std::vector<const Units*>{&wide[k], &middle, &block16, &last})
          text16.insert(text16.end(), part->begin(), part->end());
        for (const Units* part : std::vector<const Units*>{&narrow[k], &middle, &block8, &last})
          text8.insert(text8.end(), part->begin(), part->end());
        // Every capacity up to what the conversion writes (for texts of up to 300 bytes).
        std::vector<unsigned short> units(text16.begin(), text16.end());
        const size_t bytes = wintext_oracle::ReferenceUtf8Length(
            units.data(), static_cast<int>(units.size()), 0, units.size());
        for (int count : {static_cast<int>(text16.size()), kTerminated})
          Compare<unsigned short, char>(
              text16, count,
              [](const unsigned short* s, int n, char* d, unsigned c) {
                return ConvertUtf16ToUtf8(s, n, d, c, 0);
              },
              [](const unsigned short* s, int n, char* d, unsigned c) {
                return wintext_oracle::ReferenceUtf16ToUtf8(s, n, d, c, 0);
              },
              bytes + 1, count == kTerminated ? "ASCII runs, terminated" : "ASCII runs");
        const std::vector<unsigned> capacities = Capacities(text8.size() + 1);
        CompareToUtf16(text8, static_cast<int>(text8.size()), capacities, "ASCII runs");
        CompareToUtf16(text8, kTerminated, capacities, "ASCII runs, terminated");
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
