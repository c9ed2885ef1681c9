// SPDX-License-Identifier: MIT
// The code-page services the character-set functions call, and the once-only guard that their
// case tables are built under.
//
// On Windows these are the system's own services (win32_codepage.cpp): USER32 OemToCharBuffA,
// CharUpperBuffA and CharToOemBuffA, KERNEL32 MultiByteToWideChar (CP_ACP, flags 0) and
// WideCharToMultiByte (CP_ACP, no best-fit bytes), and InitOnceExecuteOnce. Elsewhere they are
// stand-ins (standin_codepage.cpp) with Windows-1252 as the ANSI code page and code page 437 as the
// OEM code page.
#ifndef WINTEXT_SRC_PLATFORM_CODEPAGE_H
#define WINTEXT_SRC_PLATFORM_CODEPAGE_H

#if !defined(_WIN32)
#include <atomic>
#endif

namespace wintext::platform {

// In place over count bytes, a 0 byte included: OEM bytes to the ANSI bytes of the same
// characters; ANSI bytes to their uppercase forms; ANSI bytes to OEM bytes. Each byte becomes
// exactly one byte in the same position.
void OemToAnsiInPlace(char* buffer, unsigned long count) noexcept;
void AnsiUpperInPlace(char* buffer, unsigned long count) noexcept;
void AnsiToOemInPlace(char* buffer, unsigned long count) noexcept;

// sourceCount ANSI bytes to UTF-16 units, and sourceCount UTF-16 units to ANSI bytes, into a
// destination of destinationCount units (destinationCount >= 1). Nonzero when the whole source
// was converted within the capacity; 0 otherwise. Never writes past destinationCount units; what
// a failed call leaves in the destination is unspecified. A character with no counterpart in
// the target code page does not make the conversion fail.
int AnsiToUtf16(const char* source, int sourceCount, unsigned short* destination,
                int destinationCount) noexcept;
int Utf16ToAnsi(const unsigned short* source, int sourceCount, char* destination,
                int destinationCount) noexcept;

// A once-only guard; a static OnceGuard needs no initialiser (all zero).
struct OnceGuard {
#if defined(_WIN32)
  void* state;  // an INIT_ONCE
#else
  std::atomic<int> state;
#endif
};

// Runs action exactly once per guard, however many threads call at the same time; every call
// returns only after the action has finished, and sees everything the action wrote.
void RunOnce(OnceGuard& guard, void (*action)()) noexcept;

}  // namespace wintext::platform

#endif  // WINTEXT_SRC_PLATFORM_CODEPAGE_H
