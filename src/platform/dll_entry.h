// SPDX-License-Identifier: MIT
// The loader's notifications to the library, as a function that the Windows entry point calls
// and that tests can drive with a stand-in for DisableThreadLibraryCalls.
#ifndef WINTEXT_SRC_PLATFORM_DLL_ENTRY_H
#define WINTEXT_SRC_PLATFORM_DLL_ENTRY_H

namespace wintext::internal {

enum LoaderNotification : unsigned long {
  kProcessDetach = 0,
  kProcessAttach = 1,
  kThreadAttach = 2,
  kThreadDetach = 3,
};

// Process attach asks the system for no thread notifications and returns the answer (0 fails
// the load); every other notification does nothing and returns 1.
template <class Module, class DisableThreadCalls>
inline int OnLoaderNotification(Module module, unsigned long reason,
                                DisableThreadCalls disable) noexcept {
  if (reason == kProcessAttach) return disable(module);
  return 1;
}

}  // namespace wintext::internal

#endif  // WINTEXT_SRC_PLATFORM_DLL_ENTRY_H
