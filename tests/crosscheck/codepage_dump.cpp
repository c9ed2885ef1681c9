// SPDX-License-Identifier: MIT
// Writes what the platform's code-page services give, for comparison across platforms: the
// three byte services over all 256 bytes, the library's two case tables as its first call builds
// them, every ANSI byte converted to UTF-16, every UTF-16 unit of the Basic Multilingual Plane
// (surrogates aside) converted to ANSI, and some texts with surrogates converted to ANSI. On
// Windows these are the system's services, on other platforms the library's stand-ins.
//
// Output, to the file named by the only argument or to standard output: sections that start
// with "[name]", each a list of hexadecimal values (code_pages: the ANSI and OEM code page
// numbers, in decimal). The byte sections list 256 values in byte order; ansi_to_utf16 lists the
// unit of each byte (0 to FF); utf16_to_ansi lists "unit byte" for every unit whose conversion
// is not "?", and "unit failed" for a failed conversion; utf16_sequences_to_ansi lists
// "unit,unit,... bytes" for texts with surrogates.
#include <stdio.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <wintext/charset.h>

#include "charset/case_tables.h"
#include "platform/code_page_services.h"
#include "support/surrogate_texts.h"

namespace {

void Identity(char (&bytes)[256]) {
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
}

void WriteBytes(FILE* out, const char* name, const unsigned char* bytes) {
  fprintf(out, "[%s]\n", name);
  for (int b = 0; b < 256; ++b) fprintf(out, "%02X%c", bytes[b], b % 16 == 15 ? '\n' : ' ');
}

void WriteService(FILE* out, const char* name, void (*service)(char*, unsigned long)) {
  char bytes[256];
  Identity(bytes);
  service(bytes, 256);
  WriteBytes(out, name, reinterpret_cast<const unsigned char*>(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  FILE* out = argc > 1 ? fopen(argv[1], "wb") : stdout;
  if (out == nullptr) {
    perror(argv[1]);
    return 2;
  }
  using namespace wintext;

#if defined(_WIN32)
  fprintf(out, "[code_pages]\n%u %u\n", GetACP(), GetOEMCP());
#else
  platform::CodePageShape ansi;
  platform::CodePageShape oem;
  platform::QueryCodePageShapes(ansi, oem);  // what the stand-ins stand for
  fprintf(out, "[code_pages]\n%u %u\n", ansi.codePage, oem.codePage);
#endif

  WriteService(out, "oem_to_ansi", platform::OemToAnsiInPlace);
  WriteService(out, "ansi_to_oem", platform::AnsiToOemInPlace);
  WriteService(out, "ansi_upper_service", platform::AnsiUpperInPlace);

  char probe[] = "a";
  ANSIUpper(probe, probe);  // the first call builds both tables
  WriteBytes(out, "oem_upper_table", charset::OemUpperTable);
  WriteBytes(out, "ansi_upper_table", charset::AnsiUpperTable);

  fprintf(out, "[ansi_to_utf16]\n");
  for (int b = 0; b < 256; ++b) {
    const char source[2] = {static_cast<char>(b), 0};
    unsigned short units[2] = {0xFFFF, 0xFFFF};
    // Byte 0 is the terminator itself: its unit is 0 by definition.
    const int converted = b == 0 ? (units[0] = 0, 1) : ConvertMbToUtf16(source, units, 2);
    if (converted) {
      fprintf(out, "%04X%c", units[0], b % 16 == 15 ? '\n' : ' ');
    } else {
      fprintf(out, "fail%c", b % 16 == 15 ? '\n' : ' ');
    }
  }

  fprintf(out, "[utf16_to_ansi]\n");
  for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    const unsigned short source[2] = {static_cast<unsigned short>(unit), 0};
    char bytes[4] = {0, 0, 0, 0};
    if (!ConvertUtf16ToMb(source, bytes, sizeof bytes)) {
      fprintf(out, "%04X failed\n", unit);
    } else if (bytes[0] != '?' || bytes[1] != 0) {
      fprintf(out, "%04X %02X", unit, static_cast<unsigned char>(bytes[0]));
      for (int i = 1; i < 3 && bytes[i] != 0; ++i)
        fprintf(out, "%02X", static_cast<unsigned char>(bytes[i]));
      fprintf(out, "\n");
    }
  }
  fprintf(out, "[utf16_sequences_to_ansi]\n");
  wintext_test::WriteSurrogateTexts(out, [out](const unsigned short* text) {
    char bytes[16] = {0};
    if (!ConvertUtf16ToMb(text, bytes, sizeof bytes)) {
      fprintf(out, " failed\n");
      return;
    }
    fprintf(out, " ");
    for (const char* b = bytes; *b != 0; ++b) fprintf(out, "%02X", static_cast<unsigned char>(*b));
    fprintf(out, "\n");
  });
  return fclose(out) == 0 ? 0 : 2;
}
