// SPDX-License-Identifier: MIT
// Command lines: BuildCommandLine of eight path-sized arguments (some with spaces, one with a
// quote and a trailing backslash), and SplitCommandLine of the line it makes, beside a plain loop
// that copies the same number of characters into a buffer that is already there. Figures are
// ns per call.
#include <benchmark/benchmark.h>
#include <wintext/command_line.h>

#include <string>
#include <vector>

namespace wintext_bench {
namespace {

const char* const kArguments[] = {
    "C:\\Program Files\\Vendor\\Product\\bin\\tool.exe",
    "--input=C:\\Users\\someone\\Documents\\report-2024.txt",
    "C:\\Users\\someone\\My Documents\\Projects\\notes.md",
    "--output",
    "D:\\Build Output\\Release\\x64\\artifacts\\",
    "\\\\server\\share\\folder\\sub folder\\data.csv",
    "--title=Quarterly \"final\" numbers",
    "C:\\Windows\\System32\\drivers\\etc\\hosts",
};
const size_t kCount = sizeof kArguments / sizeof kArguments[0];

template <class Char>
struct Words {
  std::vector<std::vector<Char> > texts;
  std::vector<const Char*> pointers;
  Words() {
    for (const char* a : kArguments) {
      std::vector<Char> t;
      for (const char* p = a; *p != 0; ++p) t.push_back(static_cast<Char>(*p));
      t.push_back(0);
      texts.push_back(t);
    }
    for (const auto& t : texts) pointers.push_back(t.data());
  }
};

template <class Char>
const Words<Char>& TheWords() {
  static const Words<Char> words;
  return words;
}

// The same characters copied one by one into a buffer made beforehand.
template <class Char>
void CopyLoop(benchmark::State& state, size_t n) {
  const wintext::BasicString<Char> line =
      wintext::BuildCommandLine(TheWords<Char>().pointers.data(), kCount);
  std::vector<Char> out(n + 1);
  const Char* in = line.GetText();
  for (auto _ : state) {
    Char* o = out.data();
    benchmark::DoNotOptimize(in);
    for (size_t i = 0; i < n; ++i) o[i] = in[i];
    benchmark::ClobberMemory();
  }
}

template <class Char>
void RegisterWidth(const char* width) {
  const std::string at = std::string("/8paths") + width + "/";
  const size_t n = wintext::BuildCommandLine(TheWords<Char>().pointers.data(), kCount).GetLength();
  benchmark::RegisterBenchmark(("commandline_build" + at + "wintext").c_str(),
                               [](benchmark::State& state) {
                                 const Words<Char>& words = TheWords<Char>();
                                 for (auto _ : state) {
                                   const wintext::BasicString<Char> line =
                                       wintext::BuildCommandLine(words.pointers.data(), kCount);
                                   benchmark::DoNotOptimize(line.GetData());
                                 }
                               });
  benchmark::RegisterBenchmark(
      ("commandline_split" + at + "wintext").c_str(), [](benchmark::State& state) {
        const wintext::BasicString<Char> line =
            wintext::BuildCommandLine(TheWords<Char>().pointers.data(), kCount);
        for (auto _ : state) {
          const auto words = wintext::SplitCommandLine(line.GetText());
          benchmark::DoNotOptimize(words.data());
        }
      });
  // The same copy beside each, under each case's name.
  for (const char* operation : {"commandline_build", "commandline_split"})
    benchmark::RegisterBenchmark((operation + at + "copy_loop").c_str(),
                                 [n](benchmark::State& state) { CopyLoop<Char>(state, n); });
}

void RegisterCommandLineBenchmarks() {
  RegisterWidth<char>("");
  RegisterWidth<unsigned short>("_utf16");
}

const bool kRegistered = (RegisterCommandLineBenchmarks(), true);

}  // namespace
}  // namespace wintext_bench
