// SPDX-License-Identifier: MIT
// The four text values (strings and paths, each in both widths), for the typed tests that run on
// each of them.
#ifndef WINTEXT_TESTS_SUPPORT_VALUES_H
#define WINTEXT_TESTS_SUPPORT_VALUES_H

#include <string>
#include <type_traits>

#include <gtest/gtest.h>
#include <wintext/path.h>
#include <wintext/string.h>

namespace wintext_test {

using Values = ::testing::Types<wintext::String, wintext::StringW, wintext::Path, wintext::PathW>;

// Names the typed tests' instances by value type ("Operations/PathW") rather than by position.
struct ValueNames {
  template <class Value>
  static std::string GetName(int) {
    const bool path =
        std::is_same<Value, wintext::Path>::value || std::is_same<Value, wintext::PathW>::value;
    return std::string(path ? "Path" : "String") +
           (sizeof(typename Value::value_type) == 1 ? "" : "W");
  }
};

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_VALUES_H
