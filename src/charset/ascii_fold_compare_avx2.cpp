// SPDX-License-Identifier: MIT
// The comparison ignoring case that folds ASCII, in blocks of 32 bytes with AVX2. This
// file alone is compiled for AVX2 (CMakeLists.txt); the build of the case tables chooses it only
// where the CPU and the system support AVX2.
#include "charset/case_tables.h"

#if defined(WINTEXT_FOLD_ASCII) && defined(__AVX2__)

#include <immintrin.h>

#include "charset/ascii_fold_compare.h"

namespace wintext::charset {
namespace {

struct Avx2Block {
  static constexpr size_t kSize = 32;
  static uint32_t Stops(const unsigned char* a, const unsigned char* b) noexcept {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    // A letter differing only in case: x ^ y is 20 and x | 20 is from a to z (x - ('a' + 0x80)
    // as a signed byte below -0x80 + 26).
    const __m256i lower = _mm256_or_si256(x, _mm256_set1_epi8(0x20));
    const __m256i letter =
        _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(-0x80 + 26)),
                          _mm256_sub_epi8(lower, _mm256_set1_epi8(static_cast<char>('a' + 0x80))));
    const __m256i caseOnly = _mm256_cmpeq_epi8(_mm256_xor_si256(x, y), _mm256_set1_epi8(0x20));
    const __m256i agree =
        _mm256_or_si256(_mm256_cmpeq_epi8(x, y), _mm256_and_si256(caseOnly, letter));
    // 0 where the bytes do not agree (agree is 0) or where x is 0.
    const __m256i go = _mm256_min_epu8(agree, x);
    return static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(go, _mm256_setzero_si256())));
  }
};

}  // namespace

int CompareIgnoringCaseAvx2(const unsigned char (&table)[256], const unsigned char* first,
                            const unsigned char* second) noexcept {
  return CompareFoldingAscii<Avx2Block>(table, first, second);
}

}  // namespace wintext::charset

#endif
