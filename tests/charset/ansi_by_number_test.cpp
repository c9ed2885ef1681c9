// SPDX-License-Identifier: MIT
// Conversion by code-page number: the plain functions' results, the loss flag, code pages the
// system does not have, and the whole-text conversions of <wintext/convert.h>.
#include <gtest/gtest.h>
#include <string.h>
#include <wintext/charset.h>
#include <wintext/convert.h>
#if !defined(_WIN32)
#include <iconv.h>
#endif

#include <string>
#include <vector>

#include "charset/case_tables.h"
#include "support/guarded.h"

namespace {

using wintext_test::Guarded;

std::vector<unsigned> Units(const std::u16string& text) { return {text.begin(), text.end()}; }
std::vector<unsigned> Bytes(const std::string& text) {
  std::vector<unsigned> out;
  for (char c : text) out.push_back(static_cast<unsigned char>(c));
  return out;
}

// Characters of each code page whose bytes and units both tables agree on.
struct Known {
  unsigned codePage;
  std::string bytes;
  std::u16string units;
};
const std::vector<Known>& KnownTexts() {
  static const std::vector<Known> known = {
      {1250, "\x8A\xE8", u"\u0160\u010D"},  // S caron, c caron
      {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
      {1252, "Zo\xEB \x80", u"Zo\u00EB \u20AC"},
      {1253, "\xC1\xE2", u"\u0391\u03B2"},  // Alpha, beta
      {1254, "\xD0\xFD", u"\u011E\u0131"},  // G breve, dotless i
      {1255, "\xF9\xEC", u"\u05E9\u05DC"},  // shin, lamed
      {1256, "\xC7\xE1", u"\u0627\u0644"},  // alef, lam
      {1257, "\xC0\xFE", u"\u0104\u017E"},  // A ogonek, z caron
      {1258, "\xC3\xF5", u"\u0102\u01A1"},  // A breve, o horn
      {874, "\xA1\x80", u"\u0E01\u20AC"},   // ko kai, euro sign
      {437, "\x82\xB0\xE1", u"\u00E9\u2591\u00DF"},
      {850, "\x82\xD0", u"\u00E9\u00F0"},
      {852, "\xA5\xE7", u"\u0105\u0161"},
      {866, "\x8F\xE0", u"\u041F\u0440"},
      {932, "\x93\xFA\x96\x7B\xB1", u"\u65E5\u672C\uFF71"},  // and a half-width katakana
      {936, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},
      {949, "\xC7\xD1\xB1\xDB", u"\uD55C\uAE00"},
      {950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
      {65001, "\xE6\x97\xA5\xF0\x9F\x98\x80", u"\u65E5\U0001F600"},
      {1, "\x82", u"\u00E9"},  // the OEM code page (437 off Windows)
  };
  return known;
}

// Whether this C library converts code pages at all. A cross-built program that a user-mode
// emulator runs from the cross compiler's folders finds no iconv modules there, and the library
// then rightly fails every code page that it reads through iconv.
bool ConvertersHere() {
#if defined(_WIN32)
  return true;
#else
  iconv_t probe = iconv_open("UTF-16LE", "CP1252");
  if (probe == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(probe);
  return true;
#endif
}

#define WINTEXT_SKIP_WITHOUT_CONVERTERS() \
  if (!ConvertersHere()) GTEST_SKIP() << "no code-page converters in this C library here"

#if defined(_WIN32)
bool Installed(unsigned codePage) {
  unsigned short probe[2];
  return ConvertMbToUtf16Cp("a", probe, 2, codePage) == 1;
}
#endif

TEST(NamedCodePageTest, ConvertsEachCodePageBothWays) {
  WINTEXT_SKIP_WITHOUT_CONVERTERS();
  for (const Known& k : KnownTexts()) {
    SCOPED_TRACE(::testing::Message() << "code page " << k.codePage);
#if defined(_WIN32)
    if (k.codePage == 1) continue;  // the system's OEM code page
    if (!Installed(k.codePage)) GTEST_SKIP() << "code page " << k.codePage << " not installed";
#endif
    EXPECT_EQ(Units(wintext::ToUtf16(k.bytes, k.codePage)), Units(k.units));
    bool lost = true;
    EXPECT_EQ(Bytes(wintext::FromUtf16(k.units, k.codePage, &lost)), Bytes(k.bytes));
    EXPECT_FALSE(lost);
    // The plain functions into a destination of exactly the size, and one short.
    Guarded<unsigned short> wide(k.units.size() + 1);
    EXPECT_EQ(
        ConvertMbToUtf16Cp(k.bytes.c_str(), wide.data(), static_cast<int>(wide.size()), k.codePage),
        1);
    EXPECT_EQ(Units(std::u16string(wide.data(), wide.data() + k.units.size())), Units(k.units));
    EXPECT_EQ(wide[k.units.size()], 0);
    Guarded<unsigned short> shortWide(k.units.size());
    EXPECT_EQ(ConvertMbToUtf16Cp(k.bytes.c_str(), shortWide.data(),
                                 static_cast<int>(shortWide.size()), k.codePage),
              0);
    EXPECT_EQ(shortWide[k.units.size() - 1], 0);
    Guarded<char> narrow(k.bytes.size() + 1);
    int used = -1;
    EXPECT_EQ(wintext::ConvertUtf16ToMbCp(k.units.c_str(), narrow.data(),
                                          static_cast<int>(narrow.size()), k.codePage, &used),
              1);
    EXPECT_STREQ(narrow.data(), k.bytes.c_str());
    EXPECT_EQ(used, 0);
    Guarded<char> shortNarrow(k.bytes.size());
    used = -1;
    EXPECT_EQ(wintext::ConvertUtf16ToMbCp(k.units.c_str(), shortNarrow.data(),
                                          static_cast<int>(shortNarrow.size()), k.codePage, &used),
              0);
    EXPECT_EQ(shortNarrow[k.bytes.size() - 1], 0);
    EXPECT_EQ(used, 0);
  }
}

TEST(NamedCodePageTest, LossIsTold) {
  WINTEXT_SKIP_WITHOUT_CONVERTERS();
  struct Case {
    unsigned codePage;
    std::u16string units;
    std::string bytes;
    bool lost;
  };
  const std::vector<Case> cases = {
      {1252, u"Zo\u00EB \u2192 \u6771\u4EAC", "Zo\xEB ? ??", true},
      {1252, u"Zo\u00EB", "Zo\xEB", false},
      {1252, u"?", "?", false},  // a question mark of its own is no loss
      // No best fit: full-width solidus and reverse solidus, and the division slash, are not
      // "/" and "\".
      {1252, u"\uFF0F\uFF3C\u2215", "???", true},
      {1251, u"\u00E9", "?", true},
      {932, u"\u00A5", "?", true},  // Yen sign: 932 has only the full-width one
      {932, u"\u65E5\u00E9", "\x93\xFA?", true},
      // Each half of a pair beyond U+FFFF, and an unpaired half, is a default character.
      {932, std::u16string(u"\U0001F600"), "??", true},
      {1252,
       std::u16string(u"a\xD800"
                      u"b"),
       "a?b", true},
      // UTF-8 has a form for every character; an unpaired surrogate becomes U+FFFD.
      {65001, u"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80", false},
      {65001, std::u16string(u"a\xDC00"), "a\xEF\xBF\xBD", true},
      // A high surrogate before a unit that is no low one; units past the surrogates, U+FFFD
      // among them, are no loss.
      {65001,
       std::u16string(u"\xD800"
                      u"b\xD800\xE000"),
       "\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\xEE\x80\x80",
       true},
      {65001, u"\uE000\uFFFD", "\xEE\x80\x80\xEF\xBF\xBD", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code page " << c.codePage << ", " << c.bytes);
#if defined(_WIN32)
    if (!Installed(c.codePage)) continue;
#endif
    bool lost = !c.lost;
    EXPECT_EQ(Bytes(wintext::FromUtf16(c.units, c.codePage, &lost)), Bytes(c.bytes));
    EXPECT_EQ(lost, c.lost);
    char out[32];
    int used = -1;
    ASSERT_EQ(ConvertUtf16ToMbCp(reinterpret_cast<const unsigned short*>(c.units.c_str()), out,
                                 sizeof out, c.codePage, &used),
              1);
    EXPECT_STREQ(out, c.bytes.c_str());
    EXPECT_EQ(used, c.lost ? 1 : 0);
    // A null flag is allowed.
    EXPECT_EQ(ConvertUtf16ToMbCp(reinterpret_cast<const unsigned short*>(c.units.c_str()), out,
                                 sizeof out, c.codePage, nullptr),
              1);
  }
}

TEST(NamedCodePageTest, UnknownCodePagesFail) {
  // 12345 and 4000000000 are no code pages anywhere; 1200 (UTF-16) is not a narrow one.
  for (unsigned codePage : {12345u, 4000000000u, 1200u}) {
    SCOPED_TRACE(codePage);
    unsigned short wide[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    EXPECT_EQ(ConvertMbToUtf16Cp("abc", wide, 4, codePage), 0);
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(wide[1], 0xFFFF);
    // Not even an empty, a null source or a capacity of 0 passes.
    EXPECT_EQ(ConvertMbToUtf16Cp("", wide, 4, codePage), 0);
    EXPECT_EQ(ConvertMbToUtf16Cp(nullptr, wide, 4, codePage), 0);
    EXPECT_EQ(ConvertMbToUtf16Cp("abc", nullptr, 0, codePage), 0);
    char narrow[4] = {'x', 'x', 'x', 'x'};
    int used = -1;
    EXPECT_EQ(wintext::ConvertUtf16ToMbCp(u"abc", narrow, 4, codePage, &used), 0);
    EXPECT_EQ(narrow[0], 0);
    EXPECT_EQ(narrow[1], 'x');
    EXPECT_EQ(used, 0);
    bool lost = false;
    EXPECT_EQ(wintext::FromUtf16(u"abc", codePage, &lost), "");
    EXPECT_TRUE(lost);
    EXPECT_EQ(wintext::FromUtf16(u"", codePage, &lost), "");
    EXPECT_FALSE(lost);  // nothing to lose
    // A std::string: with a literal and a number, ToUtf16 is the one of (text, length).
    EXPECT_EQ(wintext::ToUtf16(std::string("abc"), codePage), u"");
  }
}

TEST(NamedCodePageTest, CapacitiesAndSourcesAsTheAnsiConversions) {
  WINTEXT_SKIP_WITHOUT_CONVERTERS();
  // Capacity 0: 1 and nothing written; null and empty sources: the empty text and 1.
  EXPECT_EQ(ConvertMbToUtf16Cp("abc", nullptr, 0, 1251), 1);
  EXPECT_EQ(wintext::ConvertUtf16ToMbCp(u"abc", nullptr, 0, 1251, nullptr), 1);
  unsigned short wide[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  EXPECT_EQ(ConvertMbToUtf16Cp(nullptr, wide, 3, 1251), 1);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(wide[1], 0xFFFF);
  int used = -1;
  char narrow[10];
  memset(narrow, 'x', sizeof narrow);
  EXPECT_EQ(wintext::ConvertUtf16ToMbCp(u"", narrow, 10, 1251, &used), 1);
  EXPECT_EQ(narrow[0], 0);
  EXPECT_EQ(used, 0);
  // The last slot is 0 after the call, whatever it held.
  EXPECT_EQ(wintext::ConvertUtf16ToMbCp(u"abc", narrow, 10, 1251, &used), 1);
  EXPECT_STREQ(narrow, "abc");
  EXPECT_EQ(narrow[9], 0);
}

TEST(NamedCodePageTest, ALeadByteAtTheEndIsOneDefaultCharacter) {
  WINTEXT_SKIP_WITHOUT_CONVERTERS();
  // In 932 a lead byte before the terminator reads as U+30FB, and the text still ends there.
  unsigned short wide[8];
  for (unsigned short& unit : wide) unit = 0xFFFF;
  ASSERT_EQ(ConvertMbToUtf16Cp("ab\x81", wide, 8, 932), 1);
  EXPECT_EQ(Units(std::u16string(wide, wide + 4)), Units(std::u16string(u"ab\u30FB\0", 4)));
  // With no room for the terminator after it, the conversion fails.
  EXPECT_EQ(ConvertMbToUtf16Cp("ab\x81", wide, 3, 932), 0);
  EXPECT_EQ(wide[2], 0);
  // A lead byte takes the byte after it, whatever that is.
  EXPECT_EQ(Units(wintext::ToUtf16(std::string("\x81\x20"
                                               "a"),
                                   932)),
            Units(u"\u30FB"
                  u"a"));
}

TEST(NamedCodePageTest, UndefinedBytesReadAsWindowsReadsThem) {
  WINTEXT_SKIP_WITHOUT_CONVERTERS();
  struct Case {
    unsigned codePage;
    std::string bytes;
    std::u16string units;
  };
  const std::vector<Case> cases = {
      {1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
      {1253, "\xAA\xD2\xFF", u"\uF8F9\uF8FA\uF8FB"},
      {1257, "\xA1\xA5", u"\uF8FC\uF8FD"},
      {932, "\x80\xA0\xFD", u"\u0080\uF8F0\uF8F1"},
      // Malformed UTF-8: each longest start of a sequence, or each byte, is one U+FFFD.
      {65001,
       "a\xC0\xAF\xE6\x97"
       "b",
       u"a\uFFFD\uFFFD\uFFFD"
       u"b"},
      {65001, std::string("\xF0\x9F\x98") + "b\xF0\x9F", std::u16string(u"\uFFFD") + u"b\uFFFD"},
      // A second byte outside the range that the first byte allows (an overlong form, a
      // surrogate, beyond U+10FFFF) ends the bad sequence with it.
      {65001, "\xE0\x80\xAF", u"\uFFFD\uFFFD"},
      {65001, "\xED\xA0\x80\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      // A two-byte start before ASCII or before another start, and bytes that start nothing.
      {65001,
       "\xC3"
       "A\xC3\xC3\xA9",
       u"\uFFFD"
       u"A\uFFFD\u00E9"},
      {65001, "\xF5\x80\xFF", u"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code page " << c.codePage);
    EXPECT_EQ(Units(wintext::ToUtf16(c.bytes, c.codePage)), Units(c.units));
  }
}

TEST(NamedCodePageTest, ADoubleByteCharacterFitsWholeOrFails) {
  WINTEXT_SKIP_WITHOUT_CONVERTERS();
#if defined(_WIN32)
  if (!Installed(932)) GTEST_SKIP() << "code page 932 not installed";
#endif
  // Two double-byte characters into 3 bytes: the second has one byte of room, not two.
  char narrow[3] = {'x', 'x', 'x'};
  int used = -1;
  EXPECT_EQ(wintext::ConvertUtf16ToMbCp(u"\u65E5\u672C", narrow, 3, 932, &used), 0);
  EXPECT_EQ(narrow[2], 0);
  EXPECT_EQ(used, 0);
  char fits[5];
  EXPECT_EQ(wintext::ConvertUtf16ToMbCp(u"\u65E5\u672C", fits, 5, 932, &used), 1);
  EXPECT_STREQ(fits, "\x93\xFA\x96\x7B");
}

TEST(NamedCodePageTest, NulsAreConverted) {
  WINTEXT_SKIP_WITHOUT_CONVERTERS();
  const std::string bytes("\xCF\0\xF0", 3);
  EXPECT_EQ(Units(wintext::ToUtf16(bytes, 1251)), Units(std::u16string(u"\u041F\0\u0440", 3)));
  EXPECT_EQ(Bytes(wintext::FromUtf16(std::u16string(u"\u041F\0\u0440", 3), 1251)), Bytes(bytes));
}

TEST(NamedCodePageTest, TheAnsiCodePageByNumberIsTheAnsiConversion) {
  // Code page 0 is CP_ACP: the same bytes as ConvertUtf16ToMb, and the loss told (an unpaired
  // surrogate has no form in any code page).
  const unsigned short text[] = {'Z', 'o', 0xEB, ' ', 0xD800, 0x6771, 0};
  char plain[16];
  char numbered[16];
  ASSERT_EQ(ConvertUtf16ToMb(text, plain, sizeof plain), 1);
  int used = -1;
  ASSERT_EQ(wintext::ConvertUtf16ToMb(text, numbered, sizeof numbered, &used), 1);
  EXPECT_STREQ(numbered, plain);
  EXPECT_EQ(used, 1);
  ASSERT_EQ(wintext::ConvertUtf16ToMb(u"Zo", numbered, sizeof numbered, &used), 1);
  EXPECT_EQ(used, 0);
  // The loss of the first character is told too.
  const unsigned short first[] = {0xDC00, 'a', 0};
  ASSERT_EQ(wintext::ConvertUtf16ToMb(first, numbered, sizeof numbered, &used), 1);
  EXPECT_EQ(used, 1);
  unsigned short back[16];
  unsigned short backNumbered[16];
  ASSERT_EQ(ConvertMbToUtf16(plain, back, 16), 1);
  ASSERT_EQ(ConvertMbToUtf16Cp(plain, backNumbered, 16, 0), 1);
  EXPECT_EQ(Units(std::u16string(reinterpret_cast<const char16_t*>(back))),
            Units(std::u16string(reinterpret_cast<const char16_t*>(backNumbered))));
}

// The expressions users type, as they type them.
TEST(NamedCodePageTest, TheUsualExpressions) {
  WINTEXT_SKIP_WITHOUT_CONVERTERS();
  const std::string utf8 = "caf\xC3\xA9";
  const std::string ansi = wintext::Utf8ToAnsi(utf8);
  bool lostE = false;
  wintext::Utf8ToAnsi(utf8, &lostE);
  // Back as it was, unless the ANSI code page has no e acute (932, 1251).
  EXPECT_EQ(wintext::AnsiToUtf8(ansi), lostE ? std::string("caf?") : utf8);
  const std::string cp1251Text = "\xCF\xF0\xE8";
  EXPECT_EQ(wintext::ToUtf16(cp1251Text, 1251), u"\u041F\u0440\u0438");
  EXPECT_EQ(wintext::FromUtf16(u"\u65E5\u672C", 932), "\x93\xFA\x96\x7B");
  char buf[32];
  int usedDefault = -1;
  EXPECT_EQ(
      wintext::ConvertUtf16ToMb(u"Zo\u00EB \u2192 \u6771\u4EAC", buf, sizeof buf, &usedDefault), 1);
  if (wintext::charset::AnsiShape().codePage == 1252) {
    EXPECT_EQ(Bytes(ansi), Bytes("caf\xE9"));
    EXPECT_STREQ(buf, "Zo\xEB ? ??");
    EXPECT_EQ(usedDefault, 1);
  }
  bool lost = false;
  if (wintext::charset::AnsiShape().form != wintext::platform::CodePageForm::kUtf8) {
    EXPECT_EQ(wintext::Utf8ToAnsi("a\xC0", &lost), "a?");  // ill-formed UTF-8: U+FFFD, then "?"
    EXPECT_TRUE(lost);
  }
  EXPECT_EQ(wintext::Utf8ToAnsi("abc", &lost), "abc");
  EXPECT_FALSE(lost);
}

}  // namespace
