// SPDX-License-Identifier: MIT
// ToUtf16 / ToUtf8 against the plain conversions on generated text, whole and in chunks as
// small as a chunk can be; and the char16_t / wchar_t overloads of the plain functions.
#include <gtest/gtest.h>
#include <wintext/convert.h>

#include <string>
#include <type_traits>
#include <vector>

#include "charset/utf_core.h"
#include "support/guarded.h"
#include "support/utf_generator.h"

namespace {

using wintext_test::Generator;
using wintext_test::Guarded;
using Units = std::vector<unsigned>;

// What the plain conversion gives for the whole text, with room to spare.
std::u16string Plain16(const std::string& bytes) {
  std::vector<unsigned short> out(bytes.size() + 2);
  EXPECT_EQ(1, ConvertUtf8ToUtf16(bytes.data(), static_cast<int>(bytes.size()), out.data(),
                                  static_cast<unsigned>(out.size())));
  const size_t n = Utf16LengthFromUtf8(bytes.data(), static_cast<int>(bytes.size()));
  return std::u16string(out.begin(), out.begin() + static_cast<long>(n));
}

std::string Plain8(const std::u16string& units) {
  std::vector<char> out(3 * units.size() + 1);
  const unsigned short* source = wintext::detail::Units16(units.data());
  EXPECT_EQ(1, ConvertUtf16ToUtf8(source, static_cast<int>(units.size()), out.data(),
                                  static_cast<unsigned>(out.size()), 0));
  const size_t n = Utf8LengthFromUtf16(source, static_cast<int>(units.size()), 0);
  return std::string(out.begin(), out.begin() + static_cast<long>(n));
}

std::string Bytes(const Units& units) { return std::string(units.begin(), units.end()); }
std::u16string Wide(const Units& units) { return std::u16string(units.begin(), units.end()); }

// Generated text, well-formed and broken, NULs included; for UTF-8 also with marks inserted
// at the front and in the middle, where a chunk may begin.
std::vector<std::string> Utf8Texts() {
  Generator generate(0xC0117);
  std::vector<std::string> texts = {"", "\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF",
                                    "ab\xE2\x82", "\xF0\x9F\x98\x80\xF0\x9F\x98"};
  for (size_t length = 1; length < 200; length += 1 + length / 8) {
    for (int malformed = 0; malformed < 2; ++malformed) {
      std::string text = Bytes(generate.Utf8(length, malformed != 0, true));
      texts.push_back(text);
      text.insert(generate.Below(static_cast<unsigned>(text.size() + 1)),
                  "\xEF\xBB\xBF\xEF\xBB\xBF");
      texts.push_back("\xEF\xBB\xBF" + text);
    }
  }
  return texts;
}

std::vector<std::u16string> Utf16Texts() {
  Generator generate(0xC0116);
  std::vector<std::u16string> texts = {u"", std::u16string(1, u'\xD800'),
                                       std::u16string(3, u'\xD800') + u"\xDC00"};
  for (size_t length = 1; length < 200; length += 1 + length / 8)
    for (int malformed = 0; malformed < 2; ++malformed)
      texts.push_back(Wide(generate.Utf16(length, malformed != 0, true)));
  return texts;
}

TEST(ToUtf16, EqualsThePlainConversionWholeAndInChunks) {
  for (const std::string& text : Utf8Texts()) {
    const std::u16string want = Plain16(text);
    Guarded<char> source = Guarded<char>::Copy(std::vector<char>(text.begin(), text.end()));
    ASSERT_EQ(want, wintext::ToUtf16(source.data(), text.size()));
    ASSERT_EQ(want, wintext::ToUtf16(text));
    for (size_t limit = 0; limit <= 24; ++limit)
      ASSERT_EQ(want, wintext::detail::ToUtf16InChunks<char16_t>(source.data(), text.size(), limit))
          << "limit " << limit << ", " << text.size() << " bytes";
  }
}

TEST(ToUtf8, EqualsThePlainConversionWholeAndInChunks) {
  for (const std::u16string& text : Utf16Texts()) {
    const std::string want = Plain8(text);
    Guarded<unsigned short> source =
        Guarded<unsigned short>::Copy(std::vector<unsigned short>(text.begin(), text.end()));
    ASSERT_EQ(want, wintext::ToUtf8(source.data(), text.size()));
    ASSERT_EQ(want, wintext::ToUtf8(text));
    for (size_t limit = 0; limit <= 12; ++limit)
      ASSERT_EQ(want, wintext::detail::ToUtf8InChunks(source.data(), text.size(), limit))
          << "limit " << limit << ", " << text.size() << " units";
  }
}

// A chunk never ends between a high surrogate and its low one, and never starts with a mark
// that the conversion would skip.
TEST(ToUtf16, ChunkEdges) {
  using wintext::detail::ToUtf16InChunks;
  using wintext::detail::ToUtf8InChunks;
  const std::u16string pairs = u"a\U0001F600\U0001F600b";
  for (size_t limit = 2; limit <= 6; ++limit)
    EXPECT_EQ(ToUtf8InChunks(wintext::detail::Units16(pairs.data()), pairs.size(), limit),
              "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
              "b");
  const std::string marks = "abcdef\xEF\xBB\xBF\xEF\xBB\xBFx";
  EXPECT_EQ(ToUtf16InChunks<char16_t>(marks.data(), marks.size(), 6), u"abcdef\uFEFF\uFEFFx");
  const std::string lead =
      "abcd\xC3"
      "Ab";  // C3 takes the A whatever a chunk's edge says
  EXPECT_EQ(ToUtf16InChunks<char16_t>(lead.data(), lead.size(), 6), u"abcd\u0081b");
}

// The header's short rule for a sequence's length, against the decoder's generated table.
TEST(ToUtf16, SequenceLengthsAreTheDecodersTable) {
  for (unsigned byte = 0; byte < 256; ++byte)
    EXPECT_EQ(wintext::detail::LenientSequenceLength(static_cast<char>(byte)),
              1u + wintext::internal::kUtf8Trailing[byte])
        << "first byte " << byte;
}

TEST(ToUtf16, TerminatedNullAndStandardForms) {
  EXPECT_EQ(wintext::ToUtf16("a\xC3\xA9"), u"a\u00E9");
  EXPECT_EQ(wintext::ToUtf16(static_cast<const char*>(nullptr)), u"");
  EXPECT_EQ(wintext::ToUtf16(nullptr, 5), u"");  // the failure value
  EXPECT_EQ(wintext::ToUtf16("a\0b", 3), std::u16string(u"a\0b", 3));
  EXPECT_EQ(wintext::ToUtf16(std::string("\xEF\xBB\xBFx")), u"x");
  EXPECT_EQ(wintext::ToUtf8(u"a\u00E9"), "a\xC3\xA9");
  EXPECT_EQ(wintext::ToUtf8(static_cast<const char16_t*>(nullptr), 3), "");
  EXPECT_EQ(wintext::ToUtf8(std::u16string(u"\xD800"
                                           "a")),
            "a");
#if defined(WINTEXT_HAS_STRING_VIEW)
  EXPECT_EQ(wintext::ToUtf16(std::string_view("xyz", 2)), u"xy");
  EXPECT_EQ(wintext::ToUtf8(std::u16string_view(u"xyz", 2)), "xy");
#endif
#if defined(WINTEXT_WCHAR_IS_UTF16)
  EXPECT_EQ(wintext::ToUtf16<wchar_t>("\xE2\x82\xAC"), L"\u20AC");
  EXPECT_EQ(wintext::ToUtf8(L"\u20AC"), "\xE2\x82\xAC");
  EXPECT_EQ(wintext::ToUtf8(std::wstring(L"ab")), "ab");
#endif
}

// The overloads reach the same functions: the same results, no cast at the call.
TEST(Unit16Overloads, SameResultsAsThePlainFunctions) {
  char16_t wide[8];
  char narrow[8];
  EXPECT_EQ(1, wintext::ConvertUtf8ToUtf16("a\xC3\xA9", -1, wide, 8));
  EXPECT_EQ(std::u16string(wide), u"a\u00E9");
  EXPECT_EQ(1, wintext::ConvertUtf16ToUtf8(wide, -1, narrow, 8, 0));
  EXPECT_EQ(std::string(narrow), "a\xC3\xA9");
  EXPECT_EQ(3u, wintext::Utf8LengthFromUtf16(u"a\u00E9", -1, 0));
  EXPECT_EQ(1, wintext::FindInvalidUtf16(u"a\xDC00", -1));
  EXPECT_EQ(1, wintext::IsUtf16HighSurrogate(u'\xD800'));
  EXPECT_EQ(0, wintext::IsUtf16HighSurrogate(u'\xDC00'));
  EXPECT_EQ(1, wintext::IsUtf16LowSurrogate(u'\xDFFF'));
  EXPECT_EQ(-1, wintext::PhpStrCmpW(u"a", u"b"));
  EXPECT_EQ(1, wintext::ConvertMbToUtf16("ab", wide, 8));
  EXPECT_EQ(std::u16string(wide), u"ab");
  EXPECT_EQ(1, wintext::ConvertUtf16ToMb(u"ab", narrow, 8));
  EXPECT_EQ(std::string(narrow), "ab");
  // The library's own types through the namespace too.
  const unsigned short units[] = {0x41, 0};
  EXPECT_EQ(1u, wintext::Utf8LengthFromUtf16(units, -1, 0));
#if defined(WINTEXT_WCHAR_IS_UTF16)
  wchar_t buffer[8];
  EXPECT_EQ(1, wintext::ConvertUtf8ToUtf16("\xE2\x82\xAC", -1, buffer, 8));
  EXPECT_EQ(std::wstring(buffer), L"\u20AC");
  EXPECT_EQ(0, wintext::PhpStrCmpW(buffer, L"\u20AC"));
  EXPECT_EQ(1, wintext::IsUtf16LowSurrogate(L'\xDC00'));
#endif
}

// Each ill-formed subsequence becomes one U+FFFD: the longest start of a well-formed sequence
// that stands there, else one byte. (Python's decoder is held against the same rule over many
// generated texts in tests/crosscheck.)
struct Replacing8 {
  const char* what;
  std::string bytes;
  std::u16string units;
};

const Replacing8 kReplacing8[] = {
    {"well-formed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"a\u00E9\u20AC\U0001F600"},
    {"a leading mark is kept",
     "\xEF\xBB\xBF"
     "a",
     u"\uFEFFa"},
    {"marks further on too", "\xEF\xBB\xBF\xEF\xBB\xBF", u"\uFEFF\uFEFF"},
    {"overlong NUL: two bytes, neither a subpart", "a\xC0\x80z", u"a\uFFFD\uFFFDz"},
    {"overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"truncated four-byte sequence: one subpart",
     "\xF0\x9F\x98"
     "a",
     u"\uFFFDa"},
    {"truncated at the end", "a\xE2\x82", u"a\uFFFD"},
    {"a subpart stops at the byte that breaks it", "\xE2\x82\xE2\x82\xAC", u"\uFFFD\u20AC"},
    {"stray continuation bytes, one each", "\x80\xBF", u"\uFFFD\uFFFD"},
    {"bytes that begin nothing", "\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD"},
    {"an ASCII byte is never swallowed", "\xC3\\", u"\uFFFD\\"},
    {"NULs are converted", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

TEST(Replacing, Utf8MaximalSubparts) {
  for (const Replacing8& c : kReplacing8) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wintext::ToUtf16Replacing(c.bytes), c.units);
    // Validated in the smallest chunks: a sequence that a chunk cuts is not taken for a broken one.
    EXPECT_EQ(
        wintext::detail::ToUtf16ReplacingInChunks<char16_t>(c.bytes.data(), c.bytes.size(), 4),
        c.units);
  }
}

struct Replacing16 {
  const char* what;
  std::u16string units;
  std::string bytes;
};

const Replacing16 kReplacing16[] = {
    {"well-formed, a leading U+FEFF kept", u"\uFEFFa\U0001F600",
     "\xEF\xBB\xBF"
     "a\xF0\x9F\x98\x80"},
    {"lone high surrogate", std::u16string(u"a\xD800z"), "a\xEF\xBF\xBDz"},
    {"lone low surrogate", std::u16string(u"\xDC00"), "\xEF\xBF\xBD"},
    {"high then a pair", std::u16string(u"\xD800\xD83D\xDE00"), "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    {"reversed pair: two", std::u16string(u"\xDE00\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"high at the end", std::u16string(u"ab\xDBFF"), "ab\xEF\xBF\xBD"},
};

TEST(Replacing, Utf16UnpairedSurrogates) {
  for (const Replacing16& c : kReplacing16) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wintext::ToUtf8Replacing(c.units), c.bytes);
    const unsigned short* units = wintext::detail::Units16(c.units.data());
    EXPECT_EQ(wintext::detail::ToUtf8ReplacingInChunks(units, c.units.size(), 2), c.bytes);
  }
}

TEST(Replacing, EveryForm) {
  // The name from the report: the overlong NUL stays visible instead of ending the name.
  const char* upload = "report.exe\xC0\x80.txt";
  EXPECT_EQ(wintext::ToUtf16Replacing(upload), u"report.exe\uFFFD\uFFFD.txt");
  EXPECT_EQ(wintext::ToUtf16Replacing(upload, 3), u"rep");
  EXPECT_EQ(wintext::ToUtf16Replacing(nullptr), u"");
  EXPECT_EQ(wintext::ToUtf16Replacing(nullptr, 5), u"");
  EXPECT_EQ(wintext::ToUtf8Replacing(u"a\xD800"), "a\xEF\xBF\xBD");
  EXPECT_EQ(wintext::ToUtf8Replacing(static_cast<const char16_t*>(nullptr)), "");
  const unsigned short units[] = {0xDC00, 0x41, 0};
  EXPECT_EQ(wintext::ToUtf8Replacing(units),
            "\xEF\xBF\xBD"
            "A");
#if defined(WINTEXT_HAS_STRING_VIEW)
  EXPECT_EQ(wintext::ToUtf16Replacing(std::string_view("\xFF"
                                                       "a")),
            u"\uFFFDa");
  EXPECT_EQ(wintext::ToUtf8Replacing(std::u16string_view(u"\xDFFF")), "\xEF\xBF\xBD");
#endif
#if defined(WINTEXT_WCHAR_IS_UTF16)
  EXPECT_EQ(wintext::ToUtf16Replacing<wchar_t>("\xC3"), L"\uFFFD");
  EXPECT_EQ(wintext::ToUtf8Replacing(L"\xD800"), "\xEF\xBF\xBD");
#endif
}

static_assert(noexcept(ConvertUtf8ToUtf16(nullptr, 0, nullptr, 0)), "noexcept in C++");
static_assert(noexcept(OemUpper(nullptr, nullptr)), "noexcept in C++");
static_assert(noexcept(wintext::IsUtf16HighSurrogate(u'a')), "noexcept overloads");

}  // namespace
