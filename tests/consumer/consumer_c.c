/* SPDX-License-Identifier: MIT */
/* The plain functions through their C header, as a C caller sees them. */
#include <wintext/charset.h>
#include <wintext/version.h>

int ConsumerFromC(void) {
  static const unsigned short euro[] = {0x20AC, 0};
  unsigned short wide[8];
  char bytes[8];
  char upper[8];
  int failures = 0;
  ANSIUpper("abc", upper);
  failures += PhpStrCmpA(upper, "ABC") != 0;
  failures += OemCompare("abc", "ABD", 1) >= 0;
  failures += ConvertUtf8ToUtf16("\xC3\xA9", -1, wide, 8) != 1 || wide[0] != 0x00E9 || wide[1] != 0;
  failures += ConvertUtf16ToUtf8(euro, -1, bytes, 3, 0) != 0 || bytes[0] != 0;
  failures += WINTEXT_VERSION_MAJOR < 1;
  return failures;
}
