// SPDX-License-Identifier: MIT
// The plain functions of <wintext/charset.h> and the whole-text conversions on many threads at
// once, over one shared source into destinations of each thread's own. Meant for the
// ThreadSanitizer build, where a write to shared state is reported; the results are checked in
// every build.
#include <gtest/gtest.h>
#include <wintext/charset.h>
#include <wintext/convert.h>

#include <string>
#include <vector>

#include "support/together.h"

namespace {

using wintext_test::RunTogether;

// A source long enough for every kernel's blocks: ASCII runs, two- and three-byte characters,
// pairs, and lone surrogates (which the conversions drop or encode and the validators report).
std::vector<unsigned short> SharedWide() {
  const std::vector<unsigned short> chunk = {'C',    ':', '\\', 'd', 'i', 'r', 0xE9, 0x20AC, 0xD83D,
                                             0xDE00, 'a', 'b',  'c', 'd', 'e', 'f',  'g',    'h',
                                             'i',    'j', 'k',  'l', 'm', 'n', 'o',  'p'};
  std::vector<unsigned short> units;
  for (int i = 0; i < 150; ++i) units.insert(units.end(), chunk.begin(), chunk.end());
  units.push_back(0xDC00);  // alone, near the end
  units.insert(units.end(), chunk.begin(), chunk.end());
  units.push_back(0);
  return units;
}

// Everything each thread computes from the shared sources, compared field by field.
struct Results {
  int utf8Result = 0, utf16Result = 0, ansiResult = 0, mbResult = 0;
  std::vector<char> utf8;
  std::vector<unsigned short> utf16, fromAnsi;
  std::vector<char> ansi, oemUpper, ansiUpper;
  size_t utf8Length = 0, utf16Length = 0;
  int invalid8 = 0, invalid16 = 0, compareA = 0, compareW = 0, oemCompare = 0, ansiCompare = 0;
  std::string whole8;
  std::u16string whole16;

  bool operator==(const Results& o) const {
    return utf8Result == o.utf8Result && utf16Result == o.utf16Result &&
           ansiResult == o.ansiResult && mbResult == o.mbResult && utf8 == o.utf8 &&
           utf16 == o.utf16 && fromAnsi == o.fromAnsi && ansi == o.ansi && oemUpper == o.oemUpper &&
           ansiUpper == o.ansiUpper && utf8Length == o.utf8Length && utf16Length == o.utf16Length &&
           invalid8 == o.invalid8 && invalid16 == o.invalid16 && compareA == o.compareA &&
           compareW == o.compareW && oemCompare == o.oemCompare && ansiCompare == o.ansiCompare &&
           whole8 == o.whole8 && whole16 == o.whole16;
  }
};

Results Compute(const unsigned short* wide, const char* narrow, const char* latin) {
  Results r;
  r.utf8Length = Utf8LengthFromUtf16(wide, -1, 1);
  r.utf8.assign(r.utf8Length + 1, 0);
  r.utf8Result = ConvertUtf16ToUtf8(wide, -1, r.utf8.data(), unsigned(r.utf8.size()), 1);
  r.utf16Length = Utf16LengthFromUtf8(narrow, -1);
  r.utf16.assign(r.utf16Length + 1, 0);
  r.utf16Result = ConvertUtf8ToUtf16(narrow, -1, r.utf16.data(), unsigned(r.utf16.size()));
  r.invalid8 = FindInvalidUtf8(narrow, -1);
  r.invalid16 = FindInvalidUtf16(wide, -1);
  r.ansi.assign(8000, 0);
  r.ansiResult = ConvertUtf16ToMb(wide, r.ansi.data(), int(r.ansi.size()));
  r.fromAnsi.assign(8000, 0);
  r.mbResult = ConvertMbToUtf16(latin, r.fromAnsi.data(), int(r.fromAnsi.size()));
  r.oemUpper.assign(8000, 0);
  OemUpper(latin, r.oemUpper.data());
  r.ansiUpper.assign(8000, 0);
  ANSIUpper(latin, r.ansiUpper.data());
  r.compareA = PhpStrCmpA(narrow, latin);
  r.compareW = PhpStrCmpW(wide, r.utf16.data());
  r.oemCompare = OemCompare(latin, narrow, 1);
  r.ansiCompare = ANSICompare(latin, narrow, 1);
  r.whole8 = wintext::ToUtf8(wide);
  r.whole16 = wintext::ToUtf16(narrow);
  return r;
}

TEST(ThreadCharsetTest, ThePlainFunctionsOverOneSharedSource) {
  const std::vector<unsigned short> wide = SharedWide();
  std::vector<char> narrow(3 * wide.size() + 1, 0);
  ConvertUtf16ToUtf8(wide.data(), -1, narrow.data(), unsigned(narrow.size()), 0);
  narrow[51] = '\xC0';  // in place of an ASCII byte: ill-formed there for the validator
  std::string latin;
  for (int i = 0; i < 300; ++i) latin += "path\\na\xEFve caf\xE9 ";
  const Results expected = Compute(wide.data(), narrow.data(), latin.c_str());
  ASSERT_EQ(51, expected.invalid8);
  ASSERT_NE(-1, expected.invalid16);
  const int faults = RunTogether([&](int) {
    bool ok = true;
    for (int round = 0; round < 20; ++round)
      ok = ok && Compute(wide.data(), narrow.data(), latin.c_str()) == expected;
    return ok;
  });
  EXPECT_EQ(faults, 0);
}

}  // namespace
