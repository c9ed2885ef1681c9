// SPDX-License-Identifier: MIT
// Strings, paths and the code-page functions side by side with the standard library's
// counterparts: std::string and std::shared_ptr<std::string> for the shared string values,
// std::filesystem::path for the paths, and a toupper loop for ANSIUpper (codepage_bench.cpp has
// the comparisons).
#include <benchmark/benchmark.h>
#include <ctype.h>
#include <string.h>
#include <strings.h>
#include <wintext/charset.h>
#include <wintext/path.h>
#include <wintext/string.h>

#include <filesystem>
#include <memory>
#include <string>

#include "peers.h"

namespace wintext_bench {
namespace {

using benchmark::DoNotOptimize;

// 100 characters.
const char kHundred[] =
    "The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs, then "
    "sleep now";
// sizeof counts the terminator, hence 101 for 100 characters. The benchmark names say "100chars",
// so an edit to the text that changes its length stops the build here.
static_assert(sizeof kHundred == 101, "a 100-character text");
// Twenty characters, so each concatenate benchmark builds a text of 120.
const char kSuffix[] = " and twenty more ch.";

// A 21-character path, with the separators each library expects.
const char kPath[] = "C:\\dir1\\dir2\\file.txt";
const char kPathSlashes[] = "C:/dir1/dir2/file.txt";
// At 54 characters this is well over the 30 passed to Truncate below, so the path cannot be
// returned whole.
const char kLongPath[] = "C:\\Program Files\\Vendor\\Product\\Version 2\\bin\\tool.exe";

// The body is captured by value because the library keeps the lambda and runs it later, after
// Register has returned; a reference would dangle by then. Taking F as a template parameter lets
// the compiler inline the body into the timed loop.
template <class F>
void Register(const char* name, F body) {
  benchmark::RegisterBenchmark(name, [body](benchmark::State& state) {
    for (auto _ : state) body();
  });
}

void RegisterStrings() {
  // The object dies at the end of the body, so each iteration pays for both construction and
  // destruction. DoNotOptimize makes the pointer count as used, which keeps the compiler from
  // dropping the work.
  Register("string/construct_destroy/wintext", [] {
    wintext::String s(kHundred);
    DoNotOptimize(s.GetData());
  });
  Register("string/construct_destroy/std_string", [] {
    std::string s(kHundred);
    DoNotOptimize(s.data());
  });
  // make_shared puts the count and the std::string object in one allocation, and 100 characters
  // are too many for the string's internal buffer, so the text costs a second one.
  Register("string/construct_destroy/shared_ptr_string", [] {
    auto s = std::make_shared<std::string>(kHundred);
    DoNotOptimize(s.get());
  });

  // The sources are static so that the captureless lambdas can name them and they still exist when
  // the benchmarks run, after this function has returned.
  static const wintext::String source(kHundred);
  static const std::string stdSource(kHundred);
  static const std::shared_ptr<std::string> sharedSource = std::make_shared<std::string>(kHundred);
  Register("string/copy_destroy/wintext", [] {
    wintext::String copy(source);
    DoNotOptimize(copy.GetData());
  });
  // This one allocates and copies all 100 characters, while the shared_ptr version below only
  // raises and lowers a count.
  Register("string/copy_destroy/std_string", [] {
    std::string copy(stdSource);
    DoNotOptimize(copy.data());
  });
  Register("string/copy_destroy/shared_ptr_string", [] {
    std::shared_ptr<std::string> copy(sharedSource);
    DoNotOptimize(copy.get());
  });

  Register("string/assign/wintext", [] {
    static wintext::String target;
    target = source;
    DoNotOptimize(target.GetData());
    // Emptying the target again makes every iteration start from the same state; otherwise all but
    // the first would assign a value that the target already holds.
    target = wintext::String();
  });
  Register("string/assign/std_string", [] {
    static std::string target;
    target = stdSource;
    DoNotOptimize(target.data());
    // clear() keeps the capacity, so after the first iteration the assignment copies characters
    // into an existing buffer without allocating.
    target.clear();
  });
  Register("string/assign/shared_ptr_string", [] {
    static std::shared_ptr<std::string> target;
    target = sharedSource;
    DoNotOptimize(target.get());
    target.reset();
  });

  // Equal texts in distinct buffers, so that the whole text is compared.
  static const wintext::String other(kHundred);
  static const std::string stdOther(kHundred);
  static const std::shared_ptr<std::string> sharedOther = std::make_shared<std::string>(kHundred);
  Register("string/compare/wintext", [] { DoNotOptimize(source.Compare(other)); });
  Register("string/compare/std_string", [] { DoNotOptimize(stdSource.compare(stdOther)); });
  // Both pointers are dereferenced so that the texts are compared; comparing the pointers
  // themselves would only look at addresses.
  Register("string/compare/shared_ptr_string",
           [] { DoNotOptimize(sharedSource->compare(*sharedOther)); });

  Register("string/concatenate/wintext", [] {
    wintext::String joined = source + kSuffix;
    DoNotOptimize(joined.GetData());
  });
  Register("string/concatenate/std_string", [] {
    std::string joined = stdSource + kSuffix;
    DoNotOptimize(joined.data());
  });
  Register("string/concatenate/shared_ptr_string", [] {
    // The sum is a temporary std::string that is moved into the shared object, so its characters
    // are not copied a second time.
    auto joined = std::make_shared<std::string>(*sharedSource + kSuffix);
    DoNotOptimize(joined.get());
  });
}

void RegisterPaths() {
  namespace fs = std::filesystem;
  Register("path/construct_destroy/wintext", [] {
    wintext::Path p(kPath);
    DoNotOptimize(p.GetData());
  });
  Register("path/construct_destroy/std_filesystem", [] {
    fs::path p(kPathSlashes);
    DoNotOptimize(p.c_str());
  });
  // Construction, the first analysis and the head and last element, against construction,
  // parent_path() and filename().
  Register("path/first_analysis/wintext", [] {
    wintext::Path p(kPath);
    DoNotOptimize(p.GetPathHead());
    DoNotOptimize(p.GetPathEnd());
  });
  Register("path/first_analysis/std_filesystem", [] {
    fs::path p(kPathSlashes);
    fs::path parent = p.parent_path();
    fs::path name = p.filename();
    DoNotOptimize(parent.c_str());
    DoNotOptimize(name.c_str());
  });
  // GetPathEnd is called for its effect and its result dropped: the first analysis happens here,
  // before any timing, and the cached_accessors and cached_first benchmarks then measure only
  // later calls.
  static const wintext::Path analysed = [] {
    wintext::Path p(kPath);
    p.GetPathEnd();
    return p;
  }();
  static const fs::path stdPath(kPathSlashes);
  Register("path/cached_accessors/wintext", [] {
    DoNotOptimize(analysed.GetPathHead());
    DoNotOptimize(analysed.GetPathEnd());
  });
  // parent_path() and filename() return new path objects by value, so this side builds and
  // destroys two paths in each iteration.
  Register("path/cached_accessors/std_filesystem", [] {
    fs::path parent = stdPath.parent_path();
    fs::path name = stdPath.filename();
    DoNotOptimize(parent.c_str());
    DoNotOptimize(name.c_str());
  });
  Register("path/cached_first/wintext", [] { DoNotOptimize(analysed.GetPathFirst()); });
  Register("path/cached_first/std_filesystem", [] {
    // On a POSIX system "C:" is an ordinary path element, so the increment lands on "dir1".
    auto first = ++stdPath.begin();  // the element after the root name
    DoNotOptimize(first->c_str());
  });
  static const wintext::Path longPath(kLongPath);
  Register("path/truncate/wintext", [] {
    wintext::String shown = longPath.Truncate(30);
    DoNotOptimize(shown.GetData());
  });
}

void RegisterCodePages() {
  Register("ansiupper/100chars/wintext", [] {
    // Room for the 100 characters and the terminator, since sizeof of the array includes it.
    char out[sizeof kHundred];
    ANSIUpper(kHundred, out);
    DoNotOptimize(out);
    // DoNotOptimize lets the address of out escape and ClobberMemory makes its contents count as
    // read, so the stores into the buffer cannot be removed.
    benchmark::ClobberMemory();
  });
  Register("ansiupper/100chars/toupper_loop", [] {
    char out[sizeof kHundred];
    size_t i = 0;
    // toupper accepts only values of unsigned char or EOF, so the cast keeps bytes from 80 hex up
    // from arriving as negative numbers. The loop stops at the terminator without copying it,
    // leaving i at 100 for the store that follows.
    for (; kHundred[i] != 0; ++i)
      out[i] = static_cast<char>(toupper(static_cast<unsigned char>(kHundred[i])));
    out[i] = 0;
    DoNotOptimize(out);
    benchmark::ClobberMemory();
  });
}

}  // namespace

// Only registers; nothing is timed until the program runs the registered benchmarks, so this call
// has to come before that.
void RegisterValueBenchmarks() {
  RegisterStrings();
  RegisterPaths();
  RegisterCodePages();
}

}  // namespace wintext_bench
