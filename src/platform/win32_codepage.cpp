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
