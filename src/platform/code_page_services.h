// SPDX-License-Identifier: MIT
// The code-page services the character-set functions call.
//
// On Windows these are the system's own services (win32_codepage.cpp): USER32 OemToCharBuffA,
// CharUpperBuffA and CharToOemBuffA, KERNEL32 MultiByteToWideChar (CP_ACP, flags 0) and
// WideCharToMultiByte (CP_ACP, no best-fit bytes). Elsewhere they are
// stand-ins (standin_codepage.cpp) with Windows-1252 as the ANSI code page and code page 437 as the
// OEM code page.
#ifndef WINTEXT_SRC_PLATFORM_CODE_PAGE_SERVICES_H
#define WINTEXT_SRC_PLATFORM_CODE_PAGE_SERVICES_H

namespace wintext::platform {

// In place over count bytes, a 0 byte included: OEM bytes to the ANSI bytes of the same
// characters; ANSI bytes to their uppercase forms; ANSI bytes to OEM bytes. Each byte becomes
// exactly one byte in the same position.
void OemToAnsiInPlace(char* buffer, unsigned long count) noexcept;
void AnsiUpperInPlace(char* buffer, unsigned long count) noexcept;
void AnsiToOemInPlace(char* buffer, unsigned long count) noexcept;
// ANSI bytes to their lowercase forms, in place as AnsiUpperInPlace (CharLowerBuffA on Windows).
void AnsiLowerInPlace(char* buffer, unsigned long count) noexcept;

// sourceCount ANSI bytes to UTF-16 units, and sourceCount UTF-16 units to ANSI bytes, into a
// destination of destinationCount units (destinationCount >= 1). Nonzero when the whole source
// was converted within the capacity; 0 otherwise. Never writes past destinationCount units; what
// a failed call leaves in the destination is unspecified. A character with no counterpart in
// the target code page does not make the conversion fail.
int AnsiToUtf16(const char* source, int sourceCount, unsigned short* destination,
                int destinationCount) noexcept;
int Utf16ToAnsi(const unsigned short* source, int sourceCount, char* destination,
                int destinationCount) noexcept;

// Code pages by number (0: the ANSI code page, 1: the OEM code page), as AnsiToUtf16 and
// Utf16ToAnsi: nonzero when the whole source was converted within the capacity, 0 otherwise
// (and always 0 for a code page that the system does not have). Utf16ToCodePage sets
// *usedDefault (never null) to true when a character had no form in the code page and became
// its default character (in UTF-8: an unpaired surrogate, which becomes U+FFFD); it leaves it
// alone otherwise. On Windows MultiByteToWideChar and WideCharToMultiByte; elsewhere iconv's
// tables (standin_named_codepage.cpp).
bool HasCodePage(unsigned codePage) noexcept;
int CodePageToUtf16(unsigned codePage, const char* source, int sourceCount,
                    unsigned short* destination, int destinationCount) noexcept;
int Utf16ToCodePage(unsigned codePage, const unsigned short* source, int sourceCount,
                    char* destination, int destinationCount, bool* usedDefault) noexcept;

#if !defined(_WIN32)
// The stand-ins' conversions behind them: Utf16ToAnsi telling whether a character became "?";
// and UTF-8 as Windows converts it, each ill-formed sequence (its longest well-formed start, or
// one byte, and a second byte out of the first byte's range with it) read as one U+FFFD, and
// each unpaired surrogate written as U+FFFD (which sets lost).
int Utf16ToAnsiTelling(const unsigned short* source, int sourceCount, char* destination,
                       int destinationCount, bool& lost) noexcept;
int Utf8ToUtf16Replacing(const char* source, int sourceCount, unsigned short* destination,
                         int destinationCount) noexcept;
int Utf16ToUtf8Replacing(const unsigned short* source, int sourceCount, char* destination,
                         int destinationCount, bool& lost) noexcept;
#endif

// How many bytes a character of a code page takes.
enum class CodePageForm : unsigned char { kSingleByte, kDoubleByte, kUtf8 };

struct CodePageShape {
  CodePageForm form;
  unsigned codePage;        // 1252, 437, 932, 65001, ...
  unsigned char lead[256];  // kDoubleByte: 1 where the byte begins a two-byte character; all 0
                            // otherwise
};

// The system's ANSI and OEM code-page shapes. On Windows from GetACP and GetOEMCP, and GetCPInfo's
// lead-byte ranges (MaxCharSize 2: double-byte; code page 65001: UTF-8). The stand-ins are
// single-byte 1252 and 437, unless the test build chose another shape
// (wintext_test_set_code_page_shape).
void QueryCodePageShapes(CodePageShape& ansi, CodePageShape& oem) noexcept;

// shape as a code page's: all zero, then the form and number, and for kDoubleByte the lead
// bytes of leadRanges (pairs of first and last lead byte, up to a pair of zeros or rangeBytes).
void MakeCodePageShape(CodePageShape& shape, unsigned codePage, CodePageForm form,
                       const unsigned char* leadRanges, unsigned rangeBytes) noexcept;

// Whether the test build chose the shapes (then both are filled with the chosen one).
bool ChosenCodePageShapes(CodePageShape& ansi, CodePageShape& oem) noexcept;

#if defined(WINTEXT_TEST_HOOKS) || defined(WINTEXT_SHAPE_HOOK)
// The code page that wintext_test_set_code_page_shape chose: 0 (the platform's own), 932, 936,
// 949, 950 or 65001. On Windows it changes only the shapes; the stand-ins' services follow it too.
void ChooseCodePageShape(unsigned codePage) noexcept;
unsigned ChosenCodePageShape() noexcept;
// The lead bytes of a double-byte code page that may be chosen, as MakeCodePageShape takes them
// (four bytes: two pairs of first and last lead byte, the second pair zeros where there is one
// range); null for any other code page.
const unsigned char* ChosenLeadRanges(unsigned codePage) noexcept;
#endif

// Whether the count ANSI bytes are exactly one character that the ANSI code page defines (on
// Windows: MultiByteToWideChar with MB_ERR_INVALID_CHARS gives one UTF-16 unit).
bool IsOneAnsiCharacter(const char* bytes, int count) noexcept;

}  // namespace wintext::platform

#endif  // WINTEXT_SRC_PLATFORM_CODE_PAGE_SERVICES_H
