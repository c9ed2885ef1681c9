// SPDX-License-Identifier: MIT
// The Windows service behind platform/environment.h.
#if defined(_WIN32)

#include <windows.h>

#include "platform/environment.h"

#include "string/buffer.h"

namespace wintext::platform {

bool EnvironmentValue(const unsigned short* name, size_t count, StringW& value) noexcept {
  typedef detail::StringAccess<unsigned short> Access;
  value = StringW(static_cast<const unsigned short*>(nullptr));
  const StringW terminated(name, count);
  if (terminated.IsNull()) return false;
  const auto* wide = reinterpret_cast<LPCWSTR>(terminated.GetText());
  WCHAR small[256];
  SetLastError(ERROR_SUCCESS);
  DWORD got = GetEnvironmentVariableW(wide, small, 256);
  // 0: not set, or set to the empty text (the last error tells which).
  if (got == 0) {
    if (GetLastError() != ERROR_ENVVAR_NOT_FOUND) value = StringW();
    return true;
  }
  if (got < 256) {
    value = StringW(reinterpret_cast<const unsigned short*>(small), got);
    return !value.IsNull();
  }
  // got is the room that the value needs; it may grow between two calls, so ask until it fits.
  for (int attempt = 0; attempt < 4; ++attempt) {
    StringW room = Access::Sized(got);
    if (room.IsNull()) return false;
    const DWORD capacity = got + 1;
    SetLastError(ERROR_SUCCESS);
    got = GetEnvironmentVariableW(wide, reinterpret_cast<LPWSTR>(Access::MutableText(room)),
                                  capacity);
    if (got == 0) {
      if (GetLastError() != ERROR_ENVVAR_NOT_FOUND) value = StringW();
      return true;
    }
    if (got < capacity) {
      Access::SetLength(room, got);
      value = room;
      return true;
    }
  }
  return false;
}

}  // namespace wintext::platform

#endif  // _WIN32
