// SPDX-License-Identifier: MIT
// Case tables, uppercasing and comparison ignoring case on double-byte and UTF-8 code pages.
#include <stdint.h>
#include <string.h>

#include "charset/case_tables.h"
#include "charset/kernels/kernels.h"
#include "charset/multibyte_unit.h"
#include "platform/code_page_services.h"

namespace wintext::charset {

using platform::CodePageForm;
using platform::CodePageShape;

PairUppers OemPairUppers;
PairUppers AnsiPairUppers;
PairUppers AnsiPairLowers;

namespace {

// Whether byte b begins a character of more than one byte (or may: under UTF-8, every byte from
// 80 up is a lead or a trail byte).
bool BeginsMultiByte(const CodePageShape& shape, unsigned b) noexcept {
  if (shape.form == CodePageForm::kUtf8) return b >= 0x80;
  // uncovered: another platform — OEM and ANSI code pages of different shapes, one multi-byte
  // (Windows); the stand-ins give both one shape
  return shape.form == CodePageForm::kDoubleByte && shape.lead[b] != 0;
}

// The service that maps ANSI text in place to one case: uppercase or lowercase.
using CaseService = void (*)(char*, unsigned long) noexcept;

// The ANSI form of byte b taken alone in the service's case, where that is one single-byte
// character; b otherwise.
unsigned char AnsiCaseOfByte(CaseService service, const CodePageShape& ansi,
                             unsigned char b) noexcept {
  char c = static_cast<char>(b);
  service(&c, 1);
  const auto upper = static_cast<unsigned char>(c);
  // uncovered: another platform — a service that turns a byte alone into 0 or a lead byte; the
  // stand-ins' 932 and UTF-8 change single bytes within ASCII only
  return upper == 0 || BeginsMultiByte(ansi, upper) ? b : upper;
}

// The OEM uppercase form of byte b taken alone: to the ANSI code page, uppercased there and back,
// each step on that one byte; b where a step leaves no single-byte character.
unsigned char OemUpperOfByte(const CodePageShape& ansi, const CodePageShape& oem,
                             unsigned char b) noexcept {
  char c = static_cast<char>(b);
  platform::OemToAnsiInPlace(&c, 1);
  // uncovered: another platform — OEM and ANSI code pages of different shapes, one multi-byte
  // (Windows); the stand-ins give both one shape
  if (c == 0 || BeginsMultiByte(ansi, static_cast<unsigned char>(c))) return b;
  platform::AnsiUpperInPlace(&c, 1);
  // uncovered: another platform — OEM and ANSI code pages of different shapes, one multi-byte
  // (Windows); the stand-ins give both one shape
  if (c == 0 || BeginsMultiByte(ansi, static_cast<unsigned char>(c))) return b;
  platform::AnsiToOemInPlace(&c, 1);
  const auto upper = static_cast<unsigned char>(c);
  // uncovered: another platform — OEM and ANSI code pages of different shapes, one multi-byte
  // (Windows); the stand-ins give both one shape
  return upper == 0 || BeginsMultiByte(oem, upper) ? b : upper;
}

// The trail bytes asked about: 40-FE but 7F. (Every double-byte ANSI code page of Windows takes
// its trail bytes from these; a byte below 40 after a lead byte is a character of its own.)
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
constexpr unsigned kTrailCount = kLastTrail - kFirstTrail;  // 7F left out

// Whether the two pairs are different characters: each one UTF-16 unit, and not the same one
// (a code page may have two pairs for one character, and the services turn the second into the
// first).
bool DifferentCharacters(const char* pair, const char* other) noexcept {
  unsigned short a[2];
  unsigned short b[2];
  // uncovered: another platform — a service whose answer for a pair alone is an undefined or the
  // same character; the stand-in's 932 turns defined letters into defined letters
  return platform::AnsiToUtf16(pair, 2, a, 2) == 1 && platform::AnsiToUtf16(other, 2, b, 2) == 1 &&
         // uncovered: another platform — a service whose answer for a pair alone is an undefined or
         // the same character; the stand-in's 932 turns defined letters into defined letters
         a[0] != b[0];
}

// The pairs that uppercase (with the lowercasing service: lowercase) to another pair. One service
// call per lead byte maps all its pairs, each followed by a 0 byte, and then "zZ": where the row
// ends in "ZZ" (lowercase: "zz") in its place, a
// pair whose result stands between two 0 bytes and equals the pair is left (a service that
// could not hold its whole result leaves the end of the row as it was, "zZ" included); any
// other is asked about alone, and taken when the answer is another double-byte character and
// both are different characters that the code page defines (an undefined pair comes back as the
// default character).
void FillPairCases(CaseService service, const CodePageShape& shape, PairUppers& out) noexcept {
  out.count = 0;
  unsigned char row[kTrailCount * 3 + 2];
  for (unsigned lead = 1; lead < 256; ++lead) {
    if (shape.lead[lead] == 0) continue;
    size_t n = 0;
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      if (trail == 0x7F) continue;
      row[3 * n] = static_cast<unsigned char>(lead);
      row[3 * n + 1] = static_cast<unsigned char>(trail);
      row[3 * n + 2] = 0;
      ++n;
    }
    row[3 * n] = 'z';
    row[3 * n + 1] = 'Z';
    service(reinterpret_cast<char*>(row), static_cast<unsigned long>(3 * n + 2));
    // "zZ" comes back as "ZZ" (uppercase) or "zz" (lowercase) when the service reached it.
    const bool whole = row[3 * n] == row[3 * n + 1];
    size_t i = 0;
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      if (trail == 0x7F) continue;
      const unsigned char* result = row + 3 * i;
      // uncovered: another platform — a service that leaves part of the row as it was or changes
      // its 0 bytes; the stand-in uppercases the whole row, each pair in its place
      const bool framed = whole && result[2] == 0 && (i == 0 || result[-1] == 0);
      ++i;
      // uncovered: another platform — a pair left unframed by such a service (as above)
      if (framed && result[0] == lead && result[1] == trail) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char upper[2] = {pair[0], pair[1]};
      service(upper, 2);
      const auto upperLead = static_cast<unsigned char>(upper[0]);
      const auto upperTrail = static_cast<unsigned char>(upper[1]);
      // uncovered: another platform — a service whose answer for a pair alone is not another
      // double-byte character; the stand-in's 932 turns letters into letters, whatever their
      // neighbours
      if ((upper[0] == pair[0] && upper[1] == pair[1]) || shape.lead[upperLead] == 0 ||
          // uncovered: another platform — an answer ending in 0 from such a service (as above)
          upperTrail == 0)
        continue;
      // uncovered: another platform — a service whose answer for a pair alone is not one defined
      // character; the stand-in's 932 turns defined letters into defined letters
      if (!platform::IsOneAnsiCharacter(pair, 2) || !platform::IsOneAnsiCharacter(upper, 2) ||
          // uncovered: another platform — two pairs for one character from such a service (as
          // above)
          !DifferentCharacters(pair, upper))
        continue;
      // uncovered: defensive — more changing pairs than the table holds; the double-byte code pages
      // have far fewer
      if (out.count == kMaxPairUppers) return;
      out.entries[out.count++] = {static_cast<uint16_t>(lead << 8 | trail),
                                  static_cast<uint16_t>(upperLead << 8 | upperTrail)};
    }
  }
}

// The uppercase form of the pair lead << 8 | trail: its row's entry, or the list's where the
// rows ran out.
inline unsigned PairUpperOf(const PairUppers& pairs, unsigned lead, unsigned trail) noexcept {
  const unsigned row = pairs.rowOf[lead];
  if (row == 0) return lead << 8 | trail;
  // uncovered: defensive — more than kPairRows lead bytes with pairs that change; the double-byte
  // code pages have a few
  if (row != kPairSearch) return pairs.rows[row - 1][trail];
  const unsigned pair = lead << 8 | trail;
  unsigned low = 0;
  unsigned high = pairs.count;
  while (low < high) {  // uncovered: defensive — the search where the rows ran out (as above)
    const unsigned middle = low + (high - low) / 2;
    // uncovered: defensive — the search where the rows ran out (as above)
    if (pairs.entries[middle].pair < pair) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // uncovered: defensive — the search where the rows ran out (as above)
  return low < pairs.count && pairs.entries[low].pair == pair ? pairs.entries[low].upper : pair;
}

// The uppercase forms of the code points 80-7FF (each a two-byte sequence, as the point's own),
// and one bit for each 64 code points below kCasedLimit of which some has an uppercase form of
// its length (the rest of the lookups only where the bit is set). Made from the case table
// (unicode_case.h) by the build of the tables where a code page is UTF-8.
constexpr uint32_t kCasedLimit = 0x20000;
uint16_t g_twoByteUpper[0x800];
uint64_t g_casedBlocks[kCasedLimit >> 6 >> 6];

void FillUnicodeUpperCache() noexcept {
  for (uint32_t code = 0; code < 0x800; ++code)
    g_twoByteUpper[code] = static_cast<uint16_t>(code < 0x80 ? code : RoundTripCase<false>(code));
  memset(g_casedBlocks, 0, sizeof g_casedBlocks);
  for (uint32_t block = 0; block < (kCasedLimit >> 6); ++block) {
    for (uint32_t code = block << 6; code < (block + 1) << 6; ++code) {
      if (code >= 0x80 && RoundTripCase<false>(code) != code) {
        g_casedBlocks[block >> 6] |= uint64_t{1} << (block & 63);
        break;
      }
    }
  }
}

inline uint32_t CachedRoundTripUpper(uint32_t code) noexcept {
  if (code < kCasedLimit && (g_casedBlocks[code >> 12] >> ((code >> 6) & 63) & 1) == 0) return code;
  return RoundTripCase<false>(code);
}

// The UTF-8 sequence at p (its first byte from 80 up) uppercased into out, as CaseCharacter: its
// length, or 0 where no well-formed sequence begins there.
inline unsigned UpperUtf8Unit(const unsigned char* p, unsigned char* out) noexcept {
  const unsigned c = p[0];
  const unsigned trail = p[1];
  if (c - 0xC2u <= 0xDFu - 0xC2u && (trail & 0xC0u) == 0x80u) {
    const unsigned upper = g_twoByteUpper[(c & 0x1Fu) << 6 | (trail & 0x3Fu)];
    out[0] = static_cast<unsigned char>(0xC0u | upper >> 6);
    out[1] = static_cast<unsigned char>(0x80u | (upper & 0x3Fu));
    return 2;
  }
  const internal::Utf8Step s = internal::DecodeWellFormed<false>(p, 4);
  if (s.length == 0) return 0;
  // The uppercase form has the sequence's length.
  internal::PutUtf8(CachedRoundTripUpper(s.value), out);
  return s.length;
}

// The same with the lowercase form, as CaseCharacter takes it with kLower.
inline unsigned LowerUtf8Unit(const unsigned char* p, unsigned char* out) noexcept {
  const internal::Utf8Step s = internal::DecodeWellFormed<false>(p, 4);
  if (s.length == 0) return 0;
  internal::PutUtf8(RoundTripCase<true>(s.value), out);
  return s.length;
}

// The character at p (not at the terminator) in its case form into out: its length, 1 to 4. The
// whole character is read before out is written, so out may be p. Uppercase, or with kLower
// lowercase: then the table and pairs are the lowercase ones and a UTF-8 sequence takes its
// lowercase form.
template <CodePageForm kForm, bool kLower = false>
inline unsigned CaseCharacter(const unsigned char (&table)[256], const CodePageShape& shape,
                              const PairUppers& pairs, const unsigned char* p,
                              unsigned char* out) noexcept {
  const unsigned char c = p[0];
  // uncovered: compile-time — kForm, fixed in each instantiation
  if constexpr (kForm == CodePageForm::kDoubleByte) {
    const unsigned char trail = p[1];
    if (shape.lead[c] != 0 && trail != 0) {
      const unsigned upper = PairUpperOf(pairs, c, trail);
      out[0] = static_cast<unsigned char>(upper >> 8);
      out[1] = static_cast<unsigned char>(upper & 0xFF);
      return 2;
    }
  } else if (c >= 0x80) {
    // uncovered: compile-time — kLower, fixed in each instantiation
    const unsigned length = kLower ? LowerUtf8Unit(p, out) : UpperUtf8Unit(p, out);
    if (length != 0) return length;
  }
  out[0] = table[c];
  return 1;
}

// The character at p uppercased into out as CaseCharacter does, or at the terminator the one byte
// 0.
template <CodePageForm kForm>
inline unsigned UpperCharacterOrEnd(const unsigned char (&table)[256], const CodePageShape& shape,
                                    const PairUppers& pairs, const unsigned char* p,
                                    unsigned char* out) noexcept {
  if (*p == 0) {
    out[0] = 0;
    return 1;
  }
  return CaseCharacter<kForm>(table, shape, pairs, p, out);
}

// The uppercased bytes of a text, one at a time; after its terminator, 0 for ever. It may start
// with some bytes of a character already uppercased (pending) before the text at text.
template <CodePageForm kForm>
class UpperReader {
 public:
  UpperReader(const unsigned char (&table)[256], const CodePageShape& shape,
              const PairUppers& pairs, const unsigned char* text, const unsigned char* pending,
              unsigned pendingCount) noexcept
      : table_(table), shape_(shape), pairs_(pairs), at_(text), count_(pendingCount) {
    for (unsigned i = 0; i < pendingCount; ++i) bytes_[i] = pending[i];
  }

  unsigned char Next() noexcept {
    if (next_ == count_) {
      next_ = 0;
      count_ = UpperCharacterOrEnd<kForm>(table_, shape_, pairs_, at_, bytes_);
      if (*at_ != 0) at_ += count_;
    }
    return bytes_[next_++];
  }

 private:
  const unsigned char (&table_)[256];
  const CodePageShape& shape_;
  const PairUppers& pairs_;
  const unsigned char* at_;
  unsigned char bytes_[4] = {};
  unsigned count_;
  unsigned next_ = 0;
};

// The length of the character at a (from 80 up) where b holds the same one: a double-byte
// character or a well-formed UTF-8 sequence with the same bytes, or the same byte where it is a
// character alone. 0 otherwise (the characters may still be equal once uppercased).
template <CodePageForm kForm>
inline unsigned SameCharacter(const CodePageShape& shape, const unsigned char* a,
                              const unsigned char* b) noexcept {
  if (a[0] != b[0]) return 0;
  // uncovered: compile-time — kForm, fixed in each instantiation
  if constexpr (kForm == CodePageForm::kDoubleByte) {
    if (shape.lead[a[0]] == 0) return 1;
    return a[1] != 0 && a[1] == b[1] ? 2 : 0;
  } else {
    const unsigned length = internal::DecodeWellFormed<false>(a, 4).length;
    for (unsigned i = 1; i < length; ++i) {
      if (a[i] != b[i]) return 0;
    }
    return length;
  }
}

// The comparison of the uppercased bytes of two readers, to the first that differ or to the end.
template <CodePageForm kForm>
int CompareReaders(UpperReader<kForm>& a, UpperReader<kForm>& b) noexcept {
  for (;;) {
    const unsigned char x = a.Next();
    const unsigned char y = b.Next();
    if (x != y) return static_cast<int>(x) - static_cast<int>(y);
    // uncovered: another platform — readers that end together; with ASCII alone (every code page
    // here) two characters of different lengths leave the texts different
    if (x == 0) return 0;
  }
}

#if WINTEXT_BLOCK_READS
// Eight bytes, each from 01 to 7F, with a to z made A to Z: the bytes from 61 up and those from
// 7B up are told by the top bit of each byte plus 1F and plus 05 (no byte carries into the next).
constexpr uint64_t kEachByte = 0x0101010101010101u;
constexpr uint64_t kTopBits = 0x8080808080808080u;
inline bool AllAsciiNotZero(uint64_t word) noexcept {
  return ((word | (word - kEachByte)) & kTopBits) == 0;
}
inline uint64_t UpperAscii(uint64_t word) noexcept {
  const uint64_t fromA = word + 0x1F * kEachByte;
  const uint64_t pastZ = word + 0x05 * kEachByte;
  return word ^ ((fromA & ~pastZ & kTopBits) >> 2);
}
#endif

// The ANSI table and pairs of one case, as FillMultiByteCaseTables says.
void FillAnsiCase(CaseService service, const CodePageShape& ansi, unsigned char (&table)[256],
                  PairUppers& pairs) noexcept {
  for (unsigned b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
  // uncovered: another platform — OEM and ANSI code pages of different shapes, one multi-byte
  // (Windows); the stand-ins give both one shape
  if (ansi.form == CodePageForm::kSingleByte) {
    service(reinterpret_cast<char*>(table), 256);
  } else {
    for (unsigned b = 1; b < 256; ++b) {
      if (!BeginsMultiByte(ansi, b))
        table[b] = AnsiCaseOfByte(service, ansi, static_cast<unsigned char>(b));
    }
  }
  table[0] = 0;
  pairs.count = 0;
  if (ansi.form == CodePageForm::kDoubleByte) FillPairCases(service, ansi, pairs);
}

template <CodePageForm kForm, bool kLower>
void MapMultiByte(const unsigned char (&table)[256], const CodePageShape& shape,
                  const PairUppers& pairs, const char* source, char* destination) noexcept;

}  // namespace

void FillMultiByteCaseTables(const CodePageShape& ansi, const CodePageShape& oem) noexcept {
  // uncovered: another platform — OEM and ANSI code pages of different shapes, one multi-byte
  // (Windows); the stand-ins give both one shape
  if (ansi.form == CodePageForm::kUtf8 || oem.form == CodePageForm::kUtf8) FillUnicodeUpperCache();
  FillAnsiCase(platform::AnsiUpperInPlace, ansi, AnsiUpperTable, AnsiPairUppers);
  FillAnsiCase(platform::AnsiLowerInPlace, ansi, AnsiLowerTable, AnsiPairLowers);
  IndexPairUppers(AnsiLowerTable, ansi, AnsiPairLowers);

  // uncovered: another platform — OEM and ANSI code pages of different shapes, one multi-byte
  // (Windows); the stand-ins give both one shape
  if (oem.codePage == ansi.codePage) {
    memcpy(OemUpperTable, AnsiUpperTable, sizeof OemUpperTable);
    IndexPairUppers(AnsiUpperTable, ansi, AnsiPairUppers);
    memcpy(&OemPairUppers, &AnsiPairUppers, sizeof OemPairUppers);
    return;
  }
  // A double-byte OEM code page other than the ANSI one keeps its double-byte characters as
  // they are: the ANSI code page may have no bytes for them.
  OemPairUppers.count = 0;
  OemUpperTable[0] = 0;
  // uncovered: another platform — OEM and ANSI code pages of different shapes, one multi-byte
  // (Windows); the stand-ins give both one shape
  for (unsigned b = 1; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    // uncovered: another platform — OEM and ANSI code pages of different shapes, one multi-byte
    // (Windows); the stand-ins give both one shape
    OemUpperTable[b] = BeginsMultiByte(oem, b) ? byte : OemUpperOfByte(ansi, oem, byte);
  }
  IndexPairUppers(AnsiUpperTable, ansi, AnsiPairUppers);
  IndexPairUppers(OemUpperTable, oem, OemPairUppers);
}

void IndexPairUppers(const unsigned char (&table)[256], const CodePageShape& shape,
                     PairUppers& pairs) noexcept {
  memset(pairs.rowOf, 0, sizeof pairs.rowOf);
  unsigned rows = 0;
  for (unsigned i = 0; i < pairs.count; ++i) {
    const unsigned lead = pairs.entries[i].pair >> 8;
    if (pairs.rowOf[lead] != 0) continue;
    // uncovered: defensive — more than kPairRows lead bytes with pairs that change; the double-byte
    // code pages have a few
    if (rows == kPairRows) {
      pairs.rowOf[lead] = kPairSearch;
      continue;
    }
    uint16_t* row = pairs.rows[rows++];
    pairs.rowOf[lead] = static_cast<unsigned char>(rows);
    for (unsigned trail = 0; trail < 256; ++trail)
      row[trail] = static_cast<uint16_t>(lead << 8 | trail);
  }
  for (unsigned i = 0; i < pairs.count; ++i) {
    const unsigned pair = pairs.entries[i].pair;
    const unsigned row = pairs.rowOf[pair >> 8];
    // uncovered: defensive — more than kPairRows lead bytes with pairs that change (as above)
    if (row != kPairSearch) pairs.rows[row - 1][pair & 0xFF] = pairs.entries[i].upper;
  }
  bool alone = table[0] == 0;
  bool plain = alone;
  for (unsigned c = 1; c < 0x80; ++c) {
    // uncovered: defensive — a lead byte below 80; no double-byte code page has one
    const bool single = shape.form != CodePageForm::kDoubleByte || shape.lead[c] == 0;
    const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    // uncovered: another platform — a code page whose ASCII is not alone (a lead byte, a 0, letters
    // whose cases part); the stand-ins' is
    if (!single || table[c] == 0 || (letter && table[c] != table[c ^ 0x20])) alone = false;
    const unsigned ascii = c >= 'a' && c <= 'z' ? c - 0x20 : c;
    if (table[c] != ascii) plain = false;
  }
  pairs.asciiAlone = alone;
  // uncovered: another platform — a code page whose ASCII is alone but not uppercased as ASCII; the
  // stand-ins' is
  pairs.plainAsciiUpper = alone && plain;
}

namespace {

template <CodePageForm kForm, bool kLower>
void MapMultiByte(const unsigned char (&table)[256], const CodePageShape& shape,
                  const PairUppers& pairs, const char* source, char* destination) noexcept {
  const auto* from = reinterpret_cast<const unsigned char*>(source);
  auto* to = reinterpret_cast<unsigned char*>(destination);
  // A character is read whole before its uppercase form is written, which has its length: in
  // place works as into another array.
  for (;;) {
#if WINTEXT_BLOCK_READS
    // Eight bytes of ASCII a step, while they are all in the page of the first (the last word
    // before the terminator may reach past it).
    // uncovered: compile-time — kLower, fixed in each instantiation (and every code page here
    // uppercases ASCII as ASCII)
    if (!kLower && pairs.plainAsciiUpper) {
      while ((reinterpret_cast<uintptr_t>(from) & 4095u) <= 4096u - 8u) {
        uint64_t word;
        memcpy(&word, from, sizeof word);
        if (!AllAsciiNotZero(word)) break;
        word = UpperAscii(word);
        memcpy(to, &word, sizeof word);
        from += 8;
        to += 8;
      }
    }
#endif
    const unsigned char c = *from;
    if (c == 0) break;
    // uncovered: another platform — a code page whose ASCII is not alone; the stand-ins' is
    if (c < 0x80 && pairs.asciiAlone) {
      *to++ = table[c];
      ++from;
      continue;
    }
    const unsigned length = CaseCharacter<kForm, kLower>(table, shape, pairs, from, to);
    from += length;
    to += length;
  }
  *to = 0;
}

// The double-byte or the UTF-8 form of the loop; every other form goes the UTF-8 way, as the
// character functions take it.
template <bool kLower>
void MapByForm(const unsigned char (&table)[256], const CodePageShape& shape,
               const PairUppers& pairs, const char* source, char* destination) noexcept {
  if (shape.form == CodePageForm::kDoubleByte) {
    MapMultiByte<CodePageForm::kDoubleByte, kLower>(table, shape, pairs, source, destination);
  } else {
    MapMultiByte<CodePageForm::kUtf8, kLower>(table, shape, pairs, source, destination);
  }
}

// The difference of the first bytes that differ of two two-byte uppercase forms (not equal),
// each lead byte << 8 | trail byte.
inline int PairDifference(unsigned upperA, unsigned upperB) noexcept {
  const unsigned leadA = upperA >> 8;
  const unsigned leadB = upperB >> 8;
  if (leadA != leadB) return static_cast<int>(leadA) - static_cast<int>(leadB);
  return static_cast<int>(upperA & 0xFF) - static_cast<int>(upperB & 0xFF);
}

template <CodePageForm kForm>
int CompareCharacters(const unsigned char (&table)[256], const CodePageShape& shape,
                      const PairUppers& pairs, const unsigned char* a,
                      const unsigned char* b) noexcept {
  // uncovered: another platform — a code page whose ASCII is not alone; the stand-ins' is
  if (pairs.asciiAlone) {
    const auto foldedAsciiPrefix = internal::SelectKernels().foldedAsciiPrefix;
    // Both texts are at a character's first byte. Where they agree as ASCII up to case, or hold
    // the same character, their uppercased bytes are equal: runs of ASCII go to the kernel
    // after kRun agreeing bytes, the rest a character at a time. (The caller that expects a run
    // of ASCII at the start sends it to the kernel first.)
    constexpr unsigned kRun = 16;
    for (;;) {
      for (unsigned agreed = 0; agreed < kRun;) {
        const unsigned char x = *a;
        const unsigned char y = *b;
        if (x < 0x80 && y < 0x80) {
          ++a;
          ++b;
          if (internal::AgreeAsAscii(x, y)) {
            ++agreed;
            continue;
          }
          const int d = static_cast<int>(table[x]) - static_cast<int>(table[y]);
          if (d != 0) return d;
          // uncovered: another platform — two ASCII bytes, no case pair, with one uppercase form;
          // no code page here has them
          if (table[x] == 0) return 0;
          continue;
        }
        agreed = 0;
        // uncovered: compile-time — kForm, fixed in each instantiation
        if constexpr (kForm == CodePageForm::kUtf8) {
          // Two two-byte UTF-8 sequences: the same one, or their uppercase forms (two bytes
          // each, in the order of their code points) compared at once.
          // (A trail byte is read only after a first byte that is not the terminator.)
          const bool leads = x - 0xC2u <= 0xDFu - 0xC2u && y - 0xC2u <= 0xDFu - 0xC2u;
          const unsigned trailA = leads ? a[1] : 0;
          const unsigned trailB = leads ? b[1] : 0;
          if (leads && (trailA & 0xC0u) == 0x80u && (trailB & 0xC0u) == 0x80u) {
            if (x != y || trailA != trailB) {
              const unsigned upperA = g_twoByteUpper[(x & 0x1Fu) << 6 | (trailA & 0x3Fu)];
              const unsigned upperB = g_twoByteUpper[(y & 0x1Fu) << 6 | (trailB & 0x3Fu)];
              if (upperA != upperB)
                return PairDifference((0xC0u | upperA >> 6) << 8 | 0x80u | (upperA & 0x3Fu),
                                      (0xC0u | upperB >> 6) << 8 | 0x80u | (upperB & 0x3Fu));
            }
            a += 2;
            b += 2;
            continue;
          }
        }
        const unsigned same = SameCharacter<kForm>(shape, a, b);
        if (same != 0) {
          a += same;
          b += same;
          continue;
        }
        unsigned char upperA[4];
        unsigned char upperB[4];
        const unsigned lengthA = UpperCharacterOrEnd<kForm>(table, shape, pairs, a, upperA);
        const unsigned lengthB = UpperCharacterOrEnd<kForm>(table, shape, pairs, b, upperB);
        const unsigned common = lengthA < lengthB ? lengthA : lengthB;
        for (unsigned i = 0; i < common; ++i) {
          if (upperA[i] != upperB[i])
            return static_cast<int>(upperA[i]) - static_cast<int>(upperB[i]);
        }
        // uncovered: defensive — both texts at their end, which the ASCII step above takes
        if (upperA[0] == 0) return 0;
        a += lengthA;
        b += lengthB;
        if (lengthA == lengthB) continue;
        // The characters part: the rest of the longer one is still to be compared.
        UpperReader<kForm> restA(table, shape, pairs, a, upperA + common, lengthA - common);
        UpperReader<kForm> restB(table, shape, pairs, b, upperB + common, lengthB - common);
        return CompareReaders(restA, restB);
      }
      const size_t run = foldedAsciiPrefix(a, b);
      a += run;
      b += run;
    }
  }
  UpperReader<kForm> readerA(table, shape, pairs, a, nullptr, 0);
  UpperReader<kForm> readerB(table, shape, pairs, b, nullptr, 0);
  return CompareReaders(readerA, readerB);
}

}  // namespace

void UpperMultiByte(const unsigned char (&table)[256], const CodePageShape& shape,
                    const PairUppers& pairs, const char* source, char* destination) noexcept {
  MapByForm<false>(table, shape, pairs, source, destination);
}

void LowerMultiByte(const unsigned char (&table)[256], const CodePageShape& shape,
                    const PairUppers& pairs, const char* source, char* destination) noexcept {
  MapByForm<true>(table, shape, pairs, source, destination);
}

int CompareMultiByte(const unsigned char (&table)[256], const CodePageShape& shape,
                     const PairUppers& pairs, const unsigned char* first,
                     const unsigned char* second) noexcept {
  if (shape.form == CodePageForm::kDoubleByte)
    return CompareCharacters<CodePageForm::kDoubleByte>(table, shape, pairs, first, second);
  return CompareCharacters<CodePageForm::kUtf8>(table, shape, pairs, first, second);
}

}  // namespace wintext::charset
