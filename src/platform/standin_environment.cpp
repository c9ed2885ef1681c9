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

namespace {

// The answer for a variable that is not set.
StringW NotSet() noexcept { return {static_cast<const unsigned short*>(nullptr)}; }

}  // namespace

StringW EnvironmentValue(const unsigned short* name, size_t count) noexcept {
  if (count > INT_MAX / 3 || ::FindInvalidUtf16(name, static_cast<int>(count)) != -1)
    return NotSet();
  for (size_t i = 0; i < count; ++i)
    if (name[i] == '=') return NotSet();
  const int units = static_cast<int>(count);
  const size_t bytes = ::Utf8LengthFromUtf16(name, units, 0);
  String key = detail::StringAccess<char>::Sized(bytes);
  if (key.IsNull() ||
      ::ConvertUtf16ToUtf8(name, units, detail::StringAccess<char>::MutableText(key),
                           static_cast<unsigned>(bytes + 1), 0) == 0)
    return NotSet();
  const char* value = getenv(key.GetText());
  if (value == nullptr) return NotSet();
  const size_t length = strlen(value);
  if (length > INT_MAX - 1 || ::FindInvalidUtf8(value, static_cast<int>(length)) != -1)
    return NotSet();
  // The conversion takes a leading byte-order mark for a mark and skips it; here it is a
  // character of the value, so it is kept as U+FEFF.
  const bool mark = ::IsUtf8BOM(value) != 0;
  const char* rest = mark ? value + 3 : value;
  const int rest_length = static_cast<int>(length - (mark ? 3 : 0));
  const size_t made = ::Utf16LengthFromUtf8(rest, rest_length) + (mark ? 1 : 0);
  StringW out = detail::StringAccess<unsigned short>::Sized(made);
  if (made == 0 || out.IsNull()) return out;
  unsigned short* text = detail::StringAccess<unsigned short>::MutableText(out);
  if (mark) *text++ = 0xFEFF;
  if (::ConvertUtf8ToUtf16(rest, rest_length, text,
                           static_cast<unsigned>(made + 1 - (mark ? 1 : 0))) == 0)
    return NotSet();
  return out;
}

}  // namespace wintext::platform

#endif  // !_WIN32
