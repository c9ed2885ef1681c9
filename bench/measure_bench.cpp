// SPDX-License-Identifier: MIT
// The UTF-16 length and validation functions on the corpora, beside the conversion of the same
// text (utf16to8/<corpus>/wintext), which they should not be slower than.
#include <benchmark/benchmark.h>
#include <wintext/charset.h>

#include <string>

#include "corpus.h"

namespace wintext_bench {
namespace {

void RegisterMeasureBenchmarks() {
  for (const Corpus& corpus : Corpora()) {
    const int count = static_cast<int>(corpus.utf16.size());
    const int64_t bytes = static_cast<int64_t>(corpus.utf16.size() * 2);
    benchmark::RegisterBenchmark(
        ("utf8length/" + corpus.name + "/wintext").c_str(),
        [&corpus, count, bytes](benchmark::State& state) {
          for (auto _ : state)
            benchmark::DoNotOptimize(Utf8LengthFromUtf16(corpus.utf16.data(), count, 0));
          state.SetBytesProcessed(state.iterations() * bytes);
        });
    benchmark::RegisterBenchmark(
        ("findinvalid16/" + corpus.name + "/wintext").c_str(),
        [&corpus, count, bytes](benchmark::State& state) {
          for (auto _ : state)
            benchmark::DoNotOptimize(FindInvalidUtf16(corpus.utf16.data(), count));
          state.SetBytesProcessed(state.iterations() * bytes);
        });
  }
}

const bool kRegistered = (RegisterMeasureBenchmarks(), true);

}  // namespace
}  // namespace wintext_bench
