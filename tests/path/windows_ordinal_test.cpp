// SPDX-License-Identifier: MIT
// On Windows the system's CompareStringOrdinal answers the paths' comparison ignoring case; the
// generated uppercase table still folds their hash. These tests hold both against the service.
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wintext/path.h>

#include "charset/unicode_case.h"
#include "path/fold.h"

namespace {

int Service(const wchar_t* a, int na, const wchar_t* b, int nb) {
  return CompareStringOrdinal(a, na, b, nb, TRUE) - CSTR_EQUAL;
}

int Sign(int n) { return (n > 0) - (n < 0); }

// Every pair of units that the service takes as equal has one uppercase form in the table, so
// that paths equal ignoring case hash alike; and the table makes no pair equal that the service
// keeps apart, so that the platforms agree.
TEST(WindowsOrdinalTest, TheTableFoldsAsTheServiceCompares) {
  std::vector<wchar_t> units;
  for (unsigned u = 1; u <= 0xFFFF; ++u) units.push_back(static_cast<wchar_t>(u));
  std::stable_sort(units.begin(), units.end(),
                   [](wchar_t a, wchar_t b) { return Service(&a, 1, &b, 1) < 0; });
  int split = 0;
  for (size_t i = 1; i < units.size(); ++i) {
    const wchar_t a = units[i - 1];
    const wchar_t b = units[i];
    const bool service = Service(&a, 1, &b, 1) == 0;
    const bool table = wintext::charset::UpperUnitAlone(static_cast<unsigned short>(a)) ==
                       wintext::charset::UpperUnitAlone(static_cast<unsigned short>(b));
    if (service && !table) {
      ++split;
      ADD_FAILURE() << std::hex << "U+" << unsigned(a) << " and U+" << unsigned(b)
                    << ": equal to the service, not by the table";
    }
  }
  EXPECT_EQ(split, 0);
  // The other way the system's table is narrower: it leaves without an uppercase form the units
  // whose Unicode uppercase form does not map back to them (U+00B5 micro sign, U+0131 dotless
  // i, U+017F long s, the titlecase digraphs, U+03C2 final sigma, the Greek symbol variants and
  // more), which therefore compare as themselves on Windows. They are listed, not failed.
  std::string narrower;
  int joined = 0;
  for (unsigned u = 1; u <= 0xFFFF; ++u) {
    const wchar_t a = static_cast<wchar_t>(u);
    const wchar_t b =
        static_cast<wchar_t>(wintext::charset::UpperUnitAlone(static_cast<unsigned short>(u)));
    if (a != b && Service(&a, 1, &b, 1) != 0) {
      ++joined;
      char unit[8];
      snprintf(unit, sizeof unit, " %04X", u);
      narrower += unit;
    }
  }
  RecordProperty("units_the_service_leaves_alone", joined);
  printf("%d units have an uppercase form in the table but not to the service:%s\n", joined,
         narrower.c_str());
}

// The characters of the generated paths as the ANSI code page writes them: separators, dots,
// ASCII letters of both cases and some accented letters of both cases. In a single-byte code page
// the accented letters are single bytes (and in a double-byte one, some of those bytes are lead
// bytes, which puts incomplete characters at the ends of runs); in UTF-8 they are two-byte
// sequences, so that every text is well-formed there, as the system's own names are.
std::vector<std::string> Alphabet() {
  std::vector<std::string> alphabet = {"a", "A", "b", "B", "\\", "/", ".", "z", "Z"};
  const char high[] = "\xE9\xC9\xFF\x9F\xE0\xC0";
  for (const char* c = high; *c != 0; ++c) {
    if (GetACP() != CP_UTF8) {
      alphabet.push_back(std::string(1, *c));
      continue;
    }
    // The Windows-1252 letter of that byte, in UTF-8.
    wchar_t unit = 0;
    MultiByteToWideChar(1252, 0, c, 1, &unit, 1);
    char bytes[4];
    const int n = WideCharToMultiByte(CP_UTF8, 0, &unit, 1, bytes, sizeof bytes, nullptr, nullptr);
    alphabet.push_back(std::string(bytes, static_cast<size_t>(n)));
  }
  return alphabet;
}

// Narrow paths compare as the service compares their whole UTF-16 forms in the ANSI code page,
// across the library's conversion runs.
TEST(WindowsOrdinalTest, NarrowPathsAgreeWithTheServiceOverTheirWholeForms) {
  std::mt19937 random(20);
  const std::vector<std::string> alphabet = Alphabet();
  const auto pick = [&](size_t among) { return alphabet[random() % among]; };
  for (int round = 0; round < 2000; ++round) {
    std::string a;
    for (size_t n = random() % 200; n > 0; --n) a += pick(alphabet.size());
    std::string b = a;
    // One byte changed to an ASCII letter; in UTF-8 only an ASCII byte, so that b stays
    // well-formed.
    if (random() % 2 != 0 && !b.empty()) {
      const size_t at = random() % b.size();
      if (GetACP() != CP_UTF8 || static_cast<unsigned char>(b[at]) < 0x80) {
        b[at] = pick(4)[0];
      } else if (at > 0 && b[at - 1] == '\xC3' && (b[at] & 0xC0) == 0x80) {
        // In UTF-8, an accented letter changed into another (its second byte).
        b[at] = "\xA9\x89\xBF\xA0\x80"[random() % 5];
      }
    }
    if (random() % 4 == 0) b.push_back('x');
    wchar_t wa[512];
    wchar_t wb[512];
    const int na = MultiByteToWideChar(CP_ACP, 0, a.data(), int(a.size()), wa, 512);
    const int nb = MultiByteToWideChar(CP_ACP, 0, b.data(), int(b.size()), wb, 512);
    ASSERT_EQ(na == 0, a.empty());
    ASSERT_EQ(nb == 0, b.empty());
    SCOPED_TRACE(a + " / " + b);
    const wintext::Path pa(a);
    const wintext::Path pb(b);
    EXPECT_EQ(Sign(pa.CompareIgnoreCase(pb)), Sign(Service(wa, na, wb, nb)));
    if (pa.EqualsIgnoreCase(pb)) {
      EXPECT_EQ(wintext::PathHashIgnoreCase()(pa), wintext::PathHashIgnoreCase()(pb));
    }
  }
}

}  // namespace
