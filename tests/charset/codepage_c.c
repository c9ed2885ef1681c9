/* SPDX-License-Identifier: MIT */
/* The plain functions called from C. Exits with the number of failed checks. */
#include <stdio.h>
#include <string.h>
#include <wintext/charset.h>

/* Becomes the exit status, so 0 means that every check passed. */
static int failures = 0;

/* Reports and counts a failure without stopping, so one run shows all the failed checks. */
static void Check(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

int main(void) {
  char upper[8];
  unsigned short wide[8];
  char narrow[8];
  static const unsigned short wideAbc[] = {'a', 'b', 'c', 0};

  ANSIUpper("abc", upper);
  Check(strcmp(upper, "ABC") == 0, "ANSIUpper");
  OemUpper("x1y", upper);
  Check(strcmp(upper, "X1Y") == 0, "OemUpper");
  Check(ANSICompare("abc", "ABC", 1) == 0, "ANSICompare ignoring case");
  /* The texts differ at 'c' against the terminator: 'C' minus 0. */
  Check(OemCompare("abc", "ab", 1) == 'C', "OemCompare gives the difference");
  Check(PhpStrCmpA("a", "b") == -1, "PhpStrCmpA");
  Check(PhpStrCmpW(wideAbc, wideAbc + 1) == -1, "PhpStrCmpW");
  Check(ConvertMbToUtf16("abc", wide, 8) == 1 && wide[0] == 'a' && wide[3] == 0,
        "ConvertMbToUtf16");
  /* Three bytes hold "ab" and the terminator, so "abc" fails but stays terminated. */
  Check(ConvertUtf16ToMb(wideAbc, narrow, 3) == 0 && narrow[2] == 0, "ConvertUtf16ToMb");
  /* One unit each for the first two characters and a surrogate pair for the third: 1 + 1 + 2. */
  Check(Utf16LengthFromUtf8("a\xC3\xA9\xF0\x9F\x98\x80", -1) == 4, "Utf16LengthFromUtf8");
  Check(Utf8LengthFromUtf16(wideAbc, 2, 1) == 5, "Utf8LengthFromUtf16");
  /* C0 can never start a UTF-8 sequence; the result is its index. */
  Check(FindInvalidUtf8("a\xC0\xAF", -1) == 1, "FindInvalidUtf8");
  Check(FindInvalidUtf16(wideAbc, -1) == -1, "FindInvalidUtf16");
  return failures;
}
