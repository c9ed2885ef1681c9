// SPDX-License-Identifier: MIT
// What the path dump programs share (path/ops_dump.cpp, path/names_dump.cpp): they read cases
// from standard input, one a line, a path, a tab and a second path (UTF-8), and write for each
// case two lines, the wide paths' answers and then the narrow paths' (the narrow ones hold the
// same UTF-8 bytes), as tab-separated fields; "<null>" stands for a null result.
#ifndef WINTEXT_TESTS_SUPPORT_PATH_PAIRS_H
#define WINTEXT_TESTS_SUPPORT_PATH_PAIRS_H

#include <iostream>
#include <string>

#include <wintext/convert.h>
#include <wintext/path.h>

namespace wintext_test {

// A result as a field of the output: UTF-8, or "<null>".
inline std::string Shown(const wintext::StringW& text) {
  return text.IsNull() ? "<null>" : wintext::ToUtf8(text.GetText(), text.GetLength());
}
inline std::string Shown(const wintext::PathW& path) {
  return path.IsNull() ? "<null>" : wintext::ToUtf8(path.GetText(), path.GetLength());
}
inline std::string Shown(const wintext::String& text) {
  return text.IsNull() ? "<null>" : std::string(text.GetText(), text.GetLength());
}
inline std::string Shown(const wintext::Path& path) {
  return path.IsNull() ? "<null>" : std::string(path.GetText(), path.GetLength());
}
inline std::string Shown(const unsigned short* text) {
  return text == nullptr ? "<null>" : wintext::ToUtf8(text);
}
inline std::string Shown(const char* text) {
  return text == nullptr ? "<null>" : std::string(text);
}

// Calls answer(path, second) for each case of standard input, with the wide paths and then with
// the narrow ones; answer writes one line to std::cout. The exit status: 0, or 1 when the output
// failed.
template <class Answer>
int AnswerPathPairs(Answer answer) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    const std::string path = line.substr(0, tab);
    const std::string second = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    answer(wintext::PathW(wintext::ToUtf16(path)), wintext::PathW(wintext::ToUtf16(second)));
    answer(wintext::Path(path), wintext::Path(second));
  }
  return std::cout.good() ? 0 : 1;
}

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_PATH_PAIRS_H
