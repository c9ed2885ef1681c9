// SPDX-License-Identifier: MIT
// The service behind the strings' ExpandEnvironment(): one variable of the process environment.
// On Windows KERNEL32's GetEnvironmentVariableW (win32_environment.cpp); elsewhere the C
// library's environment, its names and values read as UTF-8 (standin_environment.cpp).
#ifndef WINTEXT_SRC_PLATFORM_ENVIRONMENT_H
#define WINTEXT_SRC_PLATFORM_ENVIRONMENT_H

#include <stddef.h>

#include <wintext/string.h>

namespace wintext::platform {

// The value of the variable named by the count UTF-16 units at name (not terminated, no NUL
// among them, count >= 1), as UTF-16; the null string when it is not set, when the name cannot
// name a variable there, or when the value cannot be read or copied.
StringW EnvironmentValue(const unsigned short* name, size_t count) noexcept;

}  // namespace wintext::platform

#endif  // WINTEXT_SRC_PLATFORM_ENVIRONMENT_H
