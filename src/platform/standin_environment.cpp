// SPDX-License-Identifier: MIT
// The C library's environment behind platform/environment.h, where there is no Windows to ask:
// names and values are UTF-8 there. A name that has no UTF-8 form (an unpaired surrogate) or
// holds '=' names no variable, and a value that is not well-formed UTF-8 counts as not set.
#if !defined(_WIN32)

#include <stdlib.h>
#include <string.h>
#include <wintext/charset.h>

#include <climits>

#include "platform/environment.h"

#include "string/buffer.h"

namespace wintext::platform {

bool EnvironmentValue(const unsigned short* name, size_t count, StringW& value) noexcept {
  value = StringW(static_cast<const unsigned short*>(nullptr));
  // uncovered: huge text — a wide name of more than 682 Mi units (the narrow ones are refused at
  // 512 Mi bytes)
  if (count > INT_MAX / 3 || ::FindInvalidUtf16(name, static_cast<int>(count)) != -1) return true;
  for (size_t i = 0; i < count; ++i)
    if (name[i] == '=') return true;
  const int units = static_cast<int>(count);
  const size_t bytes = ::Utf8LengthFromUtf16(name, units, 0);
  String key = detail::StringAccess<char>::Sized(bytes);
  if (key.IsNull()) return false;
  ::ConvertUtf16ToUtf8(name, units, detail::StringAccess<char>::MutableText(key),
                       static_cast<unsigned>(bytes + 1), 0);
  const char* found = getenv(key.GetText());
  if (found == nullptr) return true;
  const size_t length = strlen(found);
  // uncovered: huge text — an environment value of 2 GiB or more
  if (length > INT_MAX - 1 || ::FindInvalidUtf8(found, static_cast<int>(length)) != -1) return true;
  // The conversion takes a leading byte-order mark for a mark and skips it; here it is a
  // character of the value, so it is kept as U+FEFF.
  const bool mark = ::IsUtf8BOM(found) != 0;
  const char* rest = mark ? found + 3 : found;
  const int restLength = static_cast<int>(length - (mark ? 3 : 0));
  const size_t restUnits = ::Utf16LengthFromUtf8(rest, restLength);
  StringW out = detail::StringAccess<unsigned short>::Sized(restUnits + (mark ? 1 : 0));
  if (out.IsNull()) return false;
  unsigned short* text = detail::StringAccess<unsigned short>::MutableText(out);
  if (mark) *text++ = 0xFEFF;
  if (restUnits != 0)
    ::ConvertUtf8ToUtf16(rest, restLength, text, static_cast<unsigned>(restUnits + 1));
  value = out;
  return true;
}

}  // namespace wintext::platform

#endif  // !_WIN32
