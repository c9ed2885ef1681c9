// SPDX-License-Identifier: MIT
// The benchmark executable: every file registers its cases, then Google Benchmark runs them.
#include <benchmark/benchmark.h>

#include "peers.h"

int main(int argc, char** argv) {
  wintext_bench::RegisterUtfBenchmarks();
  wintext_bench::RegisterValueBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
