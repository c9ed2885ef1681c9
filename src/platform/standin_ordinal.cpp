// SPDX-License-Identifier: MIT
// The ordinal comparison behind platform/ordinal.h where there is no system to ask: the
// generated uppercase table.
#if !defined(_WIN32)

#include "platform/ordinal.h"

#include "path/fold.h"

namespace wintext::platform {

int CompareUnitsIgnoreCase(const unsigned short* a, const unsigned short* b,
                           size_t count) noexcept {
  return internal::CompareUnitsByTable(a, b, count);
}

}  // namespace wintext::platform

#endif  // !_WIN32
