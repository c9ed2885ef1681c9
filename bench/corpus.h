// SPDX-License-Identifier: MIT
// Generated inputs for the conversion benchmarks: about 1 MiB of UTF-8 (and the same text in
// UTF-16) per kind, from a fixed seed, so that every run measures the same bytes.
#ifndef WINTEXT_BENCH_CORPUS_H
#define WINTEXT_BENCH_CORPUS_H

#include <stddef.h>
#include <stdint.h>

#include <wintext/path.h>

#include <string>
#include <vector>

namespace wintext_bench {

struct Corpus {
  std::string name;
  std::vector<char> utf8;             // no terminator
  std::vector<unsigned short> utf16;  // the same text (for the malformed kind: random units)
  bool wellFormed;
};

// ascii, latin (15 % two-byte characters), cjk (90 % three-byte), emoji (12 % four-byte),
// malformed (random bytes and random units).
const std::vector<Corpus>& Corpora();

// Texts closer to what users convert, for the UTF conversions and lengths beside simdutf:
// - the lipsum texts of nine languages (lipsum_arabic ... lipsum_russian), read from the folder
//   that SetLipsumDir names (marks stripped); without them a message says so and their rows are
//   left out;
// - ASCII words with one non-ASCII character every 8, 32, 128 or 512 characters, of two, three or
//   four bytes in UTF-8 (every<period>_<bytes>b, about 100,000 characters each), and ASCII words
//   with one such character at the start only (first_<bytes>b);
// - each of these and of Corpora()'s well-formed texts cut to 40,000 units of each encoding
//   (<name>_40k: 40,000 bytes of UTF-8 and 40,000 units of UTF-16, each at a character boundary:
//   the two are not the same text);
// - 40,000 characters of ASCII words with the given share of two-byte characters drawn at random
//   (share<percent>, 0 to 100), for the speed against the share of non-ASCII text.
const std::vector<Corpus>& TextCorpora();

// The folder of the lipsum texts (the build's default otherwise); called before the first
// TextCorpora().
void SetLipsumDir(const char* dir);

// 4,096 distinct path-like ASCII strings of 20 to 80 bytes (uniform, mean 50), terminated, in
// both encodings, stored one after another (about 200 KiB of UTF-8, 400 KiB of UTF-16: in the
// second-level cache, not the first). A benchmark calls once per string, in order, so that the
// branch predictor cannot learn one length.
struct PathSet {
  static constexpr size_t kCount = 4096;
  static constexpr size_t kMinLength = 20;
  static constexpr size_t kMaxLength = 80;
  std::vector<char> utf8;
  std::vector<unsigned short> utf16;
  std::vector<size_t> start;   // of string i, in either buffer
  std::vector<size_t> length;  // without the terminator
};
const PathSet& Paths();

// The path set as path values of either width, made once.
template <class Char>
const std::vector<wintext::BasicPath<Char> >& PathValues() {
  static const std::vector<wintext::BasicPath<Char> > values = [] {
    const PathSet& paths = Paths();
    std::vector<wintext::BasicPath<Char> > made;
    for (size_t i = 0; i < PathSet::kCount; ++i) {
      if (sizeof(Char) == 1)
        made.emplace_back(reinterpret_cast<const Char*>(paths.utf8.data() + paths.start[i]));
      else
        made.emplace_back(reinterpret_cast<const Char*>(paths.utf16.data() + paths.start[i]));
    }
    return made;
  }();
  return values;
}

}  // namespace wintext_bench

#endif  // WINTEXT_BENCH_CORPUS_H
