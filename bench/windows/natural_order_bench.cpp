// SPDX-License-Identifier: MIT
// CompareNatural against the shell's StrCmpLogicalW, on Windows (or under Wine): each path of
// the 4,096-path set against the next one, as a sort compares neighbours, both widths of the
// library beside the system. Prints nanoseconds per call, the best of several rounds. A program
// to run by hand, not a test:
//   wine build/mingw/bin/natural_order_bench.exe
#include <shlwapi.h>
#include <stdio.h>
#include <windows.h>
#include <wintext/path.h>

#include <vector>

#include "corpus.h"

namespace {

using wintext_bench::PathSet;

template <class Body>
double BestNanoseconds(Body body) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  double best = 1e30;
  for (int round = 0; round < 9; ++round) {
    LARGE_INTEGER start;
    LARGE_INTEGER stop;
    QueryPerformanceCounter(&start);
    const int sum = body();
    QueryPerformanceCounter(&stop);
    const double calls = 20.0 * PathSet::kCount;
    const double ns =
        double(stop.QuadPart - start.QuadPart) * 1e9 / double(frequency.QuadPart) / calls;
    if (ns < best) best = ns;
    if (sum == 0x7FFFFFFF) printf(" ");  // keeps the calls
  }
  return best;
}

}  // namespace

int main() {
  const PathSet& paths = wintext_bench::Paths();
  std::vector<wintext::PathW> wide;
  std::vector<wintext::Path> narrow;
  std::vector<const wchar_t*> texts;
  for (size_t i = 0; i < PathSet::kCount; ++i) {
    wide.emplace_back(paths.utf16.data() + paths.start[i]);
    narrow.emplace_back(paths.utf8.data() + paths.start[i]);
    texts.push_back(reinterpret_cast<const wchar_t*>(paths.utf16.data() + paths.start[i]));
  }
  // Twenty passes over the set, each path against the next one.
  const auto neighbours = [](const auto& values, auto compare) {
    return BestNanoseconds([&values, compare] {
      int sum = 0;
      for (int r = 0; r < 20; ++r)
        for (size_t k = 0; k < PathSet::kCount; ++k)
          sum += compare(values[k], values[(k + 1) % PathSet::kCount]);
      return sum;
    });
  };
  const double system = neighbours(texts, StrCmpLogicalW);
  const auto natural = [](const auto& a, const auto& b) { return a.CompareNatural(b); };
  const double libraryWide = neighbours(wide, natural);
  const double libraryNarrow = neighbours(narrow, natural);
  printf("comparenatural/pathset_utf16/StrCmpLogicalW %8.1f ns\n", system);
  printf("comparenatural/pathset_utf16/wintext        %8.1f ns (%.1fx as fast)\n", libraryWide,
         system / libraryWide);
  printf("comparenatural/pathset/wintext              %8.1f ns (%.1fx as fast)\n", libraryNarrow,
         system / libraryNarrow);
  return 0;
}
