// SPDX-License-Identifier: MIT
// Helpers shared by the path tests.
#ifndef WINTEXT_TESTS_PATH_PATH_SUPPORT_H
#define WINTEXT_TESTS_PATH_PATH_SUPPORT_H

#include <gtest/gtest.h>
#include <wintext/path.h>

#include "path/access.h"
#include "string/buffer.h"
#include "support/alloc.h"
#include "support/text.h"

namespace wintext_test {

template <class Char>
const wintext::BasicPathInfo<Char>* PathInfoOf(const wintext::BasicPath<Char>& path) {
  return wintext::detail::PathAccess<Char>::PathInfoOf(path);
}

template <class Char>
const wintext::BasicStringData<Char>* EmptyBuffer() {
  return wintext::detail::StringAccess<Char>::Empty();
}

template <class Char>
const wintext::BasicStringData<Char>* NullBuffer() {
  return wintext::detail::StringAccess<Char>::Null();
}

template <class Char>
wintext::BasicPath<Char> MakePath(const Text<Char>& text) {
  return wintext::BasicPath<Char>(text.c_str());
}

// A text accessor's answer against a narrow literal; a null expected text means a null answer.
template <class Char>
void ExpectText(const Char* actual, const char* expected) {
  if (expected == nullptr) {
    EXPECT_EQ(actual, nullptr);
    return;
  }
  ASSERT_NE(actual, nullptr);
  EXPECT_EQ(UnitsOf(actual), UnitsOf(Text<Char>(expected)));
}

// Expected answers; null stands for a null pointer, 0 for no drive.
struct ComponentCase {
  const char* path;
  const char* unc;
  char drive;
  const char* first;
  const char* rest;
  const char* head;
  const char* end;
};

template <class Char>
inline void CheckComponents(const wintext::BasicPath<Char>& p, const ComponentCase& c) {
  const auto* unc = p.GetPathUnc();
  ExpectText(unc != nullptr ? unc->GetText() : static_cast<const Char*>(nullptr), c.unc);
  EXPECT_EQ(p.GetDrive(), Char(static_cast<unsigned char>(c.drive)));
  ExpectText(p.GetPathFirst(), c.first);
  ExpectText(p.GetPathRest(), c.rest);
  ExpectText(p.GetPathHead(), c.head);
  ExpectText(p.GetPathEnd(), c.end);
  // The pointers into the text stay inside it.
  const Char* begin = p.GetText();
  const Char* end = begin + p.GetLength();
  EXPECT_TRUE(p.GetPathRest() >= begin && p.GetPathRest() <= end);
  EXPECT_TRUE(p.GetPathEnd() >= begin && p.GetPathEnd() <= end);
}

// The text of a path or string together with its stored Length, which must agree.
template <class Value>
void ExpectHolds(const Value& value, const Text<typename Value::value_type>& expected) {
  EXPECT_EQ(UnitsOf(value.GetText()), UnitsOf(expected));
  EXPECT_EQ(value.GetLength(), expected.size());
}

// Gives the library the shape of a code page while in scope (0: the platform's own), through the
// test build's hook.
class CodePageScope {
 public:
  explicit CodePageScope(unsigned codePage) { wintext_test_set_code_page_shape(codePage); }
  ~CodePageScope() { wintext_test_set_code_page_shape(0); }
  CodePageScope(const CodePageScope&) = delete;
  CodePageScope& operator=(const CodePageScope&) = delete;
};

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_PATH_PATH_SUPPORT_H
