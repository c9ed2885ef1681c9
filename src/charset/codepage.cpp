// SPDX-License-Identifier: MIT
// Code-page uppercasing and comparison through the two case tables, and the plain comparisons.
#include "platform/codepage.h"

#include <stdint.h>
#include <string.h>
#include <wintext/charset.h>

#include "charset/case_tables.h"

#if defined(WINTEXT_FOLD_ASCII)
#include <emmintrin.h>

#include "charset/ascii_fold_compare.h"
#include "charset/kernels/kernels.h"
#endif

namespace wintext::charset {

unsigned char OemUpperTable[256];
unsigned char AnsiUpperTable[256];
std::atomic<int32_t> CaseTablesBuilt{0};
CompareLoopKind OemCompareKind = CompareLoopKind::kByTable;
CompareLoopKind AnsiCompareKind = CompareLoopKind::kByTable;

namespace {

platform::OnceGuard g_caseTablesGuard;

void FillCaseTables() noexcept {
  for (int b = 0; b < 256; ++b) {
    OemUpperTable[b] = static_cast<unsigned char>(b);
    AnsiUpperTable[b] = static_cast<unsigned char>(b);
  }
  // The OEM table goes to the ANSI code page, is uppercased there and comes back; the services
  // treat all 256 bytes, the 0 byte included, in place.
  char* const oem = reinterpret_cast<char*>(OemUpperTable);
  char* const ansi = reinterpret_cast<char*>(AnsiUpperTable);
  platform::OemToAnsiInPlace(oem, 256);
  platform::AnsiUpperInPlace(oem, 256);
  platform::AnsiToOemInPlace(oem, 256);
  platform::AnsiUpperInPlace(ansi, 256);
  OemCompareKind = SelectCompareLoop(SuitsAsciiFolding(OemUpperTable));
  AnsiCompareKind = SelectCompareLoop(SuitsAsciiFolding(AnsiUpperTable));
  CaseTablesBuilt.store(1, std::memory_order_release);
}

void Upper(const unsigned char (&table)[256], const char* source, char* destination) noexcept {
  BuildCaseTables();
  const auto* from = reinterpret_cast<const unsigned char*>(source);
  auto* to = reinterpret_cast<unsigned char*>(destination);
  // In place or into an array that does not overlap the source: one pass does both the copy and
  // the mapping. The terminator is copied, not mapped.
  for (;; ++from, ++to) {
    const unsigned char c = *from;
    if (c == 0) {
      *to = 0;
      return;
    }
    *to = table[c];
  }
}

// Units compared as unsigned values: -1, 0 or 1.
template <class Unit>
int CompareExact(const Unit* first, const Unit* second) noexcept {
  for (;; ++first, ++second) {
    const Unit a = *first;
    const Unit b = *second;
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
}
// strcmp orders by bytes read as unsigned, and stops at the first terminator like the loop.
template <>
int CompareExact<unsigned char>(const unsigned char* first, const unsigned char* second) noexcept {
  const int order =
      strcmp(reinterpret_cast<const char*>(first), reinterpret_cast<const char*>(second));
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// The kind of loop is read after the build, which chooses it.
int BuildThenCompare(const unsigned char (&table)[256], const CompareLoopKind& kind,
                     const char* first, const char* second, int ignoreCase) noexcept;

int Compare(const unsigned char (&table)[256], const CompareLoopKind& kind, const char* first,
            const char* second, int ignoreCase) noexcept {
  // The first call builds the tables out of line, so that later calls save no registers.
  if (CaseTablesBuilt.load(std::memory_order_acquire) == 0)
    return BuildThenCompare(table, kind, first, second, ignoreCase);
  if (first == second) return 0;
  const auto* a = reinterpret_cast<const unsigned char*>(first);
  const auto* b = reinterpret_cast<const unsigned char*>(second);
  if (ignoreCase == 0) return CompareExact(a, b);
  // Direct calls rather than one through a pointer: they cost less at this length.
  switch (kind) {
#if defined(WINTEXT_FOLD_ASCII)
    case CompareLoopKind::kAvx2:
      return CompareIgnoringCaseAvx2(table, a, b);
    case CompareLoopKind::kSse2:
      return CompareIgnoringCaseSse2(table, a, b);
#endif
    default:
      return CompareIgnoringCaseByTable(table, a, b);
  }
}

__attribute__((noinline, cold)) int BuildThenCompare(const unsigned char (&table)[256],
                                                     const CompareLoopKind& kind, const char* first,
                                                     const char* second, int ignoreCase) noexcept {
  BuildCaseTablesOnce();
  return Compare(table, kind, first, second, ignoreCase);
}

}  // namespace

bool SuitsAsciiFolding(const unsigned char (&table)[256]) noexcept {
  for (int c = 'a'; c <= 'z'; ++c) {
    if (table[c] != table[c - 'a' + 'A']) return false;
  }
  for (int c = 1; c < 256; ++c) {
    if (table[c] == 0) return false;
  }
  return true;
}

// Entries read as signed 8-bit numbers; the result is their difference. Where the first text
// ends its entry is 0 and the loop stops; where only the second ends, d is nonzero or the first
// entry is 0, so neither text is read past its terminator.
int CompareIgnoringCaseByTable(const unsigned char (&table)[256], const unsigned char* first,
                               const unsigned char* second) noexcept {
  for (const unsigned char *a = first, *b = second;; ++a, ++b) {
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): the entries are signed 8-bit numbers
    const int upperA = static_cast<signed char>(table[*a]);
    const int d = upperA - static_cast<signed char>(table[*b]);
    if (d != 0) return d;
    if (upperA == 0) return 0;
  }
}

#if defined(WINTEXT_FOLD_ASCII)

namespace {

// Two blocks of 16 bytes; the stops as in AVX2 (ascii_fold_compare_avx2.cpp).
struct Sse2Block {
  static constexpr size_t kSize = 32;
  static uint32_t Stops16(const unsigned char* a, const unsigned char* b) noexcept {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    // A letter differing only in case: x ^ y is 20 and x | 20 is from a to z (x - ('a' + 0x80)
    // as a signed byte below -0x80 + 26).
    const __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));
    const __m128i letter =
        _mm_cmplt_epi8(_mm_sub_epi8(lower, _mm_set1_epi8(static_cast<char>('a' + 0x80))),
                       _mm_set1_epi8(static_cast<char>(-0x80 + 26)));
    const __m128i caseOnly = _mm_cmpeq_epi8(_mm_xor_si128(x, y), _mm_set1_epi8(0x20));
    const __m128i agree = _mm_or_si128(_mm_cmpeq_epi8(x, y), _mm_and_si128(caseOnly, letter));
    // 0 where the bytes do not agree (agree is 0) or where x is 0.
    const __m128i go = _mm_min_epu8(agree, x);
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(go, _mm_setzero_si128())));
  }
  static uint32_t Stops(const unsigned char* a, const unsigned char* b) noexcept {
    return Stops16(a, b) | Stops16(a + 16, b + 16) << 16;
  }
};

}  // namespace

int CompareIgnoringCaseSse2(const unsigned char (&table)[256], const unsigned char* first,
                            const unsigned char* second) noexcept {
  return CompareFoldingAscii<Sse2Block>(table, first, second);
}

// The UTF kernels make the one choice of instruction set for the CPU at hand (cpuid and the
// system's saved-state mask): AVX2 here too where they chose AVX2. Called by the build of the
// tables.
bool CpuRunsAvx2() noexcept {
#if WINTEXT_UTF_KERNELS_X86
  return &detail::SelectUtfKernels() == &detail::kAvx2Kernels;
#else
  return false;
#endif
}

#endif

CompareLoopKind SelectCompareLoop(bool suitsFolding) noexcept {
#if defined(WINTEXT_FOLD_ASCII)
  if (suitsFolding) return CpuRunsAvx2() ? CompareLoopKind::kAvx2 : CompareLoopKind::kSse2;
#else
  (void)suitsFolding;
#endif
  return CompareLoopKind::kByTable;
}

CompareLoop CompareLoopOf(CompareLoopKind kind) noexcept {
  switch (kind) {
#if defined(WINTEXT_FOLD_ASCII)
    case CompareLoopKind::kSse2:
      return CompareIgnoringCaseSse2;
    case CompareLoopKind::kAvx2:
      return CompareIgnoringCaseAvx2;
#endif
    default:
      return CompareIgnoringCaseByTable;
  }
}

void BuildCaseTablesOnce() noexcept { platform::RunOnce(g_caseTablesGuard, FillCaseTables); }

}  // namespace wintext::charset

using wintext::charset::AnsiUpperTable;
using wintext::charset::OemUpperTable;

extern "C" WINTEXT_API void OemUpper(const char* source, char* destination) noexcept {
  wintext::charset::Upper(OemUpperTable, source, destination);
}

extern "C" WINTEXT_API void ANSIUpper(const char* source, char* destination) noexcept {
  wintext::charset::Upper(AnsiUpperTable, source, destination);
}

extern "C" WINTEXT_API int OemCompare(const char* first, const char* second,
                                      int ignoreCase) noexcept {
  return wintext::charset::Compare(OemUpperTable, wintext::charset::OemCompareKind, first, second,
                                   ignoreCase);
}

extern "C" WINTEXT_API int ANSICompare(const char* first, const char* second,
                                       int ignoreCase) noexcept {
  return wintext::charset::Compare(AnsiUpperTable, wintext::charset::AnsiCompareKind, first, second,
                                   ignoreCase);
}

extern "C" WINTEXT_API int PhpStrCmpA(const char* first, const char* second) noexcept {
  return wintext::charset::CompareExact(reinterpret_cast<const unsigned char*>(first),
                                        reinterpret_cast<const unsigned char*>(second));
}

extern "C" WINTEXT_API int PhpStrCmpW(const unsigned short* first,
                                      const unsigned short* second) noexcept {
  return wintext::charset::CompareExact(first, second);
}
