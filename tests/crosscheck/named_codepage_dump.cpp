// SPDX-License-Identifier: MIT
// Writes what the conversions by code-page number give, for comparison across platforms: for
// each code page named on the command line, every byte alone and, in a double-byte code page,
// every byte from 80 up followed by every trail byte, converted to UTF-16; every unit of the Basic
// Multilingual Plane (surrogates aside) and some texts with surrogates converted back, with the
// loss flag.
//
// Usage: named_codepage_dump OUTPUT CODEPAGE... Output: for each code page a line "[cp N]" (or
// "[cp N] unavailable" when the conversions refuse it), then sections:
//   bytes       256 entries, byte 0 to FF: the units of the byte as a text of its own, joined by
//               "+" ("-" for none, "fail" when the conversion failed)
//   pairs L     for a double-byte code page and each L from 80 to FF: 256 entries, trail 0 to FF,
//               the same for the text L T (trail 0: L alone)
//   back        "unit bytes" for each unit that converts without loss, "unit bytes!" for one
//               that converts with loss to something else than "?", "unit fail" for a failure
//   sequences   "unit,unit,... bytes flag" for texts with surrogates
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <wintext/charset.h>

#include "support/surrogate_texts.h"

namespace {

bool IsDoubleByte(unsigned codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

std::string Units(const char* text, unsigned codePage) {
  unsigned short units[8] = {0};
  if (ConvertMbToUtf16Cp(text, units, 8, codePage) == 0) return "fail";
  if (units[0] == 0) return "-";
  std::string out;
  char hex[8];
  for (int i = 0; units[i] != 0; ++i) {
    snprintf(hex, sizeof hex, "%s%04X", i == 0 ? "" : "+", units[i]);
    out += hex;
  }
  return out;
}

void WriteRow(FILE* out, unsigned codePage, int lead) {
  for (int b = 0; b < 256; ++b) {
    char text[3] = {0, 0, 0};
    if (lead < 0) {
      text[0] = static_cast<char>(b);
    } else {
      text[0] = static_cast<char>(lead);
      text[1] = static_cast<char>(b);
    }
    const std::string units = lead < 0 && b == 0 ? "-" : Units(text, codePage);
    fprintf(out, "%s%c", units.c_str(), b % 16 == 15 ? '\n' : ' ');
  }
}

std::string Hex(const char* bytes) {
  std::string out;
  char hex[4];
  for (const char* b = bytes; *b != 0; ++b) {
    snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(*b));
    out += hex;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s OUTPUT CODEPAGE...\n", argv[0]);
    return 2;
  }
  FILE* out = fopen(argv[1], "wb");
  if (out == nullptr) {
    perror(argv[1]);
    return 2;
  }
  for (int arg = 2; arg < argc; ++arg) {
    const unsigned codePage = static_cast<unsigned>(strtoul(argv[arg], nullptr, 10));
    unsigned short probe[2];
    if (ConvertMbToUtf16Cp("a", probe, 2, codePage) == 0) {
      fprintf(out, "[cp %u] unavailable\n", codePage);
      continue;
    }
    fprintf(out, "[cp %u]\n[bytes]\n", codePage);
    WriteRow(out, codePage, -1);
    if (IsDoubleByte(codePage)) {
      for (int lead = 0x80; lead < 256; ++lead) {
        fprintf(out, "[pairs %02X]\n", lead);
        WriteRow(out, codePage, lead);
      }
    }
    fprintf(out, "[back]\n");
    for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
      if (unit >= 0xD800 && unit <= 0xDFFF) continue;
      const unsigned short source[2] = {static_cast<unsigned short>(unit), 0};
      char bytes[8] = {0};
      int lost = -1;
      if (ConvertUtf16ToMbCp(source, bytes, sizeof bytes, codePage, &lost) == 0) {
        fprintf(out, "%04X fail\n", unit);
      } else if (lost == 0) {
        fprintf(out, "%04X %s\n", unit, Hex(bytes).c_str());
      } else if (Hex(bytes) != "3F") {
        fprintf(out, "%04X %s!\n", unit, Hex(bytes).c_str());
      }
    }
    fprintf(out, "[sequences]\n");
    wintext_test::WriteSurrogateTexts(out, [out, codePage](const unsigned short* text) {
      char bytes[32] = {0};
      int lost = -1;
      if (ConvertUtf16ToMbCp(text, bytes, sizeof bytes, codePage, &lost) == 0) {
        fprintf(out, " fail\n");
      } else {
        fprintf(out, " %s %d\n", Hex(bytes).c_str(), lost);
      }
    });
  }
  return fclose(out) == 0 ? 0 : 2;
}
