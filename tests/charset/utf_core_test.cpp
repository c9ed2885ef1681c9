// SPDX-License-Identifier: MIT
// The scalar UTF core (src/charset/utf_core.h), and the copies that the header-only replacing
// conversions of <wintext/convert.h> keep of it, held to it: the strict decoder over every first
// and second byte with the third and fourth from every class of continuation byte, and the encoders
// over every code point.
#include <gtest/gtest.h>
#include <wintext/convert.h>

#include <stdint.h>

#include <string>

#include "charset/utf_core.h"

namespace {

namespace core = wintext::internal;

// Bytes on each side of every edge that a continuation byte's range has (80, 8F/90, 9F/A0, BF),
// an inner one with its six low bits mixed, and the bytes outside the range (ASCII, 0, lead).
const uint8_t kLaterBytes[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xAA, 0xBF, 0xC0, 0xFF};

// The header's decoder and the core's agree on the sequence at bytes[0, available).
void ExpectSameStep(const uint8_t* bytes, size_t available) {
  const core::Utf8Step want = core::DecodeWellFormed(bytes, available);
  // Without the maximal subpart, the same but a length of 0 where the sequence is ill-formed.
  const core::Utf8Step bare = core::DecodeWellFormed<false>(bytes, available);
  EXPECT_TRUE(bare.valid == want.valid && bare.length == (want.valid ? want.length : 0) &&
              (!want.valid || bare.value == want.value))
      << std::hex << unsigned{bytes[0]} << ' ' << unsigned{bytes[1]} << ", " << available;
  const wintext::detail::Utf8Step got =
      wintext::detail::DecodeUtf8Step(reinterpret_cast<const char*>(bytes), available);
  if (got.length == want.length && got.valid == want.valid &&
      (!want.valid || got.value == want.value))
    return;
  ADD_FAILURE() << std::hex << "bytes " << unsigned{bytes[0]} << ' ' << unsigned{bytes[1]} << ' '
                << unsigned{bytes[2]} << ' ' << unsigned{bytes[3]} << ", " << available
                << " readable: header " << got.length << '/' << got.valid << '/'
                << static_cast<uint32_t>(got.value) << ", core " << want.length << '/' << want.valid
                << '/' << want.value;
}

TEST(UtfCore, HeaderDecoderIsTheCoresOnEveryClassOfSequence) {
  uint8_t bytes[4];
  for (unsigned first = 0; first < 256; ++first) {
    bytes[0] = static_cast<uint8_t>(first);
    for (unsigned second = 0; second < 256; ++second) {
      bytes[1] = static_cast<uint8_t>(second);
      bytes[2] = bytes[3] = 0x80;
      ExpectSameStep(bytes, 1);
      ExpectSameStep(bytes, 2);
      for (const uint8_t third : kLaterBytes) {
        bytes[2] = third;
        ExpectSameStep(bytes, 3);
        for (const uint8_t fourth : kLaterBytes) {
          bytes[3] = fourth;
          ExpectSameStep(bytes, 4);
        }
      }
    }
  }
}

// The core's decoder itself, on the sequences that mark the edges of the table: the value of each
// well-formed one, and where an ill-formed one ends (its maximal subpart).
struct StepCase {
  const char* bytes;
  uint32_t length;
  bool valid;
  uint32_t value;
};
const StepCase kSteps[] = {
    {"A", 1, true, 0x41},
    {"\xC2\x80", 2, true, 0x80},
    {"\xDF\xBF", 2, true, 0x7FF},
    {"\xE0\xA0\x80", 3, true, 0x800},
    {"\xED\x9F\xBF", 3, true, 0xD7FF},
    {"\xEE\x80\x80", 3, true, 0xE000},
    {"\xEF\xBF\xBF", 3, true, 0xFFFF},
    {"\xF0\x90\x80\x80", 4, true, 0x10000},
    {"\xF4\x8F\xBF\xBF", 4, true, 0x10FFFF},
    {"\x80", 1, false, 0},          // a continuation byte alone
    {"\xC1\xBF", 1, false, 0},      // overlong: C0 and C1 begin nothing
    {"\xE0\x9F\xBF", 1, false, 0},  // overlong below U+0800
    {"\xED\xA0\x80", 1, false, 0},  // a surrogate
    {"\xF0\x8F\xBF\xBF", 1, false, 0},
    {"\xF4\x90\x80\x80", 1, false, 0},  // beyond U+10FFFF
    {"\xF5\x80\x80\x80", 1, false, 0},
    {"\xE1\x80", 2, false, 0},          // cut by the end of the text
    {"\xF1\x80\x80", 3, false, 0},      // cut
    {"\xF1\x80\x80\x41", 3, false, 0},  // ended by ASCII
    {"\xE1\xC0\x80", 1, false, 0},      // ended by a first byte
};

TEST(UtfCore, StrictDecoderAtTheEdgesOfTheTable) {
  for (const StepCase& c : kSteps) {
    const std::string bytes = c.bytes;
    const core::Utf8Step s =
        core::DecodeWellFormed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(s.length, c.length) << testing::PrintToString(bytes);
    EXPECT_EQ(s.valid, c.valid) << testing::PrintToString(bytes);
    if (c.valid) {
      EXPECT_EQ(s.value, c.value) << testing::PrintToString(bytes);
    }
  }
}

// The header's encoders and the core's write the same units and bytes for every code point (and
// a surrogate's code, which the replacing conversions never hand them, is left out of neither).
TEST(UtfCore, HeaderEncodersAreTheCoresOnEveryCodePoint) {
  std::string bytes;
  std::u16string units;
  for (uint32_t code = 0; code <= 0x10FFFF; ++code) {
    bytes.clear();
    wintext::detail::AppendUtf8(bytes, static_cast<char32_t>(code));
    uint8_t want8[4];
    const size_t size = static_cast<size_t>(core::PutUtf8(code, want8) - want8);
    ASSERT_EQ(size, core::Utf8Size(code)) << std::hex << code;
    ASSERT_EQ(bytes, std::string(reinterpret_cast<const char*>(want8), size)) << std::hex << code;
    units.clear();
    wintext::detail::AppendUtf16(units, static_cast<char32_t>(code));
    uint16_t want16[2];
    const uint32_t count = core::PutUtf16(code, want16);
    ASSERT_EQ(units, std::u16string(want16, want16 + count)) << std::hex << code;
  }
}

// The lenient decoder: a value beyond U+10FFFF becomes U+FFFD, and the decoding sum of a long
// sequence wraps as a 32-bit sum.
TEST(UtfCore, LenientDecoderAndItsUtf16Form) {
  struct Case {
    const char* bytes;
    uint32_t length;
    uint32_t value;
  };
  const Case cases[] = {
      {"A", 1, 0x41},
      {"\xC3\xA9", 2, 0xE9},
      {"\xC3\x41", 2, 0x81},  // the byte after the first is taken whatever it is
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {"\xF4\x90\x80\x80", 4, 0x110000},
      // FC << 30 and 80 (64^4 + ... + 1) less the six-byte offset: 0 modulo 2^32.
      {"\xFC\x80\x80\x80\x80\x80", 6, 0},
      {"\xFD\xBF\xBF\xBF\xBF\xBF", 6, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    const std::string bytes = c.bytes;
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
    const core::Utf8Sequence s = core::DecodeSequenceAt(in, bytes.size());
    EXPECT_EQ(s.length, c.length) << testing::PrintToString(bytes);
    EXPECT_EQ(s.value, c.value) << testing::PrintToString(bytes);
    // The word decoder agrees where eight bytes can be read.
    uint8_t word[8] = {};
    bytes.copy(reinterpret_cast<char*>(word), sizeof word);
    EXPECT_EQ(core::DecodeSequence(core::LoadBytes8(word)).value, s.value);
  }
  // The word's sum and the bytes' sum agree for every first byte, whatever bytes follow it.
  for (unsigned first = 0; first < 256; ++first) {
    for (const uint8_t later : kLaterBytes) {
      uint8_t word[8] = {static_cast<uint8_t>(first)};
      for (size_t j = 1; j < sizeof word; ++j) word[j] = static_cast<uint8_t>(later + j);
      const core::Utf8Sequence bytewise = core::DecodeSequenceAt(word, sizeof word);
      const core::Utf8Sequence wordwise = core::DecodeSequence(core::LoadBytes8(word));
      ASSERT_EQ(bytewise.length, wordwise.length) << first;
      ASSERT_EQ(bytewise.value, wordwise.value) << first << ' ' << unsigned{later};
    }
  }
  uint16_t out[2];
  EXPECT_EQ(core::PutUtf16(0x110000, out), 1u);
  EXPECT_EQ(out[0], 0xFFFD);
  EXPECT_EQ(core::PutUtf16(0xFFFFFFFFu, out), 1u);
  EXPECT_EQ(out[0], 0xFFFD);
  EXPECT_EQ(core::PutUtf16(0x10FFFF, out), 2u);
  EXPECT_EQ(out[0], 0xDBFF);
  EXPECT_EQ(out[1], 0xDFFF);
  // A sequence that the text cuts is longer than what may be read.
  EXPECT_EQ(core::DecodeSequenceAt(reinterpret_cast<const uint8_t*>("\xE2\x82"), 2).length, 3u);
}

// A UTF-16 character: a pair is one, a surrogate alone is one unit of its own; only a high one
// alone is dropped, and only a surrogate alone is unpaired (a pair's code point never is, even
// where its low bits look like a surrogate's).
TEST(UtfCore, Utf16Characters) {
  struct Case {
    std::u16string units;
    uint32_t taken;
    uint32_t code;
    bool dropped;
    bool unpaired;
  };
  const Case cases[] = {
      {u"\u00E9", 1, 0xE9, false, false},
      {u"\U0001F600", 2, 0x1F600, false, false},
      {u"\U0001D800", 2, 0x1D800, false, false},
      {u"\U0001DC00", 2, 0x1DC00, false, false},
      {u"\U0010FFFF", 2, 0x10FFFF, false, false},
      {std::u16string(1, u'\xD800'), 1, 0xD800, true, true},
      {std::u16string{u'\xDBFF', u'a'}, 1, 0xDBFF, true, true},
      {std::u16string{u'\xDBFF', u'\xDBFF'}, 1, 0xDBFF, true, true},
      {std::u16string(1, u'\xDC00'), 1, 0xDC00, false, true},
      {std::u16string{u'\xDFFF', u'\xDC00'}, 1, 0xDFFF, false, true},
  };
  for (const Case& c : cases) {
    const auto* in = reinterpret_cast<const uint16_t*>(c.units.data());
    const core::Utf16Step s = core::DecodeUtf16(in, in + c.units.size());
    EXPECT_EQ(s.units, c.taken) << std::hex << s.code;
    EXPECT_EQ(s.code, c.code);
    EXPECT_EQ(core::Dropped(s.code), c.dropped) << std::hex << s.code;
    EXPECT_EQ(core::Unpaired(s.code), c.unpaired) << std::hex << s.code;
    EXPECT_EQ(core::LenientUtf8Size(s.code), c.dropped ? 0u : core::Utf8Size(s.code));
  }
}

// The kernels are asked again after a stretch that doubles with each refusal in a row, up to its
// last size, never past the end, and is the first one again once they take something.
TEST(UtfCore, KernelRetryBacksOff) {
  static const uint8_t text[4096] = {};
  const uint8_t* const end = text + sizeof text;
  core::KernelRetry<uint8_t> retry(text);
  EXPECT_TRUE(retry.Due(text));
  const uint8_t* at = text;
  size_t stretch = core::kFirstBackOff;
  for (int refusal = 0; refusal < 8; ++refusal) {
    const uint8_t* next = retry.Refused(at, end);
    EXPECT_EQ(static_cast<size_t>(next - at), stretch) << refusal;
    EXPECT_FALSE(retry.Due(next - 1));
    EXPECT_TRUE(retry.Due(next));
    at = next;
    stretch = 2 * stretch < core::kLastBackOff ? 2 * stretch : core::kLastBackOff;
  }
  EXPECT_EQ(stretch, core::kLastBackOff);
  retry.Took();
  EXPECT_EQ(static_cast<size_t>(retry.Refused(at, end) - at), core::kFirstBackOff);
  EXPECT_EQ(retry.Refused(end - 3, end), end);
}

}  // namespace
