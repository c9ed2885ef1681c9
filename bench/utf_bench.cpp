// SPDX-License-Identifier: MIT
// Both UTF conversions on the generated corpora and on path-sized strings, side by side with
// the plain reference rendering, ICU, iconv, utfcpp, simdutf (where the bench is built with it),
// a memcpy of the input and a plain copy loop. The path-sized strings run with explicit counts
// and terminated (a count of -1).
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <string.h>
#include <unicode/ustring.h>
#include <utf8.h>
#include <wintext/charset.h>

#include <string>
#include <utility>
#include <vector>

#include "corpus.h"
#include "peers.h"

#if WINTEXT_BENCH_SIMDUTF
#include <simdutf.h>
#endif

namespace wintext_bench {
namespace {

// One conversion: source, its length in units, destination, capacity in units. Returns the
// units written or a nonzero token, so that nothing is optimised away.
using ToUtf16 = size_t (*)(const char*, size_t, unsigned short*, size_t);
using ToUtf8 = size_t (*)(const unsigned short*, size_t, char*, size_t);
// The same for a terminated source (a count of -1): source, destination, capacity.
using TerminatedToUtf16 = size_t (*)(const char*, unsigned short*, size_t);
using TerminatedToUtf8 = size_t (*)(const unsigned short*, char*, size_t);

size_t Utf16Length(const unsigned short* s) {
  const unsigned short* end = s;
  while (*end != 0) ++end;
  return static_cast<size_t>(end - s);
}

const Iconv& IconvTo16() {
  static const Iconv cd("UTF-16LE", "UTF-8");
  return cd;
}
const Iconv& IconvTo8() {
  static const Iconv cd("UTF-8", "UTF-16LE");
  return cd;
}

// A peer without a terminated form of its own finds the terminator first (strlen or a loop),
// as its callers would.
struct Peer8 {
  const char* name;
  bool malformedToo;  // whether the peer accepts malformed input (without stopping or throwing)
  ToUtf16 run;
  TerminatedToUtf16 runTerminated;
};
struct Peer16 {
  const char* name;
  bool malformedToo;
  ToUtf8 run;
  TerminatedToUtf8 runTerminated;
};

std::vector<Peer8> PeersTo16() {
  std::vector<Peer8> peers = {
      {"wintext", true,
       [](const char* s, size_t n, unsigned short* d, size_t c) {
         return static_cast<size_t>(
             ConvertUtf8ToUtf16(s, static_cast<int>(n), d, static_cast<unsigned>(c)));
       },
       [](const char* s, unsigned short* d, size_t c) {
         return static_cast<size_t>(ConvertUtf8ToUtf16(s, -1, d, static_cast<unsigned>(c)));
       }},
      {"reference", true,
       [](const char* s, size_t n, unsigned short* d, size_t c) {
         return static_cast<size_t>(
             OracleUtf8ToUtf16(s, static_cast<int>(n), d, static_cast<unsigned>(c)));
       },
       [](const char* s, unsigned short* d, size_t c) {
         return static_cast<size_t>(OracleUtf8ToUtf16(s, -1, d, static_cast<unsigned>(c)));
       }},
      {"icu_lenient", true,
       [](const char* s, size_t n, unsigned short* d, size_t c) {
         UErrorCode error = U_ZERO_ERROR;
         int32_t written = 0;
         u_strFromUTF8Lenient(reinterpret_cast<UChar*>(d), static_cast<int32_t>(c), &written, s,
                              static_cast<int32_t>(n), &error);
         return static_cast<size_t>(written);
       },
       [](const char* s, unsigned short* d, size_t c) {
         UErrorCode error = U_ZERO_ERROR;
         int32_t written = 0;
         u_strFromUTF8Lenient(reinterpret_cast<UChar*>(d), static_cast<int32_t>(c), &written, s, -1,
                              &error);
         return static_cast<size_t>(written);
       }},
      {"icu_strict", true,
       [](const char* s, size_t n, unsigned short* d, size_t c) {
         UErrorCode error = U_ZERO_ERROR;
         int32_t written = 0;
         u_strFromUTF8WithSub(reinterpret_cast<UChar*>(d), static_cast<int32_t>(c), &written, s,
                              static_cast<int32_t>(n), 0xFFFD, nullptr, &error);
         return static_cast<size_t>(written);
       },
       [](const char* s, unsigned short* d, size_t c) {
         UErrorCode error = U_ZERO_ERROR;
         int32_t written = 0;
         u_strFromUTF8WithSub(reinterpret_cast<UChar*>(d), static_cast<int32_t>(c), &written, s, -1,
                              0xFFFD, nullptr, &error);
         return static_cast<size_t>(written);
       }},
      {"iconv", false,
       [](const char* s, size_t n, unsigned short* d, size_t c) {
         return IconvTo16().Run(s, n, d, c * 2);
       },
       [](const char* s, unsigned short* d, size_t c) {
         return IconvTo16().Run(s, strlen(s) + 1, d, c * 2);
       }},
      {"utfcpp", false,
       [](const char* s, size_t n, unsigned short* d, size_t) {
         return static_cast<size_t>(utf8::utf8to16(s, s + n, d) - d);
       },
       [](const char* s, unsigned short* d, size_t) {
         unsigned short* end = utf8::utf8to16(s, s + strlen(s), d);
         *end = 0;
         return static_cast<size_t>(end - d);
       }},
      {"utfcpp_unchecked", false,
       [](const char* s, size_t n, unsigned short* d, size_t) {
         return static_cast<size_t>(utf8::unchecked::utf8to16(s, s + n, d) - d);
       },
       [](const char* s, unsigned short* d, size_t) {
         unsigned short* end = utf8::unchecked::utf8to16(s, s + strlen(s), d);
         *end = 0;
         return static_cast<size_t>(end - d);
       }},
      // The floors: the input's bytes copied as they are, and a plain loop that widens each
      // byte to a unit (correct for ASCII only).
      {"memcpy", true,
       [](const char* s, size_t n, unsigned short* d, size_t) {
         memcpy(d, s, n);
         return n;
       },
       [](const char* s, unsigned short* d, size_t) {
         const size_t n = strlen(s) + 1;
         memcpy(d, s, n);
         return n;
       }},
      {"copy_loop", true,
       [](const char* s, size_t n, unsigned short* d, size_t) {
         for (size_t i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(s[i]);
         d[n] = 0;
         return n;
       },
       [](const char* s, unsigned short* d, size_t) {
         size_t i = 0;
         while ((d[i] = static_cast<unsigned char>(s[i])) != 0) ++i;
         return i;
       }},
  };
#if WINTEXT_BENCH_SIMDUTF
  // simdutf checks as it converts and gives 0 for ill-formed input (so it is no peer on the
  // malformed corpus); it writes no terminator, so its terminated form writes one after the
  // text that it measured first.
  peers.push_back({"simdutf", false,
                   [](const char* s, size_t n, unsigned short* d, size_t) {
                     return simdutf::convert_utf8_to_utf16le(s, n, reinterpret_cast<char16_t*>(d));
                   },
                   [](const char* s, unsigned short* d, size_t) {
                     const size_t n = simdutf::convert_utf8_to_utf16le(
                         s, strlen(s), reinterpret_cast<char16_t*>(d));
                     d[n] = 0;
                     return n + 1;
                   }});
#endif
  return peers;
}

std::vector<Peer16> PeersTo8() {
  std::vector<Peer16> peers = {
      {"wintext", true,
       [](const unsigned short* s, size_t n, char* d, size_t c) {
         return static_cast<size_t>(
             ConvertUtf16ToUtf8(s, static_cast<int>(n), d, static_cast<unsigned>(c), 0));
       },
       [](const unsigned short* s, char* d, size_t c) {
         return static_cast<size_t>(ConvertUtf16ToUtf8(s, -1, d, static_cast<unsigned>(c), 0));
       }},
      {"reference", true,
       [](const unsigned short* s, size_t n, char* d, size_t c) {
         return static_cast<size_t>(
             OracleUtf16ToUtf8(s, static_cast<int>(n), d, static_cast<unsigned>(c)));
       },
       [](const unsigned short* s, char* d, size_t c) {
         return static_cast<size_t>(OracleUtf16ToUtf8(s, -1, d, static_cast<unsigned>(c)));
       }},
      {"icu", false,
       [](const unsigned short* s, size_t n, char* d, size_t c) {
         UErrorCode error = U_ZERO_ERROR;
         int32_t written = 0;
         u_strToUTF8(d, static_cast<int32_t>(c), &written, reinterpret_cast<const UChar*>(s),
                     static_cast<int32_t>(n), &error);
         return static_cast<size_t>(written);
       },
       [](const unsigned short* s, char* d, size_t c) {
         UErrorCode error = U_ZERO_ERROR;
         int32_t written = 0;
         u_strToUTF8(d, static_cast<int32_t>(c), &written, reinterpret_cast<const UChar*>(s), -1,
                     &error);
         return static_cast<size_t>(written);
       }},
      {"icu_sub", true,
       [](const unsigned short* s, size_t n, char* d, size_t c) {
         UErrorCode error = U_ZERO_ERROR;
         int32_t written = 0;
         u_strToUTF8WithSub(d, static_cast<int32_t>(c), &written, reinterpret_cast<const UChar*>(s),
                            static_cast<int32_t>(n), 0xFFFD, nullptr, &error);
         return static_cast<size_t>(written);
       },
       [](const unsigned short* s, char* d, size_t c) {
         UErrorCode error = U_ZERO_ERROR;
         int32_t written = 0;
         u_strToUTF8WithSub(d, static_cast<int32_t>(c), &written, reinterpret_cast<const UChar*>(s),
                            -1, 0xFFFD, nullptr, &error);
         return static_cast<size_t>(written);
       }},
      {"iconv", false,
       [](const unsigned short* s, size_t n, char* d, size_t c) {
         return IconvTo8().Run(s, n * 2, d, c);
       },
       [](const unsigned short* s, char* d, size_t c) {
         return IconvTo8().Run(s, (Utf16Length(s) + 1) * 2, d, c);
       }},
      {"utfcpp", false,
       [](const unsigned short* s, size_t n, char* d, size_t) {
         return static_cast<size_t>(utf8::utf16to8(s, s + n, d) - d);
       },
       [](const unsigned short* s, char* d, size_t) {
         char* end = utf8::utf16to8(s, s + Utf16Length(s), d);
         *end = 0;
         return static_cast<size_t>(end - d);
       }},
      {"utfcpp_unchecked", false,
       [](const unsigned short* s, size_t n, char* d, size_t) {
         return static_cast<size_t>(utf8::unchecked::utf16to8(s, s + n, d) - d);
       },
       [](const unsigned short* s, char* d, size_t) {
         char* end = utf8::unchecked::utf16to8(s, s + Utf16Length(s), d);
         *end = 0;
         return static_cast<size_t>(end - d);
       }},
      // The floors, as in the other direction: a plain loop narrows each unit to a byte.
      {"memcpy", true,
       [](const unsigned short* s, size_t n, char* d, size_t) {
         memcpy(d, s, n * 2);
         return n;
       },
       [](const unsigned short* s, char* d, size_t) {
         const size_t n = Utf16Length(s) + 1;
         memcpy(d, s, n * 2);
         return n;
       }},
      {"copy_loop", true,
       [](const unsigned short* s, size_t n, char* d, size_t) {
         for (size_t i = 0; i < n; ++i) d[i] = static_cast<char>(s[i]);
         d[n] = 0;
         return n;
       },
       [](const unsigned short* s, char* d, size_t) {
         size_t i = 0;
         while ((d[i] = static_cast<char>(s[i])) != 0) ++i;
         return i;
       }},
  };
#if WINTEXT_BENCH_SIMDUTF
  peers.push_back(
      {"simdutf", false,
       [](const unsigned short* s, size_t n, char* d, size_t) {
         return simdutf::convert_utf16le_to_utf8(reinterpret_cast<const char16_t*>(s), n, d);
       },
       [](const unsigned short* s, char* d, size_t) {
         const char16_t* text = reinterpret_cast<const char16_t*>(s);
         const size_t n =
             simdutf::convert_utf16le_to_utf8(text, std::char_traits<char16_t>::length(text), d);
         d[n] = 0;
         return n + 1;
       }});
#endif
  return peers;
}

// A peer that gives 0 for a corpus (simdutf refuses ill-formed text) would be timed on an early
// exit: such a case reports an error instead of a figure.
void RegisterCorpora() {
  for (const Corpus& corpus : Corpora()) {
    for (const Peer8& peer : PeersTo16()) {
      if (!corpus.wellFormed && !peer.malformedToo) continue;
      if (strcmp(peer.name, "copy_loop") == 0) continue;  // memcpy is the floor on the corpora
      const std::string name = "utf8to16/" + corpus.name + "/" + peer.name;
      benchmark::RegisterBenchmark(name.c_str(), [&corpus, peer](benchmark::State& state) {
        std::vector<unsigned short> out(corpus.utf8.size() + 1);
        if (peer.run(corpus.utf8.data(), corpus.utf8.size(), out.data(), out.size()) == 0) {
          state.SkipWithError("the peer gave 0 for this text");
          return;
        }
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
      if (strcmp(peer.name, "copy_loop") == 0) continue;
      const std::string name = "utf16to8/" + corpus.name + "/" + peer.name;
      benchmark::RegisterBenchmark(name.c_str(), [&corpus, peer](benchmark::State& state) {
        std::vector<char> out(corpus.utf16.size() * 3 + 1);
        if (peer.run(corpus.utf16.data(), corpus.utf16.size(), out.data(), out.size()) == 0) {
          state.SkipWithError("the peer gave 0 for this text");
          return;
        }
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

// The texts of TextCorpora() in both directions, wintext beside simdutf and the plain reference
// rendering only (the other peers stay on the generated corpora above).
bool OnTextCorpora(const char* peer) {
  return strcmp(peer, "wintext") == 0 || strcmp(peer, "simdutf") == 0 ||
         strcmp(peer, "reference") == 0;
}

void RegisterTextCorpora() {
  for (const Corpus& corpus : TextCorpora()) {
    for (const Peer8& peer : PeersTo16()) {
      if (!OnTextCorpora(peer.name)) continue;
      benchmark::RegisterBenchmark(
          ("utf8to16/" + corpus.name + "/" + peer.name).c_str(),
          [&corpus, peer](benchmark::State& state) {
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
      if (!OnTextCorpora(peer.name)) continue;
      benchmark::RegisterBenchmark(
          ("utf16to8/" + corpus.name + "/" + peer.name).c_str(),
          [&corpus, peer](benchmark::State& state) {
            std::vector<char> out(corpus.utf16.size() * 3 + 1);
            for (auto _ : state) {
              benchmark::DoNotOptimize(
                  peer.run(corpus.utf16.data(), corpus.utf16.size(), out.data(), out.size()));
              benchmark::ClobberMemory();
            }
            state.SetBytesProcessed(
                static_cast<int64_t>(state.iterations() * corpus.utf16.size() * 2));
          });
    }
  }
}

// One length or validation function and its peers, each called as run(source, units).
template <class In>
struct MeasureCase {
  const char* name;
  bool malformedToo;
  std::vector<std::pair<const char*, size_t (*)(const In*, size_t)>> peers;
};

// Each case's peers on every corpus (GB/s of input) and on the path set, one call per path in
// order (ns per call).
template <class In>
void RegisterMeasureCases(const std::vector<MeasureCase<In>>& cases,
                          const std::vector<In> Corpus::*text,
                          const std::vector<In> PathSet::*pathText) {
  for (const MeasureCase<In>& c : cases) {
    for (const auto& peer : c.peers) {
      const auto run = peer.second;
      for (const Corpus& corpus : Corpora()) {
        if (!corpus.wellFormed && !c.malformedToo) continue;
        const std::vector<In>& source = corpus.*text;
        benchmark::RegisterBenchmark(
            (std::string(c.name) + "/" + corpus.name + "/" + peer.first).c_str(),
            [&source, run](benchmark::State& state) {
              for (auto _ : state) {
                benchmark::DoNotOptimize(run(source.data(), source.size()));
                benchmark::ClobberMemory();
              }
              state.SetBytesProcessed(
                  static_cast<int64_t>(state.iterations() * source.size() * sizeof(In)));
            });
      }
      benchmark::RegisterBenchmark(
          (std::string(c.name) + "/path/" + peer.first).c_str(),
          [run, pathText](benchmark::State& state) {
            const PathSet& paths = Paths();
            size_t k = 0;
            for (auto _ : state) {
              benchmark::DoNotOptimize(
                  run((paths.*pathText).data() + paths.start[k], paths.length[k]));
              benchmark::ClobberMemory();
              k = (k + 1) % PathSet::kCount;
            }
          });
    }
  }
}

// The length and validation functions on every corpus and on the path set (one call per path, as
// for the conversions), beside wintext's matching conversion (the peer "conversion": the same
// source converted into a destination) and the peers that measure or check the same thing: ICU's
// preflighting (a capacity of 0 gives the length; the lenient UTF-8 decoder has no preflighting),
// utfcpp's find_invalid and simdutf's lengths and validation with errors. The validators stop at
// the first ill-formed sequence, so they are not run on the malformed corpus.
void RegisterLengthsAndValidation() {
  using Run8 = size_t (*)(const char*, size_t);
  using Run16 = size_t (*)(const unsigned short*, size_t);
  using Case8 = MeasureCase<char>;
  using Case16 = MeasureCase<unsigned short>;
  static unsigned short* const to16 = new unsigned short[(1 << 20) + 64];
  static char* const to8 = new char[3 << 20];
  // The peer "conversion": the same source converted into a destination that holds it all.
  const Run8 convert8 = [](const char* s, size_t n) {
    return static_cast<size_t>(
        ConvertUtf8ToUtf16(s, static_cast<int>(n), to16, static_cast<unsigned>(n + 1)));
  };
  const Run16 convert16 = [](const unsigned short* s, size_t n) {
    return static_cast<size_t>(
        ConvertUtf16ToUtf8(s, static_cast<int>(n), to8, static_cast<unsigned>(3 * n + 1), 0));
  };
  std::vector<Case8> cases8 = {
      {"utf16length_from_utf8",
       true,
       {{"wintext",
         [](const char* s, size_t n) { return Utf16LengthFromUtf8(s, static_cast<int>(n)); }},
        {"conversion", convert8},
        {"icu_preflight",
         [](const char* s, size_t n) {
           UErrorCode error = U_ZERO_ERROR;
           int32_t length = 0;
           u_strFromUTF8WithSub(nullptr, 0, &length, s, static_cast<int32_t>(n), 0xFFFD, nullptr,
                                &error);
           return static_cast<size_t>(length);
         }}}},
      {"find_invalid_utf8",
       false,
       {{"wintext",
         [](const char* s, size_t n) {
           return static_cast<size_t>(FindInvalidUtf8(s, static_cast<int>(n)));
         }},
        {"conversion", convert8},
        {"icu_strict_preflight",
         [](const char* s, size_t n) {
           UErrorCode error = U_ZERO_ERROR;
           int32_t length = 0;
           u_strFromUTF8(nullptr, 0, &length, s, static_cast<int32_t>(n), &error);
           return static_cast<size_t>(error);
         }},
        {"utfcpp",
         [](const char* s, size_t n) {
           return static_cast<size_t>(utf8::find_invalid(s, s + n) - s);
         }}}},
  };
  std::vector<Case16> cases16 = {
      {"utf8length_from_utf16",
       true,
       {{"wintext", [](const unsigned short* s,
                       size_t n) { return Utf8LengthFromUtf16(s, static_cast<int>(n), 0); }},
        {"conversion", convert16},
        {"icu_preflight",
         [](const unsigned short* s, size_t n) {
           UErrorCode error = U_ZERO_ERROR;
           int32_t length = 0;
           u_strToUTF8WithSub(nullptr, 0, &length, reinterpret_cast<const UChar*>(s),
                              static_cast<int32_t>(n), 0xFFFD, nullptr, &error);
           return static_cast<size_t>(length);
         }}}},
      {"find_invalid_utf16",
       false,
       {{"wintext",
         [](const unsigned short* s, size_t n) {
           return static_cast<size_t>(FindInvalidUtf16(s, static_cast<int>(n)));
         }},
        {"conversion", convert16},
        {"icu_preflight",
         [](const unsigned short* s, size_t n) {
           UErrorCode error = U_ZERO_ERROR;
           int32_t length = 0;
           u_strToUTF8(nullptr, 0, &length, reinterpret_cast<const UChar*>(s),
                       static_cast<int32_t>(n), &error);
           return static_cast<size_t>(error);
         }}}},
  };
#if WINTEXT_BENCH_SIMDUTF
  // simdutf's matching calls, in the order of the cases above.
  cases8[0].peers.emplace_back(
      "simdutf", [](const char* s, size_t n) { return simdutf::utf16_length_from_utf8(s, n); });
  cases8[1].peers.emplace_back("simdutf", [](const char* s, size_t n) {
    return simdutf::validate_utf8_with_errors(s, n).count;
  });
  cases16[0].peers.emplace_back("simdutf", [](const unsigned short* s, size_t n) {
    return simdutf::utf8_length_from_utf16le(reinterpret_cast<const char16_t*>(s), n);
  });
  cases16[1].peers.emplace_back("simdutf", [](const unsigned short* s, size_t n) {
    return simdutf::validate_utf16le_with_errors(reinterpret_cast<const char16_t*>(s), n).count;
  });
#endif
  RegisterMeasureCases(cases8, &Corpus::utf8, &PathSet::utf8);
  RegisterMeasureCases(cases16, &Corpus::utf16, &PathSet::utf16);
}

// The two lengths on the texts of TextCorpora(), beside simdutf's count and, as wintext's lengths
// are exact for any input while simdutf's count assumes well-formed text, beside simdutf's
// validation followed by its count (simdutf_checked).
template <class In>
void RegisterTextLength(
    const char* name, const std::vector<In> Corpus::*text,
    const std::vector<std::pair<const char*, size_t (*)(const In*, size_t)>>& peers) {
  for (const Corpus& corpus : TextCorpora()) {
    const std::vector<In>& source = corpus.*text;
    for (const auto& peer : peers) {
      const auto run = peer.second;
      benchmark::RegisterBenchmark(
          (std::string(name) + "/" + corpus.name + "/" + peer.first).c_str(),
          [&source, run](benchmark::State& state) {
            for (auto _ : state) {
              benchmark::DoNotOptimize(run(source.data(), source.size()));
              benchmark::ClobberMemory();
            }
            state.SetBytesProcessed(
                static_cast<int64_t>(state.iterations() * source.size() * sizeof(In)));
          });
    }
  }
}

void RegisterTextLengths() {
  using Run8 = size_t (*)(const char*, size_t);
  using Run16 = size_t (*)(const unsigned short*, size_t);
  std::vector<std::pair<const char*, Run8>> peers8 = {
      {"wintext",
       [](const char* s, size_t n) { return Utf16LengthFromUtf8(s, static_cast<int>(n)); }}};
  std::vector<std::pair<const char*, Run16>> peers16 = {
      {"wintext", [](const unsigned short* s, size_t n) {
         return Utf8LengthFromUtf16(s, static_cast<int>(n), 0);
       }}};
#if WINTEXT_BENCH_SIMDUTF
  peers8.emplace_back(
      "simdutf", [](const char* s, size_t n) { return simdutf::utf16_length_from_utf8(s, n); });
  peers8.emplace_back("simdutf_checked", [](const char* s, size_t n) {
    return simdutf::validate_utf8(s, n) ? simdutf::utf16_length_from_utf8(s, n) : size_t{0};
  });
  peers16.emplace_back("simdutf", [](const unsigned short* s, size_t n) {
    return simdutf::utf8_length_from_utf16le(reinterpret_cast<const char16_t*>(s), n);
  });
  peers16.emplace_back("simdutf_checked", [](const unsigned short* s, size_t n) {
    const auto* text = reinterpret_cast<const char16_t*>(s);
    return simdutf::validate_utf16le(text, n) ? simdutf::utf8_length_from_utf16le(text, n)
                                              : size_t{0};
  });
#endif
  RegisterTextLength("utf16length_from_utf8", &Corpus::utf8, peers8);
  RegisterTextLength("utf8length_from_utf16", &Corpus::utf16, peers16);
}

// One call per iteration, through the path-sized strings in order, into a 260-unit buffer (the
// size of a Windows path buffer); the figure is ns per call. "path" passes each string's
// count, "path_terminated" a count of -1.
constexpr size_t kPathBuffer = 260;

// One call per path of the set, in order, into a buffer of kPathBuffer units: with the path's
// count, or (terminated) with the peer finding the end itself.
template <class Out, class Peer, class In>
void RegisterPathCalls(const char* direction, const Peer& peer,
                       const std::vector<In> PathSet::*text) {
  benchmark::RegisterBenchmark(
      (std::string(direction) + "/path/" + peer.name).c_str(),
      [peer, text](benchmark::State& state) {
        const PathSet& paths = Paths();
        Out out[kPathBuffer];
        size_t k = 0;
        for (auto _ : state) {
          benchmark::DoNotOptimize(
              peer.run((paths.*text).data() + paths.start[k], paths.length[k], out, kPathBuffer));
          benchmark::ClobberMemory();
          k = (k + 1) % PathSet::kCount;
        }
      });
  benchmark::RegisterBenchmark((std::string(direction) + "/path_terminated/" + peer.name).c_str(),
                               [peer, text](benchmark::State& state) {
                                 const PathSet& paths = Paths();
                                 Out out[kPathBuffer];
                                 size_t k = 0;
                                 for (auto _ : state) {
                                   benchmark::DoNotOptimize(peer.runTerminated(
                                       (paths.*text).data() + paths.start[k], out, kPathBuffer));
                                   benchmark::ClobberMemory();
                                   k = (k + 1) % PathSet::kCount;
                                 }
                               });
}

void RegisterPaths() {
  for (const Peer8& peer : PeersTo16())
    RegisterPathCalls<unsigned short>("utf8to16", peer, &PathSet::utf8);
  for (const Peer16& peer : PeersTo8()) RegisterPathCalls<char>("utf16to8", peer, &PathSet::utf16);
}

}  // namespace

void RegisterUtfBenchmarks() {
  RegisterCorpora();
  RegisterTextCorpora();
  RegisterLengthsAndValidation();
  RegisterTextLengths();
  RegisterPaths();
}

}  // namespace wintext_bench
