// SPDX-License-Identifier: MIT
// Wildcards and Explorer's order over the 4,096-path set, beside the loop a user would write by
// hand for the same question: find the last separator, then compare the name's end with ".txt"
// ignoring ASCII case. One call per path, in order.
#include <benchmark/benchmark.h>
#include <wintext/path.h>

#include <vector>

#include "corpus.h"

namespace wintext_bench {
namespace {

// The hand-written test of "*.txt": every byte read once to find the last separator, then the
// name's last four characters against ".txt", ASCII letters folded.
template <class Char>
bool EndsWithTxt(const Char* t, size_t n) {
  size_t name = 0;
  for (size_t i = 0; i < n; ++i)
    if (t[i] == '\\' || t[i] == '/') name = i + 1;
  if (n - name < 4) return false;
  const char kTxt[] = ".txt";
  for (size_t k = 0; k < 4; ++k) {
    Char c = t[n - 4 + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<Char>(c - 'A' + 'a');
    if (c != Char(kTxt[k])) return false;
  }
  return true;
}

template <class Char>
void RegisterWidth(const char* width) {
  const std::string at = std::string("/pathset") + width + "/";
  benchmark::RegisterBenchmark(("matchespattern" + at + "wintext").c_str(),
                               [](benchmark::State& state) {
                                 const auto& values = PathValues<Char>();
                                 const Char pattern[] = {'*', '.', 't', 'x', 't', 0};
                                 size_t k = 0;
                                 for (auto _ : state) {
                                   benchmark::DoNotOptimize(values[k].MatchesPattern(pattern));
                                   k = (k + 1) % PathSet::kCount;
                                 }
                               });
  benchmark::RegisterBenchmark(
      ("matchespattern" + at + "byteloop").c_str(), [](benchmark::State& state) {
        const auto& values = PathValues<Char>();
        size_t k = 0;
        for (auto _ : state) {
          benchmark::DoNotOptimize(EndsWithTxt(values[k].GetText(), values[k].size()));
          k = (k + 1) % PathSet::kCount;
        }
      });
  // Each path against the next one, as a sort compares neighbours.
  benchmark::RegisterBenchmark(("comparenatural" + at + "wintext").c_str(),
                               [](benchmark::State& state) {
                                 const auto& values = PathValues<Char>();
                                 size_t k = 0;
                                 for (auto _ : state) {
                                   const size_t next = (k + 1) % PathSet::kCount;
                                   benchmark::DoNotOptimize(values[k].CompareNatural(values[next]));
                                   k = next;
                                 }
                               });
}

void RegisterMatchingBenchmarks() {
  RegisterWidth<char>("");
  RegisterWidth<unsigned short>("_utf16");
}

const bool kRegistered = (RegisterMatchingBenchmarks(), true);

}  // namespace
}  // namespace wintext_bench
