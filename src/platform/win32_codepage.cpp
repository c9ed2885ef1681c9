// SPDX-License-Identifier: MIT
// The Windows code-page services behind platform/code_page_services.h.
#if defined(_WIN32)

#include <windows.h>

#include "platform/code_page_services.h"

namespace wintext::platform {

static_assert(sizeof(WCHAR) == sizeof(unsigned short), "UTF-16 units are WCHARs");

void OemToAnsiInPlace(char* buffer, unsigned long count) noexcept {
  OemToCharBuffA(buffer, buffer, static_cast<DWORD>(count));
}

void AnsiUpperInPlace(char* buffer, unsigned long count) noexcept {
  CharUpperBuffA(buffer, static_cast<DWORD>(count));
}

void AnsiLowerInPlace(char* buffer, unsigned long count) noexcept {
  CharLowerBuffA(buffer, static_cast<DWORD>(count));
}

void AnsiToOemInPlace(char* buffer, unsigned long count) noexcept {
  CharToOemBuffA(buffer, buffer, static_cast<DWORD>(count));
}

int AnsiToUtf16(const char* source, int sourceCount, unsigned short* destination,
                int destinationCount) noexcept {
  // A capacity of 0 would ask the service for the size it needs, a nonzero answer that
  // converted nothing.
  if (sourceCount <= 0 || destinationCount <= 0) return 0;
  return MultiByteToWideChar(CP_ACP, 0, source, sourceCount, reinterpret_cast<LPWSTR>(destination),
                             destinationCount);
}

int Utf16ToAnsi(const unsigned short* source, int sourceCount, char* destination,
                int destinationCount) noexcept {
  if (sourceCount <= 0 || destinationCount <= 0) return 0;
  // A character with no byte in the ANSI code page becomes the default character "?", never a
  // "best fit" look-alike: best fit turns U+FF3C into "\", U+FF0F and U+2215 into "/" and U+FF1A
  // into ":", so a converted name could name another path. A UTF-8 ANSI code page takes no such
  // flag (and has nothing to fit).
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  return WideCharToMultiByte(CP_ACP, flags, reinterpret_cast<LPCWCH>(source), sourceCount,
                             destination, destinationCount, nullptr, nullptr);
}

bool IsOneAnsiCharacter(const char* bytes, int count) noexcept {
  if (count <= 0) return false;
  WCHAR units[2];
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, count, units, 2) == 1;
}

namespace {

// The number behind CP_ACP and CP_OEMCP.
UINT ActualCodePage(unsigned codePage) noexcept {
  return codePage == CP_ACP ? GetACP() : codePage == CP_OEMCP ? GetOEMCP() : codePage;
}

// Whether WideCharToMultiByte takes WC_NO_BEST_FIT_CHARS and lpUsedDefaultChar for the code page:
// not UTF-7 and UTF-8 (which have a form for every character), and not the code pages for which
// its flags must be 0 (symbol, the ISO-2022 and ISCII families, GB18030).
bool TakesDefaultCharacter(UINT codePage) noexcept {
  switch (codePage) {
    case 42:
    case 50220:
    case 50221:
    case 50222:
    case 50225:
    case 50227:
    case 50229:
    case 54936:
    case CP_UTF7:
    case CP_UTF8:
      return false;
    default:
      return codePage < 57002 || codePage > 57011;
  }
}

// Whether count units hold a surrogate without its other half.
bool HasUnpairedSurrogate(const unsigned short* units, int count) noexcept {
  for (int i = 0; i < count; ++i) {
    const unsigned unit = units[i];
    if (unit < 0xD800 || unit > 0xDFFF) continue;
    if (unit >= 0xDC00 || i + 1 == count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
      return true;
    ++i;
  }
  return false;
}

}  // namespace

bool HasCodePage(unsigned codePage) noexcept {
  return codePage == CP_ACP || codePage == CP_OEMCP || IsValidCodePage(codePage) != 0;
}

int CodePageToUtf16(unsigned codePage, const char* source, int sourceCount,
                    unsigned short* destination, int destinationCount) noexcept {
  if (sourceCount <= 0 || destinationCount <= 0) return 0;
  return MultiByteToWideChar(codePage, 0, source, sourceCount,
                             reinterpret_cast<LPWSTR>(destination), destinationCount);
}

int Utf16ToCodePage(unsigned codePage, const unsigned short* source, int sourceCount,
                    char* destination, int destinationCount, bool* usedDefault) noexcept {
  if (sourceCount <= 0 || destinationCount <= 0) return 0;
  const auto* units = reinterpret_cast<LPCWCH>(source);
  if (!TakesDefaultCharacter(ActualCodePage(codePage))) {
    // These code pages take neither the flag nor lpUsedDefaultChar; in UTF-7 and UTF-8 only an
    // unpaired surrogate has no form (it becomes U+FFFD).
    const int written = WideCharToMultiByte(codePage, 0, units, sourceCount, destination,
                                            destinationCount, nullptr, nullptr);
    if (written != 0 && HasUnpairedSurrogate(source, sourceCount)) *usedDefault = true;
    return written;
  }
  // No best fit, as for the ANSI code page (Utf16ToAnsi).
  BOOL defaulted = FALSE;
  const int written = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units, sourceCount,
                                          destination, destinationCount, nullptr, &defaulted);
  if (defaulted != FALSE) *usedDefault = true;
  return written;
}

namespace {

void ShapeOf(UINT codePage, CodePageShape& shape) noexcept {
  if (codePage == CP_UTF8) {
    MakeCodePageShape(shape, codePage, CodePageForm::kUtf8, nullptr, 0);
    return;
  }
  CPINFO info;
  if (GetCPInfo(codePage, &info) != 0 && info.MaxCharSize == 2) {
    MakeCodePageShape(shape, codePage, CodePageForm::kDoubleByte, info.LeadByte,
                      sizeof info.LeadByte);
    return;
  }
  MakeCodePageShape(shape, codePage, CodePageForm::kSingleByte, nullptr, 0);
}

}  // namespace

void QueryCodePageShapes(CodePageShape& ansi, CodePageShape& oem) noexcept {
  if (ChosenCodePageShapes(ansi, oem)) return;
  ShapeOf(GetACP(), ansi);
  ShapeOf(GetOEMCP(), oem);
}

}  // namespace wintext::platform

#endif  // _WIN32
