// SPDX-License-Identifier: MIT
#include "corpus.h"

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <random>

#include "oracle/utf_reference.h"

namespace wintext_bench {
namespace {

constexpr size_t kTargetBytes = 1 << 20;

std::vector<char> Encode(const std::vector<unsigned short>& units) {
  std::vector<char> bytes(units.size() * 3 + 1);
  wintext_oracle::ReferenceUtf16ToUtf8(units.data(), static_cast<int>(units.size()), bytes.data(),
                                       static_cast<unsigned>(bytes.size()), 0);
  bytes.resize(strlen(bytes.data()));
  return bytes;
}

// Characters drawn by weight until the UTF-8 form reaches about 1 MiB: ASCII letters and
// spaces, plus the given share of characters from the given range.
Corpus Mixed(const char* name, std::mt19937& random, double share, unsigned low, unsigned high) {
  std::uniform_real_distribution<double> coin(0, 1);
  std::uniform_int_distribution<unsigned> wide(low, high), ascii(0x20, 0x7E);
  std::vector<unsigned short> units;
  size_t bytes = 0;
  while (bytes < kTargetBytes) {
    if (coin(random) < share) {
      const unsigned code = wide(random);
      if (code >= 0x10000) {
        units.push_back(static_cast<unsigned short>(0xD800 + ((code - 0x10000) >> 10)));
        units.push_back(static_cast<unsigned short>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        bytes += 4;
      } else {
        units.push_back(static_cast<unsigned short>(code));
        bytes += code < 0x800 ? 2 : 3;
      }
    } else {
      units.push_back(static_cast<unsigned short>(ascii(random)));
      bytes += 1;
    }
  }
  Corpus c;
  c.name = name;
  c.utf16 = units;
  c.utf8 = Encode(units);
  c.wellFormed = true;
  return c;
}

Corpus Malformed(std::mt19937& random) {
  std::uniform_int_distribution<unsigned> byte(1, 0xFF), unit(1, 0xFFFF);
  Corpus c;
  c.name = "malformed";
  c.utf8.resize(kTargetBytes);
  for (char& b : c.utf8) b = static_cast<char>(byte(random));
  c.utf16.resize(kTargetBytes / 2);
  for (unsigned short& u : c.utf16) u = static_cast<unsigned short>(unit(random));
  c.wellFormed = false;
  return c;
}

// ---- Texts closer to real ones ----------------------------------------------------------------

#if defined(WINTEXT_BENCH_LIPSUM_DIR)
std::string lipsumDir = WINTEXT_BENCH_LIPSUM_DIR;
#else
std::string lipsumDir = "../shared/corpora/lipsum";
#endif

bool ReadFile(const std::string& path, std::vector<char>* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

// One lipsum text in both encodings, its marks stripped (the UTF-16 files start with one or two
// FF FE, one UTF-8 file with EF BB BF). The two files should hold the same text; where they do
// not, a message says so and the UTF-16 one is the UTF-8 one's conversion instead.
bool ReadLipsum(const std::string& language, Corpus* c) {
  std::vector<char> bytes8;
  std::vector<char> bytes16;
  if (!ReadFile(lipsumDir + "/" + language + "-Lipsum.utf8.txt", &bytes8) ||
      !ReadFile(lipsumDir + "/" + language + "-Lipsum.utf16.txt", &bytes16))
    return false;
  size_t skip8 = 0;
  while (bytes8.size() - skip8 >= 3 && memcmp(bytes8.data() + skip8, "\xEF\xBB\xBF", 3) == 0)
    skip8 += 3;
  c->utf8.assign(bytes8.begin() + static_cast<ptrdiff_t>(skip8), bytes8.end());
  c->utf16.clear();
  for (size_t i = 0; i + 1 < bytes16.size(); i += 2) {
    const auto unit = static_cast<unsigned short>(static_cast<unsigned char>(bytes16[i]) |
                                                  static_cast<unsigned char>(bytes16[i + 1]) << 8);
    if (unit == 0xFEFF && c->utf16.empty()) continue;
    c->utf16.push_back(unit);
  }
  std::string lower = language;
  for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
  c->name = "lipsum_" + lower;
  c->wellFormed = true;
  if (Encode(c->utf16) != c->utf8) {
    fprintf(stderr, "wintext_bench: %s: the UTF-8 and UTF-16 files differ; UTF-16 from UTF-8\n",
            c->name.c_str());
    std::vector<unsigned short> units(c->utf8.size() + 1);
    wintext_oracle::ReferenceUtf8ToUtf16(c->utf8.data(), static_cast<int>(c->utf8.size()),
                                         units.data(), static_cast<unsigned>(units.size()));
    size_t n = 0;
    while (units[n] != 0) ++n;
    units.resize(n);
    c->utf16 = units;
  }
  return true;
}

// Appends one character (below 0x110000, not a surrogate) in UTF-16.
void Append(std::vector<unsigned short>* units, unsigned code) {
  if (code >= 0x10000) {
    units->push_back(static_cast<unsigned short>(0xD800 + ((code - 0x10000) >> 10)));
    units->push_back(static_cast<unsigned short>(0xDC00 + ((code - 0x10000) & 0x3FF)));
  } else {
    units->push_back(static_cast<unsigned short>(code));
  }
}

// A non-ASCII character of the given UTF-8 size, as mostly-ASCII text has them: accented
// letters (2), dashes, quotes and the euro sign (3), emoji (4).
unsigned NonAscii(std::mt19937& random, int bytes) {
  static const unsigned kThree[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x20AC};
  if (bytes == 2) return std::uniform_int_distribution<unsigned>(0xE0, 0xFC)(random);
  if (bytes == 3) return kThree[std::uniform_int_distribution<unsigned>(0, 7)(random)];
  return std::uniform_int_distribution<unsigned>(0x1F600, 0x1F64F)(random);
}

// ASCII words of 1 to 10 lowercase letters between spaces, an occasional capital, comma or full
// stop: characters characters in all, where wide(i) says whether character i is replaced by a
// non-ASCII one of the given size.
template <class Wide>
Corpus Words(const std::string& name, std::mt19937& random, size_t characters, int bytes,
             Wide wide) {
  std::uniform_int_distribution<int> letter(0, 25), length(1, 10), mark(0, 19);
  std::vector<unsigned short> units;
  int left = length(random);
  for (size_t i = 0; i < characters; ++i) {
    if (wide(i)) {
      Append(&units, NonAscii(random, bytes));
    } else if (left-- > 0) {
      units.push_back(static_cast<unsigned short>('a' + letter(random)));
    } else {
      const int m = mark(random);
      units.push_back(m == 0 ? ',' : m == 1 ? '.' : ' ');
      left = length(random);
    }
  }
  Corpus c;
  c.name = name;
  c.utf16 = units;
  c.utf8 = Encode(units);
  c.wellFormed = true;
  return c;
}

// The first units of a corpus, at most count of each encoding, cut at a character boundary.
Corpus Cut(const Corpus& whole, size_t count) {
  Corpus c;
  c.name = whole.name + "_40k";
  c.wellFormed = whole.wellFormed;
  size_t n8 = whole.utf8.size() < count ? whole.utf8.size() : count;
  while (n8 > 0 && n8 < whole.utf8.size() &&
         (static_cast<unsigned char>(whole.utf8[n8]) & 0xC0) == 0x80)
    --n8;
  size_t n16 = whole.utf16.size() < count ? whole.utf16.size() : count;
  if (n16 > 0 && n16 < whole.utf16.size() && (whole.utf16[n16] & 0xFC00) == 0xDC00) --n16;
  c.utf8.assign(whole.utf8.begin(), whole.utf8.begin() + static_cast<ptrdiff_t>(n8));
  c.utf16.assign(whole.utf16.begin(), whole.utf16.begin() + static_cast<ptrdiff_t>(n16));
  return c;
}

}  // namespace

void SetLipsumDir(const char* dir) { lipsumDir = dir; }

const std::vector<Corpus>& TextCorpora() {
  static const std::vector<Corpus> corpora = [] {
    constexpr size_t kCharacters = 100000;
    constexpr size_t kCut = 40000;
    std::vector<Corpus> whole;
    static const char* const kLanguages[] = {"Arabic",   "Chinese", "Emoji", "Hebrew", "Hindi",
                                             "Japanese", "Korean",  "Latin", "Russian"};
    size_t missing = 0;
    for (const char* language : kLanguages) {
      Corpus c;
      if (ReadLipsum(language, &c))
        whole.push_back(std::move(c));
      else
        ++missing;
    }
    if (missing != 0)
      fprintf(stderr,
              "wintext_bench: %zu of the 9 lipsum texts are missing from %s (--lipsum_dir=DIR): "
              "their rows are left out\n",
              missing, lipsumDir.c_str());
    std::mt19937 random(20270104);
    for (int bytes = 2; bytes <= 4; ++bytes) {
      for (size_t period : {8, 32, 128, 512}) {
        const std::string name =
            "every" + std::to_string(period) + "_" + std::to_string(bytes) + "b";
        whole.push_back(Words(name, random, kCharacters, bytes,
                              [period](size_t i) { return i % period == period - 1; }));
      }
    }
    for (int bytes = 2; bytes <= 4; ++bytes)
      whole.push_back(Words("first_" + std::to_string(bytes) + "b", random, kCharacters, bytes,
                            [](size_t i) { return i == 0; }));
    whole.push_back(Words("words", random, kCharacters, 2, [](size_t) { return false; }));
    std::vector<Corpus> all = whole;
    for (const Corpus& c : Corpora())
      if (c.wellFormed) whole.push_back(c);
    for (const Corpus& c : whole) all.push_back(Cut(c, kCut));
    for (int percent : {0, 1, 2, 5, 10, 20, 35, 50, 75, 100}) {
      std::uniform_real_distribution<double> coin(0, 100);
      all.push_back(Words("share" + std::to_string(percent), random, kCut, 2,
                          [&](size_t) { return coin(random) < percent; }));
    }
    return all;
  }();
  return corpora;
}

const std::vector<Corpus>& Corpora() {
  static const std::vector<Corpus> corpora = [] {
    std::mt19937 random(20261222);
    std::vector<Corpus> all;
    all.push_back(Mixed("ascii", random, 0.0, 0x41, 0x41));
    all.push_back(Mixed("latin", random, 0.15, 0xA0, 0x17F));
    all.push_back(Mixed("cjk", random, 0.90, 0x4E00, 0x9FFF));
    // Emoji mix: 12 % four-byte characters among ASCII and some accented letters.
    {
      std::mt19937& r = random;
      std::uniform_real_distribution<double> coin(0, 1);
      std::vector<unsigned short> units;
      size_t bytes = 0;
      while (bytes < kTargetBytes) {
        const double pick = coin(r);
        if (pick < 0.12) {
          const unsigned code = 0x1F300 + static_cast<unsigned>(coin(r) * 0x300);
          units.push_back(static_cast<unsigned short>(0xD800 + ((code - 0x10000) >> 10)));
          units.push_back(static_cast<unsigned short>(0xDC00 + ((code - 0x10000) & 0x3FF)));
          bytes += 4;
        } else if (pick < 0.17) {
          units.push_back(
              static_cast<unsigned short>(0xC0 + static_cast<unsigned>(coin(r) * 0x40)));
          bytes += 2;
        } else {
          units.push_back(
              static_cast<unsigned short>(0x20 + static_cast<unsigned>(coin(r) * 0x5F)));
          bytes += 1;
        }
      }
      Corpus c;
      c.name = "emoji";
      c.utf16 = units;
      c.utf8 = Encode(units);
      c.wellFormed = true;
      all.push_back(c);
    }
    all.push_back(Malformed(random));
    return all;
  }();
  return corpora;
}

const PathSet& Paths() {
  static const PathSet paths = [] {
    std::mt19937 random(4711);
    std::uniform_int_distribution<size_t> length(PathSet::kMinLength, PathSet::kMaxLength);
    std::uniform_int_distribution<int> letter(0, 25), pick(0, 15);
    PathSet set;
    set.start.reserve(PathSet::kCount);
    set.length.reserve(PathSet::kCount);
    for (size_t i = 0; i < PathSet::kCount; ++i) {
      // A drive, then folder names of letters with an occasional digit, dot or space.
      std::string p = "C:\\";
      const size_t n = length(random);
      while (p.size() < n) {
        const int k = pick(random);
        p += k == 0 && p.back() != '\\' ? '\\'
             : k == 1                   ? static_cast<char>('0' + letter(random) % 10)
             : k == 2                   ? '.'
             : k == 3                   ? ' '
                                        : static_cast<char>((k == 4 ? 'A' : 'a') + letter(random));
      }
      set.start.push_back(set.utf8.size());
      set.length.push_back(p.size());
      set.utf8.insert(set.utf8.end(), p.begin(), p.end());
      set.utf8.push_back(0);
      set.utf16.insert(set.utf16.end(), p.begin(), p.end());
      set.utf16.push_back(0);
    }
    return set;
  }();
  return paths;
}

}  // namespace wintext_bench
