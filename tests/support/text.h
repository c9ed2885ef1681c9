// SPDX-License-Identifier: MIT
// Test texts in either width, written as narrow literals or as lists of units.
#ifndef WINTEXT_TESTS_SUPPORT_TEXT_H
#define WINTEXT_TESTS_SUPPORT_TEXT_H

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wintext/char_types.h>

namespace wintext_test {

// A NUL-terminated text of Char. Narrow literals are widened byte by byte (bytes read as
// unsigned), so one table of cases serves both widths.
template <class Char>
class Text {
 public:
  Text(const char* narrow) {  // NOLINT: implicit on purpose, for tables
    for (const char* p = narrow; *p != 0; ++p)
      units_.push_back(static_cast<Char>(static_cast<unsigned char>(*p)));
    units_.push_back(0);
  }
  static Text Units(std::initializer_list<unsigned> units) {
    Text t("");
    t.units_.clear();
    for (unsigned u : units) t.units_.push_back(static_cast<Char>(u));
    t.units_.push_back(0);
    return t;
  }
  static Text Repeat(Char c, size_t count) {
    Text t("");
    t.units_.assign(count, c);
    t.units_.push_back(0);
    return t;
  }
  const Char* c_str() const { return units_.data(); }
  Char* data() { return units_.data(); }
  size_t size() const { return units_.size() - 1; }
  Text operator+(const Text& other) const {
    Text t(*this);
    t.units_.pop_back();
    t.units_.insert(t.units_.end(), other.units_.begin(), other.units_.end());
    return t;
  }

 private:
  std::vector<Char> units_;
};

// The characters of a terminated text, for readable failure messages and comparisons.
template <class Char>
std::vector<unsigned> UnitsOf(const Char* text) {
  std::vector<unsigned> units;
  if (text == nullptr) return units;
  for (; *text != 0; ++text)
    units.push_back(
        static_cast<unsigned>(static_cast<typename std::make_unsigned<Char>::type>(*text)));
  return units;
}

#if defined(WINTEXT_WCHAR_IS_UTF16)
// The wide values' text pointer where wchar_t is 16 bits (GetText(), c_str()).
inline std::vector<unsigned> UnitsOf(wintext::detail::WideTextPointer text) {
  return UnitsOf(static_cast<const unsigned short*>(text));
}
#endif

template <class Char>
std::vector<unsigned> UnitsOf(const Text<Char>& text) {
  return UnitsOf(text.c_str());
}

using Widths = ::testing::Types<char, unsigned short>;

// Names the typed tests' instances by width ("StringTest/Narrow") rather than by position. Every
// TYPED_TEST_SUITE names its generator: leaving out the macro's last argument is a GNU extension
// before C++20 (clang's -Wgnu-zero-variadic-macro-arguments).
struct WidthNames {
  template <class Char>
  static std::string GetName(int) {
    return sizeof(Char) == 1 ? "Narrow" : "Wide";
  }
};

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_TEXT_H
