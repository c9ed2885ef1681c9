// SPDX-License-Identifier: MIT
// The benchmark executable: every file registers its cases, then Google Benchmark runs them.
//
// --lipsum_dir=DIR names the folder of the lipsum texts (bench/corpus.h).
//
// WINTEXT_BENCH_KERNELS=portable, sse2, avx2 or avx512 runs every wintext call on that kernel
// level (the program stops if this CPU or build has no such level); without it the library
// chooses as it does everywhere, the best level the CPU and the system allow. simdutf, where the
// bench is built with it, takes SIMDUTF_FORCE_IMPLEMENTATION (fallback, westmere, haswell,
// icelake) the same way. Both choices are written into the JSON output's context
// (wintext_kernels, simdutf_implementation, simdutf_version).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "charset/kernels/kernels.h"
#include "corpus.h"
#include "peers.h"

#if WINTEXT_BENCH_SIMDUTF
#include <simdutf.h>
#endif

namespace {

// The kernel levels by the names that WINTEXT_BENCH_KERNELS takes, from the plainest.
const char* const kLevelNames[] = {"portable", "sse2", "avx2", "avx512"};
constexpr int kLevels = static_cast<int>(sizeof kLevelNames / sizeof kLevelNames[0]);

// Sets the level that WINTEXT_BENCH_KERNELS names, or (unset) finds the one the library chose on
// its own: the highest it can switch to. Returns its name, or null with a message.
const char* ChooseKernels() {
  const char* wanted = getenv("WINTEXT_BENCH_KERNELS");
  if (wanted == nullptr || *wanted == 0) {
    for (int level = kLevels - 1; level >= 0; --level)
      if (wintext::internal::UseKernels(level)) return kLevelNames[level];
    fprintf(stderr, "wintext_bench: no kernel level can be chosen\n");
    return nullptr;
  }
  for (int level = 0; level < kLevels; ++level) {
    if (strcmp(wanted, kLevelNames[level]) != 0) continue;
    if (wintext::internal::UseKernels(level)) return kLevelNames[level];
    fprintf(stderr, "wintext_bench: WINTEXT_BENCH_KERNELS=%s: this CPU or build lacks it\n",
            wanted);
    return nullptr;
  }
  fprintf(stderr, "wintext_bench: WINTEXT_BENCH_KERNELS=%s: not portable, sse2, avx2 or avx512\n",
          wanted);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // --lipsum_dir=DIR: where the lipsum texts are (the build's default otherwise); taken out of the
  // arguments before Google Benchmark reads them.
  static const char kLipsum[] = "--lipsum_dir=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], kLipsum, sizeof kLipsum - 1) == 0)
      wintext_bench::SetLipsumDir(argv[i] + sizeof kLipsum - 1);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  const char* kernels = ChooseKernels();
  if (kernels == nullptr) return 2;
  benchmark::AddCustomContext("wintext_kernels", kernels);
#if WINTEXT_BENCH_SIMDUTF
  // An unknown SIMDUTF_FORCE_IMPLEMENTATION leaves simdutf with a set that fails every call, and
  // a known one is taken even where the CPU cannot run it.
  const simdutf::implementation* simdutf = simdutf::get_active_implementation();
  if (simdutf->name() == "unsupported" || !simdutf->supported_by_runtime_system()) {
    fprintf(stderr, "wintext_bench: SIMDUTF_FORCE_IMPLEMENTATION=%s: no such simdutf set here\n",
            getenv("SIMDUTF_FORCE_IMPLEMENTATION"));
    return 2;
  }
  benchmark::AddCustomContext("simdutf_implementation", std::string(simdutf->name()));
  benchmark::AddCustomContext("simdutf_version", SIMDUTF_VERSION);
#endif
  wintext_bench::RegisterUtfBenchmarks();
  wintext_bench::RegisterValueBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
