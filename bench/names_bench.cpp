// SPDX-License-Identifier: MIT
// Reserved names over the 4,096-path set, beside the loop a user would write by hand for the same
// question: one pass over the units that refuses a control character or one of :*?"<>|, an
// element that ends in a dot or a space, and an element whose name before its first dot is a
// device name (compared in ASCII upper case). One call per path, in order.
#include <benchmark/benchmark.h>
#include <string.h>
#include <wintext/path.h>

#include <vector>

#include "corpus.h"

namespace wintext_bench {
namespace {

// Whether the element's name before its first dot, n units at t, is a device name.
template <class Char>
bool HandDevice(const Char* t, size_t n) {
  if (n < 3 || n > 7) return false;
  char up[8] = {};
  for (size_t i = 0; i < n; ++i) {
    Char c = t[i];
    if (c >= 'a' && c <= 'z') c = static_cast<Char>(c - 'a' + 'A');
    if (c > 0x7F) return false;
    up[i] = static_cast<char>(c);
  }
  if (n == 4 && (memcmp(up, "COM", 3) == 0 || memcmp(up, "LPT", 3) == 0))
    return up[3] >= '1' && up[3] <= '9';
  for (const char* name : {"NUL", "CON", "AUX", "PRN", "CONIN$", "CONOUT$"})
    if (strcmp(up, name) == 0) return true;
  return false;
}

template <class Char>
bool HandReserved(const Char* t, size_t n) {
  // The drive ("C:") is no element.
  const size_t drive = n >= 2 && t[1] == ':' ? 2 : 0;
  size_t start = drive;  // of the current element
  size_t dot = n;        // its first dot
  for (size_t i = drive; i <= n; ++i) {
    const Char c = i < n ? t[i] : Char('\\');
    if (c == '\\' || c == '/') {
      const size_t len = i - start;
      const bool dots =
          (len == 1 && t[start] == '.') || (len == 2 && t[start] == '.' && t[start + 1] == '.');
      if (len != 0 && !dots) {
        if (t[i - 1] == '.' || t[i - 1] == ' ') return true;
        size_t name = (dot < i ? dot : i) - start;
        while (name > 0 && t[start + name - 1] == ' ') --name;
        if (HandDevice(t + start, name)) return true;
      }
      start = i + 1;
      dot = n;
      continue;
    }
    if (c < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
        c == '|')
      return true;
    if (c == '.' && dot == n) dot = i;
  }
  return false;
}

template <class Char>
void RegisterWidth(const char* width) {
  const std::string at = std::string("/pathset") + width + "/";
  benchmark::RegisterBenchmark(("isreserved" + at + "wintext").c_str(),
                               [](benchmark::State& state) {
                                 const auto& values = PathValues<Char>();
                                 size_t k = 0;
                                 for (auto _ : state) {
                                   benchmark::DoNotOptimize(values[k].IsReserved());
                                   k = (k + 1) % PathSet::kCount;
                                 }
                               });
  benchmark::RegisterBenchmark(
      ("isreserved" + at + "byteloop").c_str(), [](benchmark::State& state) {
        const auto& values = PathValues<Char>();
        size_t k = 0;
        for (auto _ : state) {
          benchmark::DoNotOptimize(HandReserved(values[k].GetText(), values[k].size()));
          k = (k + 1) % PathSet::kCount;
        }
      });
}

void RegisterNamesBenchmarks() {
  RegisterWidth<char>("");
  RegisterWidth<unsigned short>("_utf16");
}

const bool kRegistered = (RegisterNamesBenchmarks(), true);

}  // namespace
}  // namespace wintext_bench
