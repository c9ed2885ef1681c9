// SPDX-License-Identifier: MIT
// The uppercasing of characters beyond ASCII in UTF-8 text against values written out by
// tools/gen_unicode_upper_cases.py from Python: the ends of every run of the mappings, and every
// character of the runs that step over every other character (Latin Extended-A and the like),
// where only one of each pair changes.
#include <gtest/gtest.h>
#include <stdint.h>
#include <wintext/charset.h>

#include <string>

#include "charset/multibyte_unit.h"
#include "platform/test_hooks.h"

namespace {

#include "charset/unicode_upper_cases.inc"

namespace cs = wintext::charset;

// The code point of one whole UTF-8 sequence, or 0 where the text is anything else.
uint32_t CodeOf(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const size_t n = std::char_traits<char>::length(text);
  const wintext::internal::Utf8Step s = wintext::internal::DecodeWellFormed(p, n);
  return s.valid && s.length == n ? s.value : 0;
}

TEST(UnicodeUpperRuns, EveryCharacterWrittenOutUppercasesAsPythonSays) {
  size_t changed = 0;
  size_t kept = 0;
  for (const UnicodeUpperCase& c : kUnicodeUpperCases) {
    ASSERT_EQ(CodeOf(c.text), c.code) << std::hex << c.code;
    const uint32_t upper = CodeOf(c.upper);
    ASSERT_NE(upper, 0u) << std::hex << c.code;
    EXPECT_EQ(cs::RoundTripCase<false>(c.code), upper) << std::hex << "U+" << c.code;
    // Uppercasing in place writes the form's bytes over the character's own.
    std::string text = c.text;
    cs::UpperUtf8InPlace(reinterpret_cast<unsigned char*>(&text[0]), c.code);
    EXPECT_EQ(text, c.upper) << std::hex << "U+" << c.code;
    ++(upper == c.code ? kept : changed);
  }
  // Both kinds are there: the pairs' lowercase halves change, their uppercase halves stay.
  EXPECT_GT(changed, 0u);
  EXPECT_GT(kept, 0u);
}

#if !defined(_WIN32)
// Through the public function on a UTF-8 code page (the stand-ins' own uppercasing off Windows;
// Windows' own answers are its own), all the characters in one text.
TEST(UnicodeUpperRuns, AnsiUpperOnUtf8GivesTheWrittenOutForms) {
  wintext_test_set_code_page_shape(65001);
  std::string text;
  for (const UnicodeUpperCase& c : kUnicodeUpperCases) text += c.text;
  std::string out(text.size() + 1, '#');
  ANSIUpper(text.c_str(), &out[0]);
  wintext_test_set_code_page_shape(0);
  EXPECT_EQ(out[text.size()], '\0');
  size_t at = 0;
  for (const UnicodeUpperCase& c : kUnicodeUpperCases) {
    const size_t n = std::char_traits<char>::length(c.upper);
    EXPECT_EQ(out.substr(at, n), c.upper) << std::hex << "U+" << c.code;
    at += n;
  }
  EXPECT_EQ(at, text.size());
}
#endif

}  // namespace
