// SPDX-License-Identifier: MIT
// The code-page functions beside the system's way of doing the same, in the process's own code
// pages (under Wine, the locale's): ANSIUpper and OemUpper beside a copy and CharUpperBuffA;
// ANSICompare and OemCompare, with and without case, beside MultiByteToWideChar of both texts and
// CompareStringOrdinal. Texts: a path of about 60 bytes and about 4 KiB, of the code page's own
// characters (a UTF-16 sample of Japanese, Chinese, Korean, full-width, Greek, Cyrillic and
// accented Latin words converted to the code page, its unmappable characters becoming the default
// one) and of ASCII alone. Prints the best time per call of each over several rounds and the
// ratio of the system's time to wintext's (1 or more: wintext is at least as fast).
//
//   system_codepage_bench [--smoke]     --smoke: a few short rounds, to see that it runs (CI)
#include <windows.h>
#include <wintext/charset.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

volatile long g_sink;

// The sample in UTF-16, and an ASCII path.
const wchar_t kSample[] =
    L"C:\\Users\\\x30C7\x30FC\x30BF\\\xFF41\xFF42\xFF43\x6587\x4EF6\\\xBB38\xC11C "
    L"\x03B1\x03B2\x03B3 \x0430\x0431\x0432 Caf\x00E9\\Readme-2.txt ";
const wchar_t kAsciiSample[] = L"C:\\Program Files\\Common Files\\Setup-2\\Readme.TXT ";

// The sample in code page cp, repeated while it fits in length bytes (once at least).
std::string InCodePage(UINT cp, const wchar_t* sample, size_t length) {
  char bytes[512];
  const int n = WideCharToMultiByte(cp, 0, sample, -1, bytes, sizeof bytes, nullptr, nullptr);
  const std::string unit(bytes, n > 0 ? static_cast<size_t>(n - 1) : 0);
  std::string text;
  do {
    text += unit;
  } while (text.size() + unit.size() <= length);
  return text;
}

double Now() {
  static LARGE_INTEGER frequency;
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The best time per call, in ns, of rounds of calls that each last about roundSeconds.
template <class Call>
double BestNs(const Call& call, int rounds, double roundSeconds) {
  long calls = 1;
  for (;;) {  // enough calls for a round
    const double start = Now();
    for (long i = 0; i < calls; ++i) g_sink = g_sink + call();
    if (Now() - start >= roundSeconds / 4 || calls > (1L << 28)) break;
    calls *= 2;
  }
  calls *= 4;
  double best = 1e30;
  for (int r = 0; r < rounds; ++r) {
    const double start = Now();
    for (long i = 0; i < calls; ++i) g_sink = g_sink + call();
    const double ns = (Now() - start) * 1e9 / static_cast<double>(calls);
    if (ns < best) best = ns;
  }
  return best;
}

struct Texts {
  Texts(UINT cp, const wchar_t* sample, size_t length) : codePage(cp) {
    text = InCodePage(cp, sample, length);
    upper.assign(text.size() + 1, '\0');
    if (cp == CP_OEMCP) {
      OemUpper(text.c_str(), &upper[0]);
    } else {
      ANSIUpper(text.c_str(), &upper[0]);
    }
    upper.resize(text.size());
    copy = text;
    out.assign(text.size() + 1, '\0');
    wideA.assign(text.size() + 1, 0);
    wideB.assign(text.size() + 1, 0);
  }
  // Both texts to UTF-16 and CompareStringOrdinal: the system's comparison of two narrow texts.
  long SystemCompare(const std::string& second, BOOL ignoreCase) {
    const int capacity = static_cast<int>(wideA.size());
    MultiByteToWideChar(codePage, 0, text.c_str(), -1, wideA.data(), capacity);
    MultiByteToWideChar(codePage, 0, second.c_str(), -1, wideB.data(), capacity);
    return CompareStringOrdinal(wideA.data(), -1, wideB.data(), -1, ignoreCase);
  }
  long SystemUpper() {
    memcpy(out.data(), text.c_str(), text.size() + 1);
    return static_cast<long>(CharUpperBuffA(out.data(), static_cast<DWORD>(text.size())));
  }
  UINT codePage;
  std::string text;
  std::string upper;  // uppercased by wintext
  std::string copy;
  std::vector<char> out;
  std::vector<wchar_t> wideA;
  std::vector<wchar_t> wideB;
};

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = argc > 1 && strcmp(argv[1], "--smoke") == 0;
  const int rounds = smoke ? 2 : 15;
  const double roundSeconds = smoke ? 0.0005 : 0.004;
  printf("ANSI code page %u, OEM code page %u%s\n", GetACP(), GetOEMCP(),
         smoke ? " (smoke run: a few short rounds, figures rough)" : "");
  printf("%-28s %6s %6s %11s %11s %7s\n", "function", "text", "bytes", "wintext ns", "system ns",
         "ratio");
  int failures = 0;
  const struct {
    const char* name;
    const wchar_t* sample;
  } kSamples[] = {{"mixed", kSample}, {"ascii", kAsciiSample}};
  for (const auto& sample : kSamples) {
    for (size_t length : {size_t{60}, size_t{4096}}) {
      for (UINT cp : {UINT{CP_ACP}, UINT{CP_OEMCP}}) {
        Texts t(cp, sample.sample, length);
        const bool oem = cp == CP_OEMCP;
        // The texts are equal ignoring case and equal exactly: each call reads both to the end.
        const int ignoring = oem ? OemCompare(t.text.c_str(), t.upper.c_str(), 1)
                                 : ANSICompare(t.text.c_str(), t.upper.c_str(), 1);
        if (ignoring != 0) {
          printf("FAILED: %s compare ignoring case of a text and its uppercase form gave %d\n",
                 oem ? "OemCompare" : "ANSICompare", ignoring);
          ++failures;
        }
        const auto compare = oem ? OemCompare : ANSICompare;
        const auto upper = oem ? OemUpper : ANSIUpper;
        struct Row {
          const char* name;
          double mine;
          double system;
        } rows[] = {
            {oem ? "OemUpper" : "ANSIUpper",
             BestNs(
                 [&] {
                   upper(t.text.c_str(), t.out.data());
                   return static_cast<long>(t.out[0]);
                 },
                 rounds, roundSeconds),
             BestNs([&] { return t.SystemUpper(); }, rounds, roundSeconds)},
            {oem ? "OemCompare ignoring case" : "ANSICompare ignoring case",
             BestNs([&] { return static_cast<long>(compare(t.text.c_str(), t.upper.c_str(), 1)); },
                    rounds, roundSeconds),
             BestNs([&] { return t.SystemCompare(t.upper, TRUE); }, rounds, roundSeconds)},
            {oem ? "OemCompare exact" : "ANSICompare exact",
             BestNs([&] { return static_cast<long>(compare(t.text.c_str(), t.copy.c_str(), 0)); },
                    rounds, roundSeconds),
             BestNs([&] { return t.SystemCompare(t.copy, FALSE); }, rounds, roundSeconds)},
        };
        for (const Row& row : rows) {
          printf("%-28s %6s %6u %11.1f %11.1f %7.2f\n", row.name, sample.name,
                 static_cast<unsigned>(t.text.size()), row.mine, row.system, row.system / row.mine);
        }
      }
    }
  }
  return failures == 0 ? 0 : 1;
}
