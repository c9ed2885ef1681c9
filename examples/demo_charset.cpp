// SPDX-License-Identifier: MIT
// Code pages: uppercasing, comparison exactly and ignoring case, and ANSI conversion each way.
#include <wintext/charset.h>

#include "demo.h"

using demo::Bytes;
using demo::Format;
using demo::Row;
using demo::Units;

namespace {

// An ANSI code page text shown as UTF-8, through the library's own two conversions.
std::string Ansi(const char* text) {
  // Room for 128 units, terminator included, which bounds the texts that can be shown. Quoted
  // turns them into a std::string before the array goes out of scope.
  unsigned short wide[128];
  ConvertMbToUtf16(text, wide, 128);
  return demo::Quoted(wide);
}

}  // namespace

void DemoCodePages() {
#if defined(_WIN32)
  demo::Section("Code pages: the system's OEM and ANSI code pages");
#else
  // The choice affects the heading only. The rows below are the same on both branches, and their
  // remarks on single bytes assume these two code pages.
  demo::Section("Code pages: 437 stands for OEM and Windows-1252 for ANSI");
#endif
  // The text needs 13 bytes with its terminator. Index 3 is the accented letter, and the space
  // after \xE9 ends the hex escape.
  char upper[32];
  ANSIUpper("caf\xE9 au lait", upper);
  Row("ANSIUpper(\"caf\\xE9 au lait\")",
      Format("%s (E9 becomes %02X)", Ansi(upper).c_str(), static_cast<unsigned char>(upper[3])));
  // A writable array rather than a literal, since it is both source and destination.
  char text[] = "in place \x82";
  OemUpper(text, text);
  Row("OemUpper(text, text), text \"in place \\x82\"",
      Format("%s (in code page 437, 82 is e-acute and 90 E-acute)", demo::Escaped(text).c_str()));
  Row("ANSICompare(\"Hello\", \"HELLO\", 1)",
      Format("%d (ignoring case)", ANSICompare("Hello", "HELLO", 1)));
  // 'e' is 65 hex and 'E' is 45, so the second character decides.
  Row("ANSICompare(\"Hello\", \"HELLO\", 0)",
      Format("%d (exactly: 'e' > 'E')", ANSICompare("Hello", "HELLO", 0)));
  Row("OemCompare(\"abc\", \"ab\", 1)",
      Format("%d (ignoring case: the difference of the uppercase entries)",
             OemCompare("abc", "ab", 1)));
  Row("ANSICompare(\"ab\", \"ab\\xE9\", 1)",
      Format("%d (entries of 80 and above count as negative)", ANSICompare("ab", "ab\xE9", 1)));
  // 80 hex is above 61, the code of 'a'; as signed bytes, -128 would order before 97.
  Row("PhpStrCmpA(\"\\x80\", \"a\")", Format("%d (unsigned bytes)", PhpStrCmpA("\x80", "a")));
  // D800 is a high surrogate, which in a pair stands for a character above FFFF. Unit order puts
  // it before E000, where code point order would put such a character after it.
  const unsigned short high[] = {0xD800, 0};
  const unsigned short private_use[] = {0xE000, 0};
  Row("PhpStrCmpW(D800, E000)", Format("%d (units by value)", PhpStrCmpW(high, private_use)));

  // The array filled here is also the input of the two conversions back, so this call has to come
  // first.
  unsigned short wide[16];
  int whole = ConvertMbToUtf16("\x80 5", wide, 16);
  Row("ConvertMbToUtf16(\"\\x80 5\")", Format("%d: %s", whole, Units(wide).c_str()));
  char narrow[16];
  whole = ConvertUtf16ToMb(wide, narrow, 16);
  Row("ConvertUtf16ToMb(that)", Format("%d: %s", whole, Bytes(narrow).c_str()));
  // Three characters and a terminator need four bytes in Windows-1252. Bytes reads up to a zero
  // byte, so it relies on the conversion ending the text even when it is cut short.
  char small[3];
  whole = ConvertUtf16ToMb(wide, small, 3);
  Row("ConvertUtf16ToMb(that, 3 bytes)",
      Format("%d: %s (too small; the last byte is 0)", whole, Bytes(small).c_str()));
}
