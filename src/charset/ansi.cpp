// SPDX-License-Identifier: MIT
// Conversion between the ANSI code page and UTF-16 through the platform's conversion service.
#include <limits.h>
#include <stddef.h>
#include <string.h>
#include <wintext/charset.h>

#include "charset/terminated.h"
#include "platform/code_page_services.h"

namespace wintext::charset {
namespace {

// Both directions: the service converts the source with its terminator into the destination;
// this adds the empty and missing source, the terminator of the destination and the 1/0 result.
template <class From, class To>
int Convert(int (*service)(const From*, int, To*, int) noexcept, const From* source,
            To* destination, int capacity) noexcept {
  if (capacity <= 0) return 1;
  destination[0] = 0;
  if (source == nullptr) return 1;
  const size_t length = TerminatedLength(source);
  if (length == 0) return 1;
  // The service takes the count with the terminator as an int; a longer text cannot be handed
  // over whole, which is a failed conversion.
  const int converted = length < static_cast<size_t>(INT_MAX)
                            ? service(source, static_cast<int>(length) + 1, destination, capacity)
                            : 0;
  destination[capacity - 1] = 0;
  return converted != 0 ? 1 : 0;
}

}  // namespace
}  // namespace wintext::charset

extern "C" WINTEXT_API int ConvertMbToUtf16(const char* source, unsigned short* destination,
                                            int destinationCount) noexcept {
  return wintext::charset::Convert(wintext::platform::AnsiToUtf16, source, destination,
                                   destinationCount);
}

extern "C" WINTEXT_API int ConvertUtf16ToMb(const unsigned short* source, char* destination,
                                            int destinationSize) noexcept {
  return wintext::charset::Convert(wintext::platform::Utf16ToAnsi, source, destination,
                                   destinationSize);
}
