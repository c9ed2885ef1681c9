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

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_SUPPORT_UTF_GENERATOR_H
