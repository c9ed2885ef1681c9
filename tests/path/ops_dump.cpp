// SPDX-License-Identifier: MIT
// Reads cases from standard input, one a line: a path, a tab, a base path (UTF-8). Writes for
// each case two lines, the wide path's answers and then the narrow path's (the narrow one holds
// the same UTF-8 bytes), each as tab-separated fields: extension, stem, absolute (0 or 1),
// normal form, the path relative to the base; "<null>" stands for a null result.
// ops_diff.py compares them with Python's ntpath.
#include <stdio.h>

#include <iostream>
#include <string>

#include <wintext/convert.h>
#include <wintext/path.h>

namespace {

std::string Show(const wintext::PathW& path) {
  return path.IsNull() ? "<null>" : wintext::ToUtf8(path.GetText(), path.GetLength());
}
std::string Show(const wintext::StringW& text) {
  return text.IsNull() ? "<null>" : wintext::ToUtf8(text.GetText(), text.GetLength());
}
std::string Show(const unsigned short* text) {
  return text == nullptr ? "<null>" : wintext::ToUtf8(text);
}
template <class Text>
std::string Show(const Text& text) {
  return text.IsNull() ? "<null>" : std::string(text.GetText(), text.GetLength());
}
std::string Show(const char* text) { return text == nullptr ? "<null>" : std::string(text); }

template <class PathType>
void Answer(const PathType& path, const PathType& base) {
  std::cout << Show(path.GetExtension()) << '\t' << Show(path.GetStem()) << '\t'
            << (path.IsAbsolute() ? 1 : 0) << '\t' << Show(path.Normalize()) << '\t'
            << Show(path.RelativeTo(base)) << '\n';
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    const std::string path = line.substr(0, tab);
    const std::string base = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    Answer(wintext::PathW(wintext::ToUtf16(path)), wintext::PathW(wintext::ToUtf16(base)));
    Answer(wintext::Path(path), wintext::Path(base));
  }
  return std::cout.good() ? 0 : 1;
}
