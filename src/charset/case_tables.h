// SPDX-License-Identifier: MIT
// The two code-page case tables and their one-time build. Internal to the library; the test build
// makes them visible to white-box tests.
#ifndef WINTEXT_SRC_CHARSET_CASE_TABLES_H
#define WINTEXT_SRC_CHARSET_CASE_TABLES_H

#include <stdint.h>

#include <atomic>

namespace wintext {
namespace charset {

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

// Builds the tables unless they are built; after the build this costs one acquire load.
inline void BuildCaseTables() noexcept {
  if (CaseTablesBuilt.load(std::memory_order_acquire) != 0) return;
  BuildCaseTablesOnce();
}

}  // namespace charset
}  // namespace wintext

#endif  // WINTEXT_SRC_CHARSET_CASE_TABLES_H
