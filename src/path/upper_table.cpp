// SPDX-License-Identifier: MIT
// UTF-16 units compared by their uppercase forms, from the library's case table
// (charset/unicode_case.h).
#include "charset/unicode_case.h"
#include "path/fold.h"

namespace wintext::internal {

int CompareUnitsByTable(const unsigned short* a, const unsigned short* b, size_t count) noexcept {
  for (size_t i = 0; i < count; ++i) {
    const unsigned short x = charset::UpperUnitAlone(a[i]);
    const unsigned short y = charset::UpperUnitAlone(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace wintext::internal
