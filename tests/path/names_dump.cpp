// SPDX-License-Identifier: MIT
// Answers the cases of support/path_pairs.h with the fields IsReserved of the first path (0 or
// 1) and the first's CommonPathWith the second. names_diff.py compares them with Python's
// ntpath.
#include <iostream>

#include "support/path_pairs.h"

int main() {
  using wintext_test::Shown;
  return wintext_test::AnswerPathPairs([](const auto& path, const auto& other) {
    std::cout << (path.IsReserved() ? 1 : 0) << '\t' << Shown(path.CommonPathWith(other)) << '\n';
  });
}
