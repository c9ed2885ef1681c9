// SPDX-License-Identifier: MIT
// The texts with surrogates that the code-page dumps convert (crosscheck/codepage_dump.cpp,
// crosscheck/named_codepage_dump.cpp): pairs and lone halves next to ASCII.
#ifndef WINTEXT_TESTS_SUPPORT_SURROGATE_TEXTS_H
#define WINTEXT_TESTS_SUPPORT_SURROGATE_TEXTS_H

#include <stdio.h>

namespace wintext_test {

// Each text ends at its first 0.
constexpr unsigned short kSurrogateTexts[][5] = {
    {0xD83D, 0xDE00, 0},
    {0xD83D, 0x0041, 0},
    {0xDE00, 0x0041, 0},
    {0x0041, 0xD800, 0},
    {0xDC00, 0},
    {0xDBFF, 0xDFFF, 0},
    {0xD83D, 0xDE00, 0xD83D, 0xDE00, 0},
};

// For each text a line to out: its units as "unit,unit,..." (four hexadecimal digits each), then
// what rest(text) writes, the end of the line included.
template <class Rest>
void WriteSurrogateTexts(FILE* out, Rest rest) {
  for (const unsigned short* text : kSurrogateTexts) {
    for (const unsigned short* unit = text; *unit != 0; ++unit)
      fprintf(out, "%s%04X", unit == text ? "" : ",", *unit);
    rest(text);
  }
}

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_SURROGATE_TEXTS_H
