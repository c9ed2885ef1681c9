// SPDX-License-Identifier: MIT
// Conversion between the ANSI code page (or a code page named by number) and UTF-16 through the
// platform's conversion services.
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
// service(source, count, destination, capacity) is called only with a nonempty source and a
// capacity of 1 or more.
template <class From, class To, class Service>
int Convert(const Service& service, const From* source, To* destination, int capacity) noexcept {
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

// Convert for a code page by number: one the system does not have fails before anything is
// read.
template <class From, class To, class Service>
int ConvertCodePage(unsigned codePage, const Service& service, const From* source, To* destination,
                    int capacity) noexcept {
  if (!platform::HasCodePage(codePage)) {
    if (capacity > 0) destination[0] = 0;
    return 0;
  }
  return Convert(service, source, destination, capacity);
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

extern "C" WINTEXT_API int ConvertMbToUtf16Cp(const char* source, unsigned short* destination,
                                              int destinationCount,
                                              unsigned int codePage) noexcept {
  const auto service = [codePage](const char* from, int count, unsigned short* to,
                                  int capacity) noexcept {
    return wintext::platform::CodePageToUtf16(codePage, from, count, to, capacity);
  };
  return wintext::charset::ConvertCodePage(codePage, service, source, destination,
                                           destinationCount);
}

extern "C" WINTEXT_API int ConvertUtf16ToMbCp(const unsigned short* source, char* destination,
                                              int destinationSize, unsigned int codePage,
                                              int* usedDefault) noexcept {
  bool lost = false;
  const auto service = [codePage, &lost](const unsigned short* from, int count, char* to,
                                         int capacity) noexcept {
    return wintext::platform::Utf16ToCodePage(codePage, from, count, to, capacity, &lost);
  };
  const int result =
      wintext::charset::ConvertCodePage(codePage, service, source, destination, destinationSize);
  if (usedDefault != nullptr) *usedDefault = result != 0 && lost ? 1 : 0;
  return result;
}
