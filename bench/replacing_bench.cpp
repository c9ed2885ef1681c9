// SPDX-License-Identifier: MIT
// The replacing conversions on the corpora (the malformed one among them), beside the lenient
// whole-text conversions of the same text and ICU's conversions with U+FFFD as the substitute,
// which replace the same subsequences. Each call makes its standard string, as a caller's would.
#include <benchmark/benchmark.h>
#include <unicode/ustring.h>
#include <wintext/convert.h>

#include <string>

#include "corpus.h"

namespace wintext_bench {
namespace {

// Times each callable over a whole corpus text and reports throughput by the bytes of input,
// whatever the size of the output. The cases are registered during static initialisation but run
// later, so each closure owns a copy of its text and Register copies the closure in turn. Each
// callable returns the size of its result, which DoNotOptimize keeps alive.
template <class Run>
void Register(const std::string& name, int64_t bytes, Run run) {
  benchmark::RegisterBenchmark(name.c_str(), [bytes, run](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(run());
    state.SetBytesProcessed(state.iterations() * bytes);
  });
}

void RegisterReplacingBenchmarks() {
  for (const Corpus& corpus : Corpora()) {
    // These strings end with each turn of the loop, so the lambdas below must capture them by
    // value.
    const std::string utf8(corpus.utf8.begin(), corpus.utf8.end());
    const std::u16string utf16(corpus.utf16.begin(), corpus.utf16.end());
    const int64_t bytes8 = static_cast<int64_t>(utf8.size());
    const int64_t bytes16 = static_cast<int64_t>(utf16.size() * 2);
    Register("replacing8to16/" + corpus.name + "/wintext", bytes8,
             [utf8] { return wintext::ToUtf16Replacing(utf8).size(); });
    Register("replacing8to16/" + corpus.name + "/wintext_lenient", bytes8,
             [utf8] { return wintext::ToUtf16(utf8).size(); });
    Register("replacing8to16/" + corpus.name + "/icu_sub", bytes8, [utf8] {
      // UTF-16 never needs more units than the UTF-8 has bytes, even when each bad byte becomes
      // one U+FFFD; the extra unit is for the terminator. Allocating and filling the buffer is
      // part of the timed call.
      std::u16string out(utf8.size() + 1, u'\0');
      int32_t length = 0;
      // ICU functions return at once if the code passed in already holds a failure, so it starts
      // afresh in each call.
      UErrorCode error = U_ZERO_ERROR;
      u_strFromUTF8WithSub(reinterpret_cast<UChar*>(&out[0]), static_cast<int32_t>(out.size()),
                           &length, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr,
                           &error);
      out.resize(static_cast<size_t>(length));
      return out.size();
    });
    Register("replacing16to8/" + corpus.name + "/wintext", bytes16,
             [utf16] { return wintext::ToUtf8Replacing(utf16).size(); });
    Register("replacing16to8/" + corpus.name + "/wintext_lenient", bytes16,
             [utf16] { return wintext::ToUtf8(utf16).size(); });
    Register("replacing16to8/" + corpus.name + "/icu_sub", bytes16, [utf16] {
      // Three bytes per unit is the worst case, and it also covers a lone surrogate, since U+FFFD
      // itself takes 3 bytes.
      std::string out(3 * utf16.size() + 1, '\0');
      int32_t length = 0;
      UErrorCode error = U_ZERO_ERROR;
      u_strToUTF8WithSub(&out[0], static_cast<int32_t>(out.size()), &length,
                         reinterpret_cast<const UChar*>(utf16.data()),
                         static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &error);
      out.resize(static_cast<size_t>(length));
      return out.size();
    });
  }
}

// The initialiser runs the registration for its side effect. It can use Corpora() this early
// because that set is built on demand, whatever the order in which files are initialised.
const bool kRegistered = (RegisterReplacingBenchmarks(), true);

}  // namespace
}  // namespace wintext_bench
