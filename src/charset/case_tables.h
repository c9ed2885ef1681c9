// SPDX-License-Identifier: MIT
// The two code-page case tables and their one-time build. Internal to the library; the test build
// makes them visible to white-box tests.
#ifndef WINTEXT_SRC_CHARSET_CASE_TABLES_H
#define WINTEXT_SRC_CHARSET_CASE_TABLES_H

#include <stdint.h>

#include <atomic>

#include "platform/checked_reads.h"
#include "platform/code_page_services.h"

namespace wintext::charset {

// Entry b: the byte of the uppercase form of the character that byte b stands for, in the OEM
// and in the ANSI code page. All 0 until built; entry 0 stays 0.
extern unsigned char OemUpperTable[256];
extern unsigned char AnsiUpperTable[256];
// The same for the lowercase form in the ANSI code page (the strings' ToLower), built with the
// others from the system's lowercasing (CharLowerBuffA on Windows) in the same way.
extern unsigned char AnsiLowerTable[256];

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

// Whether each table suits ASCII folding (SuitsAsciiFolding), set by the build before it sets
// CaseTablesBuilt: the comparison ignoring case then takes the kernel set's folding loop
// (kernels/kernels.h), and the table loop otherwise.
extern bool OemFolds;
extern bool AnsiFolds;

// On a double-byte code page: the double-byte characters whose uppercase form (the system's) is
// another double-byte character, sorted by pair (lead byte << 8 | trail byte). Empty on other
// code pages. A code page with more than kMaxPairUppers of them keeps the first ones.
//
// Beside the list, what the uppercasing and the comparison read a character at a time, made by
// IndexPairUppers: for each lead byte, the row of the uppercase forms of all its pairs (1 to
// kPairRows), 0 where none of its pairs changes, kPairSearch where the rows ran out and the list
// is searched; and two facts about the code page's table.
struct PairUpper {
  uint16_t pair;
  uint16_t upper;
};
constexpr unsigned kMaxPairUppers = 1024;
constexpr unsigned kPairRows = 16;
constexpr unsigned char kPairSearch = 0xFF;
struct PairUppers {
  unsigned count;
  PairUpper entries[kMaxPairUppers];
  unsigned char rowOf[256];
  uint16_t rows[kPairRows][256];  // by trail byte: the pair's uppercase form, or the pair
  // Every byte below 80 is a character of its own and the two cases of each ASCII letter have
  // the same entry: runs of ASCII may be skipped where two texts agree up to case.
  bool asciiAlone;
  // And the entries below 80 are ASCII's uppercase forms (a to z become A to Z, nothing else
  // changes): runs of ASCII may be uppercased a word at a time.
  bool plainAsciiUpper;
};
extern PairUppers OemPairUppers;
extern PairUppers AnsiPairUppers;
// The double-byte characters whose lowercase form is another one, as above.
extern PairUppers AnsiPairLowers;

// The build of both tables and both pair lists where either code page is not single-byte: each
// single-byte character's entry from the services called on that character alone (the OEM
// one's through the ANSI code page and back, as on single-byte code pages); lead bytes, and
// under UTF-8 every byte from 80 up, map to themselves; entry 0 is 0. Where the OEM code page is
// the ANSI one, the OEM table and pairs are the ANSI ones.
void FillMultiByteCaseTables(const platform::CodePageShape& ansi,
                             const platform::CodePageShape& oem) noexcept;

// Fills the rows and the facts of pairs from its list, the shape and the table.
void IndexPairUppers(const unsigned char (&table)[256], const platform::CodePageShape& shape,
                     PairUppers& pairs) noexcept;

// The uppercasing and the comparison ignoring case on a code page that is not single-byte, a
// character at a time: a double-byte character (a lead byte and a byte other than 0 after it)
// through pairs, never its trail byte through the table; a well-formed UTF-8 sequence through
// the Unicode case table (charset/unicode_case.h) when it is one; every other byte, a lead byte
// just before the terminator included, through the table. The comparison gives the difference of
// the first uppercased bytes (read as unsigned) that differ, 0 where the uppercased texts are
// equal; neither reads past a terminator.
void UpperMultiByte(const unsigned char (&table)[256], const platform::CodePageShape& shape,
                    const PairUppers& pairs, const char* source, char* destination) noexcept;
// The same with the lowercase table and pairs, and the lowercase UTF-8 forms.
void LowerMultiByte(const unsigned char (&table)[256], const platform::CodePageShape& shape,
                    const PairUppers& pairs, const char* source, char* destination) noexcept;
int CompareMultiByte(const unsigned char (&table)[256], const platform::CodePageShape& shape,
                     const PairUppers& pairs, const unsigned char* first,
                     const unsigned char* second) noexcept;

// The shapes of the ANSI and the OEM code page, read by the build of the case tables (under the
// same once-guard); each builds the tables if they are not built yet.
const platform::CodePageShape& AnsiShape() noexcept;
const platform::CodePageShape& OemShape() noexcept;

// ANSI text from source to destination (which may be source itself) in lowercase, as ANSIUpper
// makes it uppercase: a byte at a time through the lowercase table on a single-byte code page,
// a character at a time on the others. Builds the tables first.
void AnsiLower(const char* source, char* destination) noexcept;

// Builds the tables unless they are built; after the build this costs one acquire load.
inline void BuildCaseTables() noexcept {
  if (CaseTablesBuilt.load(std::memory_order_acquire) != 0) return;
  BuildCaseTablesOnce();
}

}  // namespace wintext::charset

#endif  // WINTEXT_SRC_CHARSET_CASE_TABLES_H
