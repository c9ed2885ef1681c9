// SPDX-License-Identifier: MIT
// UTF-16 <-> UTF-8 conversion into buffers that the caller sizes.
#include <wintext/charset.h>

#include "demo.h"

using demo::Bytes;
using demo::Format;
using demo::Row;
using demo::Units;

void DemoUtf() {
  demo::Section("UTF-8 and UTF-16 conversion");
  // "Grüße €" in UTF-16, then in UTF-8 with a byte-order mark.
  const unsigned short wide[] = {0x47, 0x72, 0xFC, 0xDF, 0x65, 0x20, 0x20AC, 0};
  char utf8[32];
  int whole = ConvertUtf16ToUtf8(wide, -1, utf8, sizeof utf8, 1);
  Row("ConvertUtf16ToUtf8(u\"Gr\\u00FC\\u00DFe \\u20AC\", mark)",
      Format("%d: %s", whole, Bytes(utf8).c_str()));
  Row("IsUtf8BOM(that)", Format("%d", IsUtf8BOM(utf8)));

  unsigned short back[16];
  whole = ConvertUtf8ToUtf16(utf8, -1, back, 16);
  Row("ConvertUtf8ToUtf16(that, 16 units)",
      Format("%d: %s (the mark is skipped)", whole, Units(back).c_str()));

  // Too small: only whole characters that fit, then the terminator, and result 0.
  unsigned short small[4];
  whole = ConvertUtf8ToUtf16(utf8, -1, small, 4);
  Row("ConvertUtf8ToUtf16(that, 4 units)",
      Format("%d: %s (too small: what fits, terminated)", whole, Units(small).c_str()));
  const unsigned short face[] = {0xD83D, 0xDE00, 0};  // U+1F600, a surrogate pair
  char four[4];
  whole = ConvertUtf16ToUtf8(face, -1, four, sizeof four, 0);
  Row("ConvertUtf16ToUtf8(U+1F600, 4 bytes)",
      Format("%d: \"%s\" (its 4 bytes and the terminator need 5)", whole, four));
  char five[5];
  whole = ConvertUtf16ToUtf8(face, -1, five, sizeof five, 0);
  Row("ConvertUtf16ToUtf8(U+1F600, 5 bytes)", Format("%d: %s", whole, Bytes(five).c_str()));

  // Lenient: nothing is reported as malformed.
  unsigned short out[8];
  whole = ConvertUtf8ToUtf16("\xF4\x90\x80\x80", -1, out, 8);
  Row("ConvertUtf8ToUtf16(F4 90 80 80)",
      Format("%d: %s (beyond U+10FFFF)", whole, Units(out).c_str()));
  const unsigned short lone[] = {0xD800, 0x41, 0};
  whole = ConvertUtf16ToUtf8(lone, -1, utf8, sizeof utf8, 0);
  Row("ConvertUtf16ToUtf8(D800 0041)",
      Format("%d: %s (an unpaired high surrogate is dropped)", whole, Bytes(utf8).c_str()));
  Row("IsUtf16HighSurrogate(D83D), IsUtf16LowSurrogate(DE00)",
      Format("%d, %d", IsUtf16HighSurrogate(0xD83D), IsUtf16LowSurrogate(0xDE00)));
}
