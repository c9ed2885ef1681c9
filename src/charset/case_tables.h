// SPDX-License-Identifier: MIT
// The two code-page case tables and their one-time build. Internal to the library; the test build
// makes them visible to white-box tests.
#ifndef WINTEXT_SRC_CHARSET_CASE_TABLES_H
#define WINTEXT_SRC_CHARSET_CASE_TABLES_H

#include <stdint.h>

#include <atomic>

#include "platform/checked_reads.h"
#include "platform/codepage.h"

namespace wintext::charset {

// Entry b: the byte of the uppercase form of the character that byte b stands for, in the OEM
// and in the ANSI code page. All 0 until built; entry 0 stays 0.
extern unsigned char OemUpperTable[256];
extern unsigned char AnsiUpperTable[256];

// 0 until both tables are built, then 1. Set with release order after the last table write, so
// a reader that loads 1 with acquire order sees the finished tables.
extern std::atomic<int32_t> CaseTablesBuilt;

// Fills both tables through the platform's code-page services, once per process, however many
// threads make their first call at the same time.
void BuildCaseTablesOnce() noexcept;

// Whether the comparison ignoring case may fold ASCII letters by itself, a block of bytes a step,
// and look up only the bytes where the texts part or end: each ASCII letter and its other case
// have the same entry, and no byte but 0 has the entry 0. (Two equal bytes have equal entries in
// any table; two other bytes are then looked up.)
bool SuitsAsciiFolding(const unsigned char (&table)[256]) noexcept;

// The loops of the comparison ignoring case over a table: the difference of the signed entries
// at the first position where they differ, 0 where the first text's entry is 0. They all give
// the same results; the ones that fold ASCII need a table that SuitsAsciiFolding.
using CompareLoop = int (*)(const unsigned char (&table)[256], const unsigned char* first,
                            const unsigned char* second) noexcept;

// Looks up every byte, and reads no byte past either terminator.
int CompareIgnoringCaseByTable(const unsigned char (&table)[256], const unsigned char* first,
                               const unsigned char* second) noexcept;

// The loops that fold ASCII read up to a block past a terminator, never across a page boundary.
// They are built on x86-64, except for a memory checker (a sanitizer, or WINTEXT_PLAIN_READS for
// Valgrind: see platform/checked_reads.h), which must see no read past a terminator.
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(WINTEXT_CHECKED_READS)
#define WINTEXT_FOLD_ASCII 1
// 32 bytes a step as two SSE2 blocks, and as one AVX2 block (only where AVX2 is usable).
int CompareIgnoringCaseSse2(const unsigned char (&table)[256], const unsigned char* first,
                            const unsigned char* second) noexcept;
int CompareIgnoringCaseAvx2(const unsigned char (&table)[256], const unsigned char* first,
                            const unsigned char* second) noexcept;
bool CpuRunsAvx2() noexcept;
#endif

// The loops by name, and the fastest on this CPU for a table that does, or does not, suit ASCII
// folding (the table loop where no other is built). CompareLoopOf gives the loop's address as the
// library sees it (a program's own address of a library function may differ, on Windows).
enum class CompareLoopKind { kByTable, kSse2, kAvx2 };
CompareLoopKind SelectCompareLoop(bool suitsFolding) noexcept;
CompareLoop CompareLoopOf(CompareLoopKind kind) noexcept;

// The loop for each table, chosen by the build (SelectCompareLoop(SuitsAsciiFolding(table)))
// before it sets CaseTablesBuilt.
extern CompareLoopKind OemCompareKind;
extern CompareLoopKind AnsiCompareKind;

// The shapes of the ANSI and the OEM code page, read by the build of the case tables (under the
// same once-guard); each builds the tables if they are not built yet.
const platform::CodePageShape& AnsiShape() noexcept;
const platform::CodePageShape& OemShape() noexcept;

// Builds the tables unless they are built; after the build this costs one acquire load.
inline void BuildCaseTables() noexcept {
  if (CaseTablesBuilt.load(std::memory_order_acquire) != 0) return;
  BuildCaseTablesOnce();
}

}  // namespace wintext::charset

#endif  // WINTEXT_SRC_CHARSET_CASE_TABLES_H
