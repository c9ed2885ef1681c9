// SPDX-License-Identifier: MIT
// Generated UTF-16 and UTF-8 test texts, well-formed or broken, as lists of unit values.
#ifndef WINTEXT_TESTS_SUPPORT_UTF_GENERATOR_H
#define WINTEXT_TESTS_SUPPORT_UTF_GENERATOR_H

#include <stddef.h>
#include <stdint.h>

#include <random>
#include <vector>

#include "oracle/utf_reference.h"

namespace wintext_test {

// Generated texts: mixtures weighted towards what real text and broken text look like.
class Generator {
 public:
  using Units = std::vector<unsigned>;

  explicit Generator(uint32_t seed) : random_(seed) {}

  unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }

  // UTF-16: runs of one kind of character at a time (ASCII, two-, three- and four-byte
  // characters, and for malformed text lone surrogates of either kind), so that both long
  // blocks of one kind and every mixture of kinds at block edges occur.
  Units Utf16(size_t length, bool malformed, bool zeros) {
    Units units;
    while (units.size() < length) {
      const unsigned kind = Below(malformed ? 5 : 4);
      const unsigned run = Below(3) == 0 ? 1 + Below(40) : 1 + Below(4);
      for (unsigned i = 0; i < run && units.size() < length; ++i) {
        switch (kind) {
          case 0:
            units.push_back(zeros && Below(30) == 0 ? 0 : 0x01 + Below(0x7F));
            break;
          case 1:
            units.push_back(0x80 + Below(0x780));
            break;
          case 2: {
            unsigned u = 0x800 + Below(0xF800);
            if (u >= 0xD800 && u <= 0xDFFF) u -= 0x800;
            units.push_back(u);
            break;
          }
          case 3:
            units.push_back(0xD800 + Below(0x400));
            units.push_back(0xDC00 + Below(0x400));
            break;
          default:
            units.push_back(0xD800 + Below(0x800));
            break;
        }
      }
    }
    units.resize(length);  // may cut a pair: the final high surrogate is then dropped
    return units;
  }

  // UTF-8: well-formed text from Utf16, or bytes of every kind including over-long and
  // out-of-range sequences, stray continuation bytes and zeros.
  Units Utf8(size_t length, bool malformed, bool zeros) {
    Units bytes;
    if (!malformed) {
      for (unsigned u : Encode(Utf16(length, false, zeros))) bytes.push_back(u);
    } else {
      // Runs of ASCII, of random bytes, and of sequences in the usual shape whose first byte
      // may announce anything (over-long forms, surrogates, values past U+10FFFF, five and
      // six bytes), now and then with a byte out of place.
      while (bytes.size() < length) {
        const unsigned kind = Below(3);
        const unsigned run = Below(3) == 0 ? 1 + Below(30) : 1 + Below(4);
        for (unsigned i = 0; i < run; ++i) {
          if (kind == 0) {
            bytes.push_back(Below(0x80));
          } else if (kind == 1) {
            bytes.push_back(Below(0x100));
          } else {
            const unsigned first = 0xC0 + Below(0x40);
            bytes.push_back(first);
            const unsigned trailing = wintext_oracle::TrailingBytes(static_cast<uint8_t>(first));
            for (unsigned j = 0; j < trailing; ++j)
              bytes.push_back(Below(16) == 0 ? Below(0x100) : 0x80 + Below(0x40));
          }
        }
      }
    }
    bytes.resize(length);
    if (!zeros)
      for (unsigned& b : bytes)
        if (b == 0) b = 0x30;
    return bytes;
  }

 private:
  static Units Encode(const Units& units) {
    std::vector<unsigned short> wide(units.begin(), units.end());
    std::vector<char> bytes(wide.size() * 3 + 1);
    wintext_oracle::ReferenceUtf16ToUtf8(wide.data(), static_cast<int>(wide.size()), bytes.data(),
                                         static_cast<unsigned>(bytes.size()), 0);
    Units out;
    for (size_t i = 0; i < bytes.size() && bytes[i] != 0; ++i)
      out.push_back(static_cast<unsigned char>(bytes[i]));
    return out;
  }

  std::mt19937 random_;
};

// UTF-8 texts long enough for several of the UTF-8 kernels' 32- and 64-byte blocks (the decoders
// keep 60 bytes of source and more behind them, and the 64-byte one reads a block ahead): two-,
// three- and four-byte text, the four-byte text at both ends of the range of pairs, each shifted by
// up to three ASCII bytes so that sequences cross every block edge at every offset; and generated
// mixtures.
inline std::vector<std::vector<unsigned>> MultiByteTexts(bool shiftsOfAll) {
  using Units = std::vector<unsigned>;
  const Units shapes[] = {{0xE4, 0xB8, 0xAD},
                          {0xF0, 0x9F, 0x98, 0x80},
                          {0xC3, 0xA9},
                          {0xF4, 0x8F, 0xBF, 0xBF},
                          {0xF0, 0x90, 0x80, 0x80}};
  std::vector<Units> texts;
  for (size_t k = 0; k < 5; ++k) {
    for (unsigned shift = 0; shift < (shiftsOfAll || k < 2 ? 4u : 1u); ++shift) {
      Units text(shift, 0x61);
      while (text.size() < 480) text.insert(text.end(), shapes[k].begin(), shapes[k].end());
      texts.push_back(text);
    }
  }
  // Text that ends in sequences that give few units for their bytes (six-byte sequences, to
  // U+FFFD): the blocks must leave enough source that the exact loop writes past their scratch.
  // Those start near a block's start, cut from three- and four-byte text.
  if (shiftsOfAll) {
    for (size_t k : {0u, 4u}) {
      for (size_t cut : {190u, 191u, 192u, 193u, 194u, 222u, 223u, 224u, 225u, 226u,
                         382u, 383u, 384u, 385u, 386u, 446u, 447u, 448u, 449u, 450u}) {
        Units text(texts[k].begin(), texts[k].begin() + static_cast<long>(cut));
        for (int i = 0; i < 12; ++i) {
          text.insert(text.end(), {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80});
          texts.push_back(text);
        }
      }
    }
  }
  // Mostly ASCII with now and then a longer sequence: blocks that give nearly one unit per byte.
  if (shiftsOfAll) {
    const Units sparse[] = {{0xC3, 0xA9}, {0xE4, 0xB8, 0xAD}, {0xF0, 0x9F, 0x98, 0x80}};
    for (const Units& shape : sparse) {
      for (unsigned gap : {13u, 29u, 30u, 31u}) {
        Units text;
        while (text.size() < 480) {
          text.insert(text.end(), gap, 0x61);
          text.insert(text.end(), shape.begin(), shape.end());
        }
        texts.push_back(text);
      }
    }
  }
  Generator generate(0x5EED32);
  for (int i = 0; i < (shiftsOfAll ? 6 : 2); ++i) texts.push_back(generate.Utf8(480, false, false));
  return texts;
}

// Every first byte from 01 to FF, each followed by five bytes of one kind (00, ASCII,
// continuation bytes at both ends, first bytes) and nine ASCII bytes: each sequence is decoded
// with eight bytes or more after its start, where the decoding loops take a whole word at a time.
inline std::vector<std::vector<unsigned>> EveryFirstByteTexts() {
  std::vector<std::vector<unsigned>> texts;
  for (unsigned first = 1; first <= 0xFF; ++first) {
    for (unsigned next : {0x00u, 0x41u, 0x7Fu, 0x80u, 0x8Fu, 0x90u, 0xBFu, 0xC3u, 0xF4u, 0xFFu}) {
      std::vector<unsigned> text = {0x61, first};
      text.insert(text.end(), 5, next);
      text.insert(text.end(), 9, 0x62);
      texts.push_back(text);
    }
  }
  return texts;
}

// Random bytes, as many as it takes the decoding loops to give up on the block kernels once,
// twice and more (16, 48, 112, 240, 496, 1008 and 1520 bytes, give or take a sequence), then
// three-byte text and ASCII that the kernels take again: where the loops ask the kernels again,
// and at the room's end there, they hand over exactly.
inline std::vector<std::vector<unsigned>> RandomThenWellFormedTexts() {
  std::mt19937 random(0x5EED64);
  std::vector<std::vector<unsigned>> texts;
  for (size_t stretch :
       {1u,   8u,   15u,  16u,  17u,  47u,   48u,   49u,   111u,  112u,  113u, 239u,
        240u, 241u, 495u, 496u, 497u, 1007u, 1008u, 1009u, 1519u, 1520u, 1521u}) {
    std::vector<unsigned> text;
    for (size_t i = 0; i < stretch; ++i) text.push_back(static_cast<unsigned>(1 + random() % 0xFF));
    for (int i = 0; i < 100; ++i) text.insert(text.end(), {0xE4, 0xB8, 0xAD});
    text.insert(text.end(), 200, 0x61);
    texts.push_back(text);
  }
  return texts;
}

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_UTF_GENERATOR_H
