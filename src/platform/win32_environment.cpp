// SPDX-License-Identifier: MIT
// The Windows service behind platform/environment.h.
#if defined(_WIN32)

#include <windows.h>

#include "platform/environment.h"

#include "string/buffer.h"

namespace wintext::platform {

namespace {

// The answer for a variable that is not set.
StringW NotSet() noexcept { return {static_cast<const unsigned short*>(nullptr)}; }

}  // namespace

StringW EnvironmentValue(const unsigned short* name, size_t count) noexcept {
  typedef detail::StringAccess<unsigned short> Access;
  const StringW terminated(name, count);
  if (terminated.IsNull()) return NotSet();
  const auto* wide = reinterpret_cast<LPCWSTR>(terminated.GetText());
  WCHAR small[256];
  SetLastError(ERROR_SUCCESS);
  DWORD got = GetEnvironmentVariableW(wide, small, 256);
  if (got == 0) return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? NotSet() : StringW();
  if (got < 256) return {reinterpret_cast<const unsigned short*>(small), got};
  // got is the room that the value needs; it may grow between two calls, so ask until it fits.
  for (int attempt = 0; attempt < 4; ++attempt) {
    StringW value = Access::Sized(got);
    if (value.IsNull()) return NotSet();
    const DWORD room = got + 1;
    SetLastError(ERROR_SUCCESS);
    got = GetEnvironmentVariableW(wide, reinterpret_cast<LPWSTR>(Access::MutableText(value)), room);
    if (got == 0) return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? NotSet() : StringW();
    if (got < room) {
      Access::SetLength(value, got);
      return value;
    }
  }
  return NotSet();
}

}  // namespace wintext::platform

#endif  // _WIN32
