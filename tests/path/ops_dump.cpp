// SPDX-License-Identifier: MIT
// Answers the cases of support/path_pairs.h, a path and a base path, with the fields extension,
// stem, absolute (0 or 1), normal form and the path relative to the base. ops_diff.py compares
// them with Python's ntpath.
#include <iostream>

#include "support/path_pairs.h"

int main() {
  using wintext_test::Shown;
  return wintext_test::AnswerPathPairs([](const auto& path, const auto& base) {
    std::cout << Shown(path.GetExtension()) << '\t' << Shown(path.GetStem()) << '\t'
              << (path.IsAbsolute() ? 1 : 0) << '\t' << Shown(path.Normalize()) << '\t'
              << Shown(path.RelativeTo(base)) << '\n';
  });
}
