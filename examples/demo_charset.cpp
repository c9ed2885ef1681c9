// Code pages: case-insensitive comparison, uppercasing, and ANSI conversion each way.
#include <stdio.h>
#include <wintext/charset.h>

void DemoCodePages() {
  printf("\n== Code pages\n");
  printf("ANSICompare(\"Hello\", \"HELLO\", ignore case) = %d, exactly = %d\n",
         ANSICompare("Hello", "HELLO", 1), ANSICompare("Hello", "HELLO", 0));
  printf(
      "OemCompare(\"abc\", \"ab\", ignore case) = %d (the difference of the uppercase entries)\n",
      OemCompare("abc", "ab", 1));

  char upper[32];
  ANSIUpper("caf\xE9 au lait", upper);
  printf("ANSIUpper(\"caf\\xE9 au lait\") = \"%s\" (E9 becomes %02X)\n", upper,
         static_cast<unsigned char>(upper[3]));
  char text[] = "in place";
  OemUpper(text, text);
  printf("OemUpper in place: \"%s\"\n", text);

  unsigned short wide[16];
  const int toWide = ConvertMbToUtf16("\x80 5", wide, 16);
  printf("ConvertMbToUtf16(\"\\x80 5\") = %d: U+%04X U+%04X U+%04X\n", toWide, wide[0], wide[1],
         wide[2]);
  char narrow[16];
  const int toAnsi = ConvertUtf16ToMb(wide, narrow, 16);
  printf("ConvertUtf16ToMb back = %d: first byte %02X\n", toAnsi,
         static_cast<unsigned char>(narrow[0]));
  char small[3];
  printf("into 3 bytes: %d (too small; still terminated: \"%s\")\n",
         ConvertUtf16ToMb(wide, small, 3), small);
}
