// SPDX-License-Identifier: MIT
// Stand-ins for the Windows code-page services, for platforms without them: Windows-1252 is the
// ANSI code page and code page 437 the OEM code page. The tables come from
// tools/gen_codepage_tables.py.
#if !defined(_WIN32)

#include <stdint.h>

#include <thread>

#include "platform/codepage.h"

namespace wintext::platform {

namespace {

#include "platform/standin_tables.inc"

const unsigned char kSubstitute = '?';

void MapInPlace(char* buffer, unsigned long count, const unsigned char (&table)[256]) noexcept {
  auto* bytes = reinterpret_cast<unsigned char*>(buffer);
  for (unsigned long i = 0; i < count; ++i) bytes[i] = table[bytes[i]];
}

// The 1252 byte of a UTF-16 unit; "?" where 1252 has none.
unsigned char AnsiByteOf(uint16_t unit) noexcept {
  if (unit <= 0xFF) return kUnicodeToAnsiLow[unit];
  size_t low = 0;
  size_t high = sizeof kUnicodeToAnsiHigh / sizeof kUnicodeToAnsiHigh[0];
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (kUnicodeToAnsiHigh[middle].unit < unit) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low < sizeof kUnicodeToAnsiHigh / sizeof kUnicodeToAnsiHigh[0] &&
      kUnicodeToAnsiHigh[low].unit == unit)
    return kUnicodeToAnsiHigh[low].byte;
  return kSubstitute;
}

enum OnceState { kIdle = 0, kRunning = 1, kDone = 2 };

// Whether the test build chose a multi-byte shape, under which the OEM code page is the ANSI one.
bool MultiByteChosen() noexcept {
#if defined(WINTEXT_TEST_HOOKS)
  return ChosenCodePageShape() != 0;
#else
  return false;
#endif
}

// Under a chosen multi-byte shape: ASCII letters uppercased; a double-byte character (a 932 lead
// byte and the byte after it) and every byte from 80 up stay as they are.
void MultiByteUpperInPlace(char* buffer, unsigned long count) noexcept {
  auto* bytes = reinterpret_cast<unsigned char*>(buffer);
  CodePageShape shape;
  CodePageShape oem;
  QueryCodePageShapes(shape, oem);
  for (unsigned long i = 0; i < count; ++i) {
    const unsigned char c = bytes[i];
    if (shape.lead[c] != 0 && i + 1 < count) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      bytes[i] = static_cast<unsigned char>(c - 'a' + 'A');
    }
  }
}

}  // namespace

void OemToAnsiInPlace(char* buffer, unsigned long count) noexcept {
  if (MultiByteChosen()) return;
  MapInPlace(buffer, count, kOemToAnsi);
}

void AnsiUpperInPlace(char* buffer, unsigned long count) noexcept {
  if (MultiByteChosen()) {
    MultiByteUpperInPlace(buffer, count);
    return;
  }
  MapInPlace(buffer, count, kAnsiUpper);
}

void AnsiToOemInPlace(char* buffer, unsigned long count) noexcept {
  if (MultiByteChosen()) return;
  MapInPlace(buffer, count, kAnsiToOem);
}

int AnsiToUtf16(const char* source, int sourceCount, unsigned short* destination,
                int destinationCount) noexcept {
  if (sourceCount <= 0 || destinationCount <= 0) return 0;
  // Every 1252 byte is one UTF-16 unit.
  const int fits = sourceCount < destinationCount ? sourceCount : destinationCount;
  const auto* bytes = reinterpret_cast<const unsigned char*>(source);
  for (int i = 0; i < fits; ++i) destination[i] = kAnsiToUnicode[bytes[i]];
  return fits == sourceCount ? sourceCount : 0;
}

int Utf16ToAnsi(const unsigned short* source, int sourceCount, char* destination,
                int destinationCount) noexcept {
  if (sourceCount <= 0 || destinationCount <= 0) return 0;
  // Every unit is one 1252 byte: no character beyond U+FFFF has one, so each half of a
  // surrogate pair, like an unpaired half, becomes a "?" of its own (as the Windows service
  // does).
  const int fits = sourceCount < destinationCount ? sourceCount : destinationCount;
  for (int i = 0; i < fits; ++i) destination[i] = static_cast<char>(AnsiByteOf(source[i]));
  return fits == sourceCount ? sourceCount : 0;
}

void QueryCodePageShapes(CodePageShape& ansi, CodePageShape& oem) noexcept {
  if (ChosenCodePageShapes(ansi, oem)) return;
  MakeCodePageShape(ansi, 1252, CodePageForm::kSingleByte, nullptr, 0);
  MakeCodePageShape(oem, 437, CodePageForm::kSingleByte, nullptr, 0);
}

void RunOnce(OnceGuard& guard, void (*action)()) noexcept {
  if (guard.state.load(std::memory_order_acquire) == kDone) return;
  int expected = kIdle;
  if (guard.state.compare_exchange_strong(expected, kRunning, std::memory_order_acquire,
                                          std::memory_order_acquire)) {
    action();
    guard.state.store(kDone, std::memory_order_release);
    return;
  }
  // Another thread runs the action; it is short (a few table passes), so wait by yielding.
  while (guard.state.load(std::memory_order_acquire) != kDone) std::this_thread::yield();
}

#if defined(WINTEXT_TEST_HOOKS)
void ResetOnce(OnceGuard& guard) noexcept { guard.state.store(kIdle, std::memory_order_release); }
#endif

}  // namespace wintext::platform

#endif  // !_WIN32
