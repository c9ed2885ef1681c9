// SPDX-License-Identifier: MIT
// Sorts every UTF-16 unit but 0, each as a one-unit PathW, by PathLessIgnoreCase and writes the
// classes of units that compare equal, in order, one a line (hexadecimal units separated by
// spaces). Fails when two units of a class hash differently by PathHashIgnoreCase, or when
// EqualsIgnoreCase disagrees with the order. fold_diff.py compares the classes with Python.
#include <stdio.h>

#include <algorithm>
#include <vector>

#include <wintext/path.h>

int main() {
  std::vector<wintext::PathW> units;
  for (unsigned u = 1; u <= 0xFFFF; ++u) {
    const unsigned short text[2] = {static_cast<unsigned short>(u), 0};
    units.emplace_back(text);
  }
  std::stable_sort(units.begin(), units.end(), wintext::PathLessIgnoreCase());
  const wintext::PathHashIgnoreCase hash;
  const wintext::PathEqualIgnoreCase equal;
  int faults = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    const bool same = i != 0 && equal(units[i - 1], units[i]);
    if (same && hash(units[i - 1]) != hash(units[i])) {
      fprintf(stderr, "U+%04X and U+%04X hash differently\n", units[i - 1].GetText()[0],
              units[i].GetText()[0]);
      ++faults;
    }
    if (i != 0 && same != (units[i - 1].CompareIgnoreCase(units[i]) == 0)) ++faults;
    printf(i == 0 ? "%04X" : same ? " %04X" : "\n%04X", units[i].GetText()[0]);
  }
  printf("\n");
  return faults == 0 ? 0 : 1;
}
