// SPDX-License-Identifier: MIT
// The Windows services behind platform/ordinal.h.
#if defined(_WIN32)

#include <windows.h>

#include "platform/ordinal.h"

#include "path/fold.h"

namespace wintext::platform {

int CompareUnitsIgnoreCase(const unsigned short* a, const unsigned short* b,
                           size_t count) noexcept {
  const int n = static_cast<int>(count);
  switch (
      CompareStringOrdinal(reinterpret_cast<LPCWCH>(a), n, reinterpret_cast<LPCWCH>(b), n, TRUE)) {
    case CSTR_LESS_THAN:
      return -1;
    case CSTR_EQUAL:
      return 0;
    case CSTR_GREATER_THAN:
      return 1;
    default:
      break;
  }
  // The service refused (it takes no invalid arguments from here): the table answers.
  return detail::CompareUnitsByTable(a, b, count);
}

size_t AnsiWholeCharacters(const char* text, size_t length, size_t most) noexcept {
  if (length <= most) return length;
  if (GetACP() == CP_UTF8) {
    // Back off to the start of the sequence that the cut would split.
    size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end != 0 ? end : most;
  }
  size_t end = 0;
  for (;;) {
    const size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[end])) ? 2 : 1;
    if (end + step > most) break;
    end += step;
  }
  return end;
}

}  // namespace wintext::platform

#endif  // _WIN32
