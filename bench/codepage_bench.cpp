// SPDX-License-Identifier: MIT
// The code-page functions: case-insensitive and exact comparison, uppercasing, and the ANSI
// conversions each way, on a path-sized text (ns per call) and a 4 KiB text (GB/s of input); and
// the comparisons over the 4,096 distinct path strings of the UTF benchmarks (ns per call).
// Peers: strcasecmp and strcmp (the C library's, ASCII folding only), iconv's Windows-1252
// converter, and memcpy of the input as the floor for uppercasing.
#include <benchmark/benchmark.h>
#include <string.h>
#include <strings.h>
#include <wintext/charset.h>

#include <functional>
#include <string>
#include <vector>

#include "charset/case_tables.h"
#include "corpus.h"
#include "peers.h"
#include "platform/code_page_services.h"
#include "platform/test_hooks.h"

namespace {

using wintext_bench::Iconv;

// Mixed-case Latin-1 text: letters, digits, separators and accented letters.
std::string Latin(size_t length) {
  static const char kPattern[] = "C:\\Program Files\\Caf\xE9 M\xFCller\\Readme-2.TXT ";
  std::string text;
  while (text.size() < length) text += kPattern;
  text.resize(length);
  return text;
}

struct Size {
  const char* name;
  size_t length;
  bool bulk;  // report GB/s of input rather than ns per call
};
const Size kSizes[] = {{"path", 40, false}, {"4k", 4096, true}};

// Runs one call per iteration; the call returns something to keep.
void Run(benchmark::State& state, const Size& size, size_t inputBytes,
         const std::function<long()>& call) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(call());
    benchmark::ClobberMemory();
  }
  if (size.bulk) state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inputBytes));
}

void Register(const std::string& name, const Size& size, size_t inputBytes,
              std::function<long()> call) {
  benchmark::RegisterBenchmark(name.c_str(), [size, inputBytes, call](benchmark::State& state) {
    Run(state, size, inputBytes, call);
  });
}

// The inputs and outputs of one size, made once and kept for the life of the process.
struct Texts {
  explicit Texts(size_t length)
      : text(Latin(length)),
        upper(text),
        asciiUpper(text),
        oemUpper(text),
        copy(text.c_str()),
        narrow(length + 1),
        wide(length + 1),
        wideOut(length + 1) {
    ANSIUpper(text.c_str(), &upper[0]);
    for (char& c : asciiUpper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    OemUpper(text.c_str(), &oemUpper[0]);
    ConvertMbToUtf16(text.c_str(), wide.data(), static_cast<int>(wide.size()));
  }
  std::string text;
  std::string upper;       // text uppercased in the ANSI code page
  std::string asciiUpper;  // only its ASCII letters uppercased
  std::string oemUpper;    // and in the OEM code page
  std::string copy;        // equal to text, in another array
  std::vector<char> narrow;
  std::vector<unsigned short> wide;  // text in UTF-16
  std::vector<unsigned short> wideOut;
};

// Each string of the path set against a copy with its letters' case changed, one call each, in
// order: equal ignoring case, so each comparison reads both to the end.
void RegisterPathSetComparisons() {
  struct Copies {
    Copies() {
      const wintext_bench::PathSet& paths = wintext_bench::Paths();
      swapped = paths.utf8;
      for (char& c : swapped) {
        if (c >= 'a' && c <= 'z')
          c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
          c = static_cast<char>(c - 'A' + 'a');
      }
    }
    std::vector<char> swapped;
  };
  using Compare = int (*)(const char*, const char*);
  const struct {
    const char* name;
    Compare compare;
  } kPeers[] = {
      {"ansicompare_icase/pathset/wintext",
       [](const char* a, const char* b) { return ANSICompare(a, b, 1); }},
      {"ansicompare_icase/pathset/strcasecmp",
       [](const char* a, const char* b) { return strcasecmp(a, b); }},
      {"oemcompare_icase/pathset/wintext",
       [](const char* a, const char* b) { return OemCompare(a, b, 1); }},
      {"oemcompare_icase/pathset/strcasecmp",
       [](const char* a, const char* b) { return strcasecmp(a, b); }},
  };
  for (const auto& peer : kPeers) {
    const Compare compare = peer.compare;
    benchmark::RegisterBenchmark(peer.name, [compare](benchmark::State& state) {
      static const Copies copies;
      const wintext_bench::PathSet& paths = wintext_bench::Paths();
      size_t k = 0;
      for (auto _ : state) {
        const size_t at = paths.start[k];
        benchmark::DoNotOptimize(compare(paths.utf8.data() + at, copies.swapped.data() + at));
        k = (k + 1) % wintext_bench::PathSet::kCount;
      }
    });
  }
}

// The uppercasing and the comparisons of the double-byte code pages (932, 936, 949, 950) and a
// UTF-8 one, through the library's choice of code-page shape (the stand-ins then take that code
// page's rules), and of ASCII text on each shape beside the single-byte one. Texts: a path of
// Japanese words, full-width letters and trail bytes 5C in 932; of Chinese (936, 950) or Korean
// (949) words, full-width, Greek and (but in 950) Cyrillic letters, in 950 with trail bytes 5C;
// of accented, Greek and Japanese words in UTF-8; and an ASCII path; each repeated to the size.
// Each run chooses its shape before its loop (the tables are built again then, outside the loop)
// and puts the platform's own back after it.
struct ShapedTexts {
  ShapedTexts(unsigned shape, const char* pattern, size_t length) : codePage(shape) {
    // Whole characters only: the pattern once, then again while it fits (the path size is the
    // pattern's length, 40 to 68 bytes).
    const std::string unit(pattern);
    do {
      text += unit;
    } while (text.size() + unit.size() <= length);
    wintext_test_set_code_page_shape(codePage);
    upper.assign(text.size() + 1, '\0');
    ANSIUpper(text.c_str(), &upper[0]);
    upper.resize(text.size());
    wintext_test_set_code_page_shape(0);
    lower = text;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    copy = text;
    out.assign(text.size() + 1, '\0');
  }
  unsigned codePage;
  std::string text;
  std::string upper;  // uppercased on the shape
  std::string lower;  // its ASCII letters lowercased
  std::string copy;   // equal to text, in another array
  std::vector<char> out;
};

void RegisterShaped(const std::string& name, const Size& size, ShapedTexts* t,
                    const std::function<long()>& call) {
  benchmark::RegisterBenchmark(name.c_str(), [size, t, call](benchmark::State& state) {
    wintext_test_set_code_page_shape(t->codePage);
    benchmark::DoNotOptimize(call());  // builds the tables
    Run(state, size, t->text.size(), call);
    wintext_test_set_code_page_shape(0);
  });
}

void RegisterMultiByteBenchmarks() {
  static const char kAsciiPath[] = "C:\\Program Files\\Common Files\\Setup-2\\Readme.TXT ";
  const struct {
    const char* name;
    unsigned codePage;
    const char* pattern;
  } kTexts[] = {
      {"_932", 932,
       "C:\\\x83"
       "f\x81[\x83^\\\x82\x86\x82\x89\x82\x8C\x82\x85 \x83\\\x83t\x83g\x95\\\\Readme-2.txt "},
      {"_936", 936,
       "C:\\\xD3\xC3\xBB\xA7\\\xA3\xE1\xA3\xE2\xA3\xE3\xCE\xC4\xBC\xFE\\\xA6\xC1\xA6\xC2\xA6\xC3 "
       "\xA7\xB6\xA7\xE0\xA7\xE4\xA7\xE0\\Readme-2.txt "},
      {"_949", 949,
       "C:"
       "\\\xBB\xE7\xBF\xEB\xC0\xDA\\\xA3\xE1\xA3\xE2\xA3\xE3\xB9\xAE\xBC\xAD\\\xA5\xE1\xA5\xE2\xA5"
       "\xE3 "
       "\xAC\xB6\xAC\xE0\xAC\xE4\xAC\xE0\\Readme-2.txt "},
      {"_950", 950,
       "C:\\\xA8\xCF\xA5\xCE\xAA\xCC\\\xA2\xE9\xA2\xEA\xA2\xEB\xB3\\\xA5\\\\\xA3\\\xA3]\xA3^"
       "\\Readme-2.txt "},
      {"_utf8", 65001,
       "C:\\Donn\xC3\xA9"
       "es\\Caf\xC3\xA9 M\xC3\xBCller\\\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD"
       "\xCE\xB9\xCE\xBA\xCE\xAC\\\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF.txt "},
      {"_1252_ascii", 0, kAsciiPath},
      {"_932_ascii", 932, kAsciiPath},
      {"_936_ascii", 936, kAsciiPath},
      {"_949_ascii", 949, kAsciiPath},
      {"_950_ascii", 950, kAsciiPath},
      {"_utf8_ascii", 65001, kAsciiPath},
  };
  for (const auto& shaped : kTexts) {
    for (const Size& size : kSizes) {
      auto* const t = new ShapedTexts(shaped.codePage, shaped.pattern, size.length);
      const std::string at = std::string(shaped.name) + "/" + size.name + "/wintext";
      RegisterShaped("ansiupper" + at, size, t, [t] {
        ANSIUpper(t->text.c_str(), t->out.data());
        return static_cast<long>(t->out[0]);
      });
      RegisterShaped("oemupper_in_place" + at, size, t, [t] {
        OemUpper(t->upper.c_str(), &t->upper[0]);
        return static_cast<long>(t->upper[0]);
      });
      // Equal ignoring case, so each comparison reads both texts to the end.
      RegisterShaped("ansicompare_icase" + at, size, t,
                     [t] { return ANSICompare(t->text.c_str(), t->upper.c_str(), 1); });
      RegisterShaped("oemcompare_icase" + at, size, t,
                     [t] { return OemCompare(t->lower.c_str(), t->upper.c_str(), 1); });
      RegisterShaped("ansicompare_exact" + at, size, t,
                     [t] { return ANSICompare(t->text.c_str(), t->copy.c_str(), 0); });
    }
  }
}

void RegisterCodePageBenchmarks() {
  RegisterPathSetComparisons();
  static const Iconv toWide("UTF-16LE", "CP1252");
  static const Iconv toAnsi("CP1252", "UTF-16LE");
  for (const Size& size : kSizes) {
    Texts* const t = new Texts(size.length);
    const size_t n = size.length;
    const int capacity = static_cast<int>(n + 1);
    const std::string at = std::string("/") + size.name + "/";

    // Equal ignoring case, so each comparison reads both texts to the end. strcasecmp folds
    // ASCII letters only: against it, the accented letters are left as they are.
    Register("ansicompare_icase" + at + "wintext", size, n,
             [t] { return ANSICompare(t->text.c_str(), t->upper.c_str(), 1); });
    Register("ansicompare_icase_ascii" + at + "wintext", size, n,
             [t] { return ANSICompare(t->text.c_str(), t->asciiUpper.c_str(), 1); });
    Register("ansicompare_icase_ascii" + at + "strcasecmp", size, n,
             [t] { return strcasecmp(t->text.c_str(), t->asciiUpper.c_str()); });
    Register("oemcompare_icase" + at + "wintext", size, n,
             [t] { return OemCompare(t->text.c_str(), t->oemUpper.c_str(), 1); });
    Register("ansicompare_exact" + at + "wintext", size, n,
             [t] { return ANSICompare(t->text.c_str(), t->copy.c_str(), 0); });
    Register("ansicompare_exact" + at + "strcmp", size, n,
             [t] { return strcmp(t->text.c_str(), t->copy.c_str()); });
    Register("phpstrcmpa" + at + "wintext", size, n,
             [t] { return PhpStrCmpA(t->text.c_str(), t->copy.c_str()); });
    Register("phpstrcmpa" + at + "strcmp", size, n,
             [t] { return strcmp(t->text.c_str(), t->copy.c_str()); });

    Register("ansiupper" + at + "wintext", size, n, [t] {
      ANSIUpper(t->text.c_str(), t->narrow.data());
      return static_cast<long>(t->narrow[0]);
    });
    Register("ansiupper" + at + "memcpy", size, n, [t, n] {
      memcpy(t->narrow.data(), t->text.c_str(), n + 1);
      return static_cast<long>(t->narrow[0]);
    });
    Register("oemupper_in_place" + at + "wintext", size, n, [t] {
      OemUpper(t->oemUpper.c_str(), &t->oemUpper[0]);
      return static_cast<long>(t->oemUpper[0]);
    });

    Register("mbtoutf16" + at + "wintext", size, n, [t, capacity] {
      return ConvertMbToUtf16(t->text.c_str(), t->wideOut.data(), capacity);
    });
    if (toWide.ok()) {
      Register("mbtoutf16" + at + "iconv", size, n, [t, n] {
        return static_cast<long>(
            toWide.Run(t->text.c_str(), n + 1, t->wideOut.data(), (n + 1) * 2));
      });
    }
    Register("utf16tomb" + at + "wintext", size, n * 2, [t, capacity] {
      return ConvertUtf16ToMb(t->wide.data(), t->narrow.data(), capacity);
    });
    if (toAnsi.ok()) {
      Register("utf16tomb" + at + "iconv", size, n * 2, [t, n] {
        return static_cast<long>(toAnsi.Run(t->wide.data(), (n + 1) * 2, t->narrow.data(), n + 1));
      });
    }
  }
}

// The multi-byte ones after the others, whose texts then lie in memory as they did before.
const bool kRegistered = (RegisterCodePageBenchmarks(), RegisterMultiByteBenchmarks(), true);

}  // namespace
