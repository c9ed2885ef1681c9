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
  return internal::CompareUnitsByTable(a, b, count);
}

}  // namespace wintext::platform

#endif  // _WIN32
