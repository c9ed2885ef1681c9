// SPDX-License-Identifier: MIT
// The comparison ignoring case that folds ASCII letters itself, over blocks of one instruction
// set: codepage.cpp instantiates it with SSE2 blocks, ascii_fold_compare_avx2.cpp (compiled for
// AVX2) with AVX2 blocks. Internal linkage, so that each file keeps its own instantiation.
#ifndef WINTEXT_SRC_CHARSET_ASCII_FOLD_COMPARE_H
#define WINTEXT_SRC_CHARSET_ASCII_FOLD_COMPARE_H

#include <stddef.h>
#include <stdint.h>

namespace wintext::charset {
namespace {

// With a table that SuitsAsciiFolding, two bytes have equal entries when they are equal or when
// they are the two cases of an ASCII letter; and an entry is 0 only for the byte 0. Block::Stops(a,
// b) gives bit i for each of the Block::kSize positions where the bytes do not agree so, or where
// the first text's byte is 0. A block can then skip every position before its first stop, and the
// table decides at the stop: the entries differ (the result), or the first text ends (0), or two
// bytes from 80 up have the same uppercase form (go on after it). Within a block of a page end in
// either text, one position at a time goes through the table instead, so that the reads past a
// terminator stay within its page.
template <class Block>
int CompareFoldingAscii(const unsigned char (&table)[256], const unsigned char* a,
                        const unsigned char* b) noexcept {
  constexpr uintptr_t kPage = 4096;
  constexpr uintptr_t kLastStart = kPage - Block::kSize;
  for (;;) {
    // Whole blocks up to the first stop, while neither text is within a block of a page end.
    while ((reinterpret_cast<uintptr_t>(a) & (kPage - 1)) <= kLastStart &&
           (reinterpret_cast<uintptr_t>(b) & (kPage - 1)) <= kLastStart) {
      const uint32_t stops = Block::Stops(a, b);
      if (stops != 0) {
        const auto at = static_cast<unsigned>(__builtin_ctz(stops));
        a += at;
        b += at;
        break;
      }
      // On to the next block boundary of the first text: after the first block its loads are
      // aligned (a block's bytes already seen are seen again, and agreed).
      const size_t step = Block::kSize - (reinterpret_cast<uintptr_t>(a) & (Block::kSize - 1));
      a += step;
      b += step;
    }
    // Equal bytes have equal entries, and the entry 0 only for the byte 0: the texts end here
    // or go on without a look at the table.
    if (*a == *b) {
      if (*a == 0) return 0;
    } else {
      // NOLINTNEXTLINE(bugprone-signed-char-misuse): the entries are signed 8-bit numbers
      const int upperA = static_cast<signed char>(table[*a]);
      const int d = upperA - static_cast<signed char>(table[*b]);
      if (d != 0) return d;
      if (upperA == 0) return 0;
    }
    ++a;
    ++b;
  }
}

}  // namespace
}  // namespace wintext::charset

#endif  // WINTEXT_SRC_CHARSET_ASCII_FOLD_COMPARE_H
