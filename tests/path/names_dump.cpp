// SPDX-License-Identifier: MIT
// Reads cases from standard input, one a line: a path, a tab, another path (UTF-8). Writes for
// each case two lines, the wide paths' answers and then the narrow paths' (the narrow ones hold
// the same UTF-8 bytes), each as tab-separated fields: IsReserved of the first (0 or 1), and the
// first's CommonPathWith the second; "<null>" stands for the null path. names_diff.py compares
// them with Python's ntpath.
#include <iostream>
#include <string>

#include <wintext/convert.h>
#include <wintext/path.h>

namespace {

std::string Show(const wintext::PathW& path) {
  return path.IsNull() ? "<null>" : wintext::ToUtf8(path.GetText(), path.GetLength());
}
std::string Show(const wintext::Path& path) {
  return path.IsNull() ? "<null>" : std::string(path.GetText(), path.GetLength());
}

template <class PathType>
void Answer(const PathType& path, const PathType& other) {
  std::cout << (path.IsReserved() ? 1 : 0) << '\t' << Show(path.CommonPathWith(other)) << '\n';
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    const std::string path = line.substr(0, tab);
    const std::string other = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    Answer(wintext::PathW(wintext::ToUtf16(path)), wintext::PathW(wintext::ToUtf16(other)));
    Answer(wintext::Path(path), wintext::Path(other));
  }
  return std::cout.good() ? 0 : 1;
}
