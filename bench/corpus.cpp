// SPDX-License-Identifier: MIT
#include "corpus.h"

#include <string.h>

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

}  // namespace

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
