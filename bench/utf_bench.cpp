// SPDX-License-Identifier: MIT
// Both UTF conversions on the generated corpora and on path-sized strings, side by side with
// the plain reference rendering, ICU, iconv, utfcpp and a memcpy of the input.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <string.h>
#include <unicode/ustring.h>
#include <utf8.h>
#include <wintext/charset.h>

#include <string>
#include <vector>

#include "corpus.h"
#include "peers.h"

namespace wintext_bench {
namespace {

// One conversion: source, its length in units, destination, capacity in units. Returns the
// units written or a nonzero token, so that nothing is optimised away.
using ToUtf16 = size_t (*)(const char*, size_t, unsigned short*, size_t);
using ToUtf8 = size_t (*)(const unsigned short*, size_t, char*, size_t);

const Iconv& IconvTo16() {
  static const Iconv cd("UTF-16LE", "UTF-8");
  return cd;
}
const Iconv& IconvTo8() {
  static const Iconv cd("UTF-8", "UTF-16LE");
  return cd;
}

struct Peer8 {
  const char* name;
  bool malformedToo;  // whether the peer accepts malformed input (without stopping or throwing)
  ToUtf16 run;
};
struct Peer16 {
  const char* name;
  bool malformedToo;
  ToUtf8 run;
};

std::vector<Peer8> PeersTo16() {
  return {
      {"wintext", true,
       [](const char* s, size_t n, unsigned short* d, size_t c) {
         return static_cast<size_t>(
             ConvertUtf8ToUtf16(s, static_cast<int>(n), d, static_cast<unsigned>(c)));
       }},
      {"reference", true,
       [](const char* s, size_t n, unsigned short* d, size_t c) {
         return static_cast<size_t>(
             OracleUtf8ToUtf16(s, static_cast<int>(n), d, static_cast<unsigned>(c)));
       }},
      {"icu_lenient", true,
       [](const char* s, size_t n, unsigned short* d, size_t c) {
         UErrorCode error = U_ZERO_ERROR;
         int32_t written = 0;
         u_strFromUTF8Lenient(reinterpret_cast<UChar*>(d), static_cast<int32_t>(c), &written, s,
                              static_cast<int32_t>(n), &error);
         return static_cast<size_t>(written);
       }},
      {"icu_strict", true,
       [](const char* s, size_t n, unsigned short* d, size_t c) {
         UErrorCode error = U_ZERO_ERROR;
         int32_t written = 0;
         u_strFromUTF8WithSub(reinterpret_cast<UChar*>(d), static_cast<int32_t>(c), &written, s,
                              static_cast<int32_t>(n), 0xFFFD, nullptr, &error);
         return static_cast<size_t>(written);
       }},
      {"iconv", false,
       [](const char* s, size_t n, unsigned short* d, size_t c) {
         return IconvTo16().Run(s, n, d, c * 2);
       }},
      {"utfcpp", false,
       [](const char* s, size_t n, unsigned short* d, size_t) {
         return static_cast<size_t>(utf8::utf8to16(s, s + n, d) - d);
       }},
      {"utfcpp_unchecked", false,
       [](const char* s, size_t n, unsigned short* d, size_t) {
         return static_cast<size_t>(utf8::unchecked::utf8to16(s, s + n, d) - d);
       }},
      {"memcpy", true,
       [](const char* s, size_t n, unsigned short* d, size_t) {
         memcpy(d, s, n);
         return n;
       }},
  };
}

std::vector<Peer16> PeersTo8() {
  return {
      {"wintext", true,
       [](const unsigned short* s, size_t n, char* d, size_t c) {
         return static_cast<size_t>(
             ConvertUtf16ToUtf8(s, static_cast<int>(n), d, static_cast<unsigned>(c), 0));
       }},
      {"reference", true,
       [](const unsigned short* s, size_t n, char* d, size_t c) {
         return static_cast<size_t>(
             OracleUtf16ToUtf8(s, static_cast<int>(n), d, static_cast<unsigned>(c)));
       }},
      {"icu", false,
       [](const unsigned short* s, size_t n, char* d, size_t c) {
         UErrorCode error = U_ZERO_ERROR;
         int32_t written = 0;
         u_strToUTF8(d, static_cast<int32_t>(c), &written, reinterpret_cast<const UChar*>(s),
                     static_cast<int32_t>(n), &error);
         return static_cast<size_t>(written);
       }},
      {"icu_sub", true,
       [](const unsigned short* s, size_t n, char* d, size_t c) {
         UErrorCode error = U_ZERO_ERROR;
         int32_t written = 0;
         u_strToUTF8WithSub(d, static_cast<int32_t>(c), &written, reinterpret_cast<const UChar*>(s),
                            static_cast<int32_t>(n), 0xFFFD, nullptr, &error);
         return static_cast<size_t>(written);
       }},
      {"iconv", false,
       [](const unsigned short* s, size_t n, char* d, size_t c) {
         return IconvTo8().Run(s, n * 2, d, c);
       }},
      {"utfcpp", false,
       [](const unsigned short* s, size_t n, char* d, size_t) {
         return static_cast<size_t>(utf8::utf16to8(s, s + n, d) - d);
       }},
      {"utfcpp_unchecked", false,
       [](const unsigned short* s, size_t n, char* d, size_t) {
         return static_cast<size_t>(utf8::unchecked::utf16to8(s, s + n, d) - d);
       }},
      {"memcpy", true,
       [](const unsigned short* s, size_t n, char* d, size_t) {
         memcpy(d, s, n * 2);
         return n;
       }},
  };
}

void RegisterCorpora() {
  for (const Corpus& corpus : Corpora()) {
    for (const Peer8& peer : PeersTo16()) {
      if (!corpus.wellFormed && !peer.malformedToo) continue;
      const std::string name = "utf8to16/" + corpus.name + "/" + peer.name;
      benchmark::RegisterBenchmark(name.c_str(), [&corpus, peer](benchmark::State& state) {
        std::vector<unsigned short> out(corpus.utf8.size() + 1);
        for (auto _ : state) {
          benchmark::DoNotOptimize(
              peer.run(corpus.utf8.data(), corpus.utf8.size(), out.data(), out.size()));
          benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.utf8.size()));
      });
    }
    for (const Peer16& peer : PeersTo8()) {
      if (!corpus.wellFormed && !peer.malformedToo) continue;
      const std::string name = "utf16to8/" + corpus.name + "/" + peer.name;
      benchmark::RegisterBenchmark(name.c_str(), [&corpus, peer](benchmark::State& state) {
        std::vector<char> out(corpus.utf16.size() * 3 + 1);
        for (auto _ : state) {
          benchmark::DoNotOptimize(
              peer.run(corpus.utf16.data(), corpus.utf16.size(), out.data(), out.size()));
          benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.utf16.size() * 2));
      });
    }
  }
}

// One call per iteration, cycling through the path-sized strings.
void RegisterPaths() {
  for (const Peer8& peer : PeersTo16()) {
    const std::string name = std::string("utf8to16/path/") + peer.name;
    benchmark::RegisterBenchmark(name.c_str(), [peer](benchmark::State& state) {
      const PathSet& paths = Paths();
      unsigned short out[128];
      size_t i = 0;
      for (auto _ : state) {
        const size_t k = i++ % PathSet::kCount;
        benchmark::DoNotOptimize(
            peer.run(paths.utf8.data() + paths.start[k], paths.length[k], out, 128));
        benchmark::ClobberMemory();
      }
    });
  }
  for (const Peer16& peer : PeersTo8()) {
    const std::string name = std::string("utf16to8/path/") + peer.name;
    benchmark::RegisterBenchmark(name.c_str(), [peer](benchmark::State& state) {
      const PathSet& paths = Paths();
      char out[256];
      size_t i = 0;
      for (auto _ : state) {
        const size_t k = i++ % PathSet::kCount;
        benchmark::DoNotOptimize(
            peer.run(paths.utf16.data() + paths.start[k], paths.length[k], out, 256));
        benchmark::ClobberMemory();
      }
    });
  }
}

}  // namespace

void RegisterUtfBenchmarks() {
  RegisterCorpora();
  RegisterPaths();
}

}  // namespace wintext_bench
