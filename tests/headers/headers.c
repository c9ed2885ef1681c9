/* SPDX-License-Identifier: MIT */
/* The C headers used from C: every plain function called once with arguments of its declared
 * types, and the version macros read. Compiled (not run) by check_headers.py as C89, C99 and
 * C11; tests/charset/codepage_c.c checks what the calls do. */
#include <wintext/charset.h>
#include <wintext/export.h>
#include <wintext/version.h>

#if WINTEXT_VERSION != \
    WINTEXT_VERSION_MAJOR * 10000 + WINTEXT_VERSION_MINOR * 100 + WINTEXT_VERSION_PATCH
#error "WINTEXT_VERSION does not match its parts"
#endif

int wintext_header_use(void);

int wintext_header_use(void) {
  char text[16] = "abc";
  char narrow[16];
  unsigned short wide[16];
  const char* version = WINTEXT_VERSION_STRING;
  int result = 0;

  OemUpper(text, text);
  ANSIUpper(text, narrow);
  result += OemCompare(text, narrow, 1) + ANSICompare(text, narrow, 0);
  result += PhpStrCmpA(text, narrow);
  result += ConvertUtf8ToUtf16(text, -1, wide, 16u);
  result += PhpStrCmpW(wide, wide);
  result += ConvertUtf16ToUtf8(wide, -1, narrow, 16u, 1);
  result += IsUtf8BOM(narrow) + IsUtf16HighSurrogate(wide[0]) + IsUtf16LowSurrogate(wide[0]);
  result += ConvertMbToUtf16(text, wide, 16) + ConvertUtf16ToMb(wide, narrow, 16);
  result += (int)(Utf16LengthFromUtf8(text, -1) + Utf8LengthFromUtf16(wide, -1, 0));
  result += FindInvalidUtf8(text, -1) + FindInvalidUtf16(wide, -1);
  return result + version[0];
}
