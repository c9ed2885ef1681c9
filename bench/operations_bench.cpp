// SPDX-License-Identifier: MIT
// The string operations side by side with the same work on std::string: Trim, Find and Replace
// over the path set (one string a call, in order), and the wide case copies over 16 KiB of
// UTF-16 in the first-level cache, ASCII and Cyrillic.
#include <benchmark/benchmark.h>
#include <wintext/string.h>

#include <string>
#include <vector>

#include "corpus.h"

namespace wintext_bench {
namespace {

using benchmark::DoNotOptimize;

const char kWhiteSpace[] = " \t\n\v\f\r";

// The path set as wintext strings and as std::strings, plain and with white space around.
struct PathValues {
  PathValues() {
    const PathSet& paths = Paths();
    for (size_t i = 0; i < PathSet::kCount; ++i) {
      const std::string text(paths.utf8.data() + paths.start[i], paths.length[i]);
      stdStrings.push_back(text);
      strings.push_back(wintext::String(text));
      padded.push_back(wintext::String("  " + text + " \r\n"));
      stdPadded.push_back("  " + text + " \r\n");
    }
  }
  std::vector<wintext::String> strings;
  std::vector<std::string> stdStrings;
  std::vector<wintext::String> padded;
  std::vector<std::string> stdPadded;
};

const PathValues& Values() {
  static const PathValues values;
  return values;
}

std::string StdTrim(const std::string& s) {
  const size_t first = s.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) return std::string();
  const size_t last = s.find_last_not_of(kWhiteSpace);
  return s.substr(first, last - first + 1);
}

std::string StdReplace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Each string of the set in turn, through body(i).
template <class Body>
void Register(const std::string& name, Body body) {
  benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& state) {
    (void)Values();
    size_t k = 0;
    for (auto _ : state) {
      body(k);
      k = (k + 1) % PathSet::kCount;
    }
  });
}

void RegisterPathSetOperations() {
  Register("trim/pathset/wintext", [](size_t k) { DoNotOptimize(Values().strings[k].Trim()); });
  Register("trim/pathset/std_string",
           [](size_t k) { DoNotOptimize(StdTrim(Values().stdStrings[k])); });
  Register("trim/pathset_padded/wintext",
           [](size_t k) { DoNotOptimize(Values().padded[k].Trim()); });
  Register("trim/pathset_padded/std_string",
           [](size_t k) { DoNotOptimize(StdTrim(Values().stdPadded[k])); });
  // A character that one path in a few has (space), and a pair that few have.
  Register("find_char/pathset/wintext",
           [](size_t k) { DoNotOptimize(Values().strings[k].Find(' ')); });
  Register("find_char/pathset/std_string",
           [](size_t k) { DoNotOptimize(Values().stdStrings[k].find(' ')); });
  Register("find_text/pathset/wintext",
           [](size_t k) { DoNotOptimize(Values().strings[k].Find("ab")); });
  Register("find_text/pathset/std_string",
           [](size_t k) { DoNotOptimize(Values().stdStrings[k].find("ab")); });
  static const std::string backslash = "\\", slash = "/";
  Register("replace/pathset/wintext",
           [](size_t k) { DoNotOptimize(Values().strings[k].Replace("\\", "/")); });
  Register("replace/pathset/std_string",
           [](size_t k) { DoNotOptimize(StdReplace(Values().stdStrings[k], backslash, slash)); });
}

// 8,192 units (16 KiB) of text: ASCII words, or Cyrillic words between ASCII spaces.
wintext::StringW CaseText(bool cyrillic) {
  std::u16string text;
  unsigned seed = 1;
  while (text.size() < 8192) {
    seed = seed * 1103515245u + 12345u;
    const unsigned length = 2 + (seed >> 16) % 9;
    for (unsigned i = 0; i < length && text.size() < 8191; ++i) {
      seed = seed * 1103515245u + 12345u;
      const unsigned letter = (seed >> 16) % 32;
      text.push_back(static_cast<char16_t>(cyrillic ? 0x410 + letter * 2 % 64
                                                    : 'A' + letter % 26 + ((seed >> 8) & 32)));
    }
    text.push_back(u' ');
  }
  text.resize(8192);
  return wintext::StringW(text);
}

void RegisterCaseCopies() {
  for (const bool cyrillic : {false, true}) {
    for (const bool upper : {true, false}) {
      const std::string name = std::string(upper ? "toupper" : "tolower") + "/utf16_16k/" +
                               (cyrillic ? "cyrillic" : "ascii");
      benchmark::RegisterBenchmark(name.c_str(), [cyrillic, upper](benchmark::State& state) {
        const wintext::StringW text = CaseText(cyrillic);
        for (auto _ : state) {
          const wintext::StringW out = upper ? text.ToUpper() : text.ToLower();
          DoNotOptimize(out.GetData());
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                static_cast<int64_t>(text.size() * 2));
      });
    }
  }
}

const bool kRegistered = (RegisterPathSetOperations(), RegisterCaseCopies(), true);

}  // namespace
}  // namespace wintext_bench
