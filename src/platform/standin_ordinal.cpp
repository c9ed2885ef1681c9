// SPDX-License-Identifier: MIT
// The ordinal comparison behind platform/ordinal.h where there is no system to ask: the
// generated uppercase table, and the stand-in ANSI code page's one byte a character.
#if !defined(_WIN32)

#include "platform/ordinal.h"

#include "path/fold.h"

namespace wintext::platform {

int CompareUnitsIgnoreCase(const unsigned short* a, const unsigned short* b,
                           size_t count) noexcept {
  return detail::CompareUnitsByTable(a, b, count);
}

size_t AnsiWholeCharacters(const char*, size_t length, size_t most) noexcept {
  return length < most ? length : most;
}

}  // namespace wintext::platform

#endif  // !_WIN32
