// SPDX-License-Identifier: MIT
// The service behind the strings' ExpandEnvironment(): one variable of the process environment.
// On Windows KERNEL32's GetEnvironmentVariableW (win32_environment.cpp); elsewhere the C
// library's environment, its names and values read as UTF-8 (standin_environment.cpp).
#ifndef WINTEXT_SRC_PLATFORM_ENVIRONMENT_H
#define WINTEXT_SRC_PLATFORM_ENVIRONMENT_H

#include <stddef.h>

#include <wintext/string.h>

namespace wintext::platform {

// Looks up the variable named by the count UTF-16 units at name (not terminated, no NUL among
// them, count >= 1): true with its value as UTF-16 in value, or with the null string when it is
// not set (or the name cannot name a variable there); false when the value could not be read or
// copied (no memory).
bool EnvironmentValue(const unsigned short* name, size_t count, StringW& value) noexcept;

}  // namespace wintext::platform

#endif  // WINTEXT_SRC_PLATFORM_ENVIRONMENT_H
