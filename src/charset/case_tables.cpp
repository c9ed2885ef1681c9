// SPDX-License-Identifier: MIT
// Code-page uppercasing and comparison through the two case tables, and the plain comparisons.
#include "platform/code_page_services.h"

#include <stdint.h>
#include <string.h>
#include <wintext/charset.h>

#include "charset/case_tables.h"
#include "charset/kernels/kernels.h"
#include "platform/once.h"

namespace wintext::charset {

unsigned char OemUpperTable[256];
unsigned char AnsiUpperTable[256];
unsigned char AnsiLowerTable[256];
std::atomic<int32_t> CaseTablesBuilt{0};
bool OemFolds = false;
bool AnsiFolds = false;

namespace {

platform::OnceGuard g_caseTablesGuard;
platform::CodePageShape g_ansiShape;
platform::CodePageShape g_oemShape;

bool IsMultiByte(const platform::CodePageShape& shape) noexcept {
  return shape.form != platform::CodePageForm::kSingleByte;
}

void FillSingleByteCaseTables() noexcept {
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
  for (int b = 0; b < 256; ++b) AnsiLowerTable[b] = static_cast<unsigned char>(b);
  platform::AnsiLowerInPlace(reinterpret_cast<char*>(AnsiLowerTable), 256);
}

void FillCaseTables() noexcept {
  platform::QueryCodePageShapes(g_ansiShape, g_oemShape);
  AnsiPairUppers.count = 0;
  AnsiPairLowers.count = 0;
  OemPairUppers.count = 0;
  // uncovered: another platform — Windows with a double-byte OEM code page and a single-byte ANSI
  // one; the stand-ins give both code pages one shape
  if (IsMultiByte(g_ansiShape) || IsMultiByte(g_oemShape)) {
    FillMultiByteCaseTables(g_ansiShape, g_oemShape);
  } else {
    FillSingleByteCaseTables();
  }
  OemFolds = SuitsAsciiFolding(OemUpperTable);
  AnsiFolds = SuitsAsciiFolding(AnsiUpperTable);
  CaseTablesBuilt.store(1, std::memory_order_release);
}

// A byte at a time through the table, in place or into an array that does not overlap the
// source: one pass does both the copy and the mapping. The terminator is copied, not mapped.
void UpperBytes(const unsigned char (&table)[256], const char* source, char* destination) noexcept {
  const auto* from = reinterpret_cast<const unsigned char*>(source);
  auto* to = reinterpret_cast<unsigned char*>(destination);
  for (;; ++from, ++to) {
    const unsigned char c = *from;
    if (c == 0) {
      *to = 0;
      return;
    }
    *to = table[c];
  }
}

// Out of line, so that the byte loop stays as it is on single-byte code pages.
__attribute__((noinline)) void UpperCharacters(const unsigned char (&table)[256],
                                               const platform::CodePageShape& shape,
                                               const PairUppers& pairs, const char* source,
                                               char* destination) noexcept {
  UpperMultiByte(table, shape, pairs, source, destination);
}

void Upper(const unsigned char (&table)[256], const platform::CodePageShape& shape,
           const PairUppers& pairs, const char* source, char* destination) noexcept {
  BuildCaseTables();
  if (IsMultiByte(shape)) return UpperCharacters(table, shape, pairs, source, destination);
  UpperBytes(table, source, destination);
}

}  // namespace

void AnsiLower(const char* source, char* destination) noexcept {
  BuildCaseTables();
  if (IsMultiByte(g_ansiShape))
    return LowerMultiByte(AnsiLowerTable, g_ansiShape, AnsiPairLowers, source, destination);
  UpperBytes(AnsiLowerTable, source, destination);
}

namespace {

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

// What a comparison ignoring case reads of its code page besides the table: whether the table
// folds, the shape and the pairs, all decided by the build.
struct CodePageRules {
  const bool& folds;
  const platform::CodePageShape& shape;
  const PairUppers& pairs;
};

int BuildThenCompare(const unsigned char (&table)[256], const CodePageRules& rules,
                     const char* first, const char* second, int ignoreCase) noexcept;

int Compare(const unsigned char (&table)[256], const CodePageRules& rules, const char* first,
            const char* second, int ignoreCase) noexcept {
  // The first call builds the tables out of line, so that later calls save no registers.
  if (CaseTablesBuilt.load(std::memory_order_acquire) == 0)
    return BuildThenCompare(table, rules, first, second, ignoreCase);
  if (first == second) return 0;
  const auto* a = reinterpret_cast<const unsigned char*>(first);
  const auto* b = reinterpret_cast<const unsigned char*>(second);
  if (ignoreCase == 0) return CompareExact(a, b);
  if (IsMultiByte(rules.shape)) return CompareMultiByte(table, rules.shape, rules.pairs, a, b);
  // uncovered: another platform — a single-byte code page whose uppercase table does not fold ASCII
  // as the kernels do; the stand-ins' tables do
  if (rules.folds) return internal::SelectKernels().compareFolding(table, a, b);
  return internal::portable::CompareByTable(table, a, b);
}

__attribute__((noinline, cold)) int BuildThenCompare(const unsigned char (&table)[256],
                                                     const CodePageRules& rules, const char* first,
                                                     const char* second, int ignoreCase) noexcept {
  BuildCaseTablesOnce();
  return Compare(table, rules, first, second, ignoreCase);
}

constexpr CodePageRules kOemRules = {OemFolds, g_oemShape, OemPairUppers};
constexpr CodePageRules kAnsiRules = {AnsiFolds, g_ansiShape, AnsiPairUppers};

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

void BuildCaseTablesOnce() noexcept { platform::RunOnce(g_caseTablesGuard, FillCaseTables); }

const platform::CodePageShape& AnsiShape() noexcept {
  BuildCaseTables();
  return g_ansiShape;
}

const platform::CodePageShape& OemShape() noexcept {
  BuildCaseTables();
  return g_oemShape;
}

#if defined(WINTEXT_TEST_HOOKS) || defined(WINTEXT_SHAPE_HOOK)
// Back to the state before the first call: the next code-page call builds everything again.
void ForgetCaseTables() noexcept {
  CaseTablesBuilt.store(0, std::memory_order_release);
  memset(OemUpperTable, 0, sizeof OemUpperTable);
  memset(AnsiUpperTable, 0, sizeof AnsiUpperTable);
  memset(AnsiLowerTable, 0, sizeof AnsiLowerTable);
  platform::ResetOnce(g_caseTablesGuard);
}
#endif

}  // namespace wintext::charset

using wintext::charset::AnsiUpperTable;
using wintext::charset::OemUpperTable;

extern "C" WINTEXT_API void OemUpper(const char* source, char* destination) noexcept {
  wintext::charset::Upper(OemUpperTable, wintext::charset::g_oemShape,
                          wintext::charset::OemPairUppers, source, destination);
}

extern "C" WINTEXT_API void ANSIUpper(const char* source, char* destination) noexcept {
  wintext::charset::Upper(AnsiUpperTable, wintext::charset::g_ansiShape,
                          wintext::charset::AnsiPairUppers, source, destination);
}

extern "C" WINTEXT_API int OemCompare(const char* first, const char* second,
                                      int ignoreCase) noexcept {
  return wintext::charset::Compare(OemUpperTable, wintext::charset::kOemRules, first, second,
                                   ignoreCase);
}

extern "C" WINTEXT_API int ANSICompare(const char* first, const char* second,
                                       int ignoreCase) noexcept {
  return wintext::charset::Compare(AnsiUpperTable, wintext::charset::kAnsiRules, first, second,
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
