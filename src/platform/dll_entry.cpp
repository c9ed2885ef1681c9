// SPDX-License-Identifier: MIT
// The library's entry point. Only Windows has one: elsewhere nothing runs at load.
#if defined(_WIN32)

#include <windows.h>

#include "platform/dll_entry.h"

namespace {
int DisableThreadCalls(HINSTANCE module) noexcept { return DisableThreadLibraryCalls(module); }
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
  return wintext::internal::OnLoaderNotification(module, reason, DisableThreadCalls);
}

#endif  // _WIN32
