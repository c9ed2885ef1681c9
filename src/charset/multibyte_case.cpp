// SPDX-License-Identifier: MIT
// Case tables, uppercasing and comparison ignoring case on double-byte and UTF-8 code pages.
#include <string.h>

#include "charset/case_tables.h"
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
  return upper == 0 || BeginsMultiByte(ansi, upper) ? b : upper;
}

// The OEM uppercase form of byte b taken alone: to the ANSI code page, uppercased there and back,
// each step on that one byte; b where a step leaves no single-byte character.
unsigned char OemUpperOfByte(const CodePageShape& ansi, const CodePageShape& oem,
                             unsigned char b) noexcept {
  char c = static_cast<char>(b);
  platform::OemToAnsiInPlace(&c, 1);
  if (c == 0 || BeginsMultiByte(ansi, static_cast<unsigned char>(c))) return b;
  platform::AnsiUpperInPlace(&c, 1);
  if (c == 0 || BeginsMultiByte(ansi, static_cast<unsigned char>(c))) return b;
  platform::AnsiToOemInPlace(&c, 1);
  const auto upper = static_cast<unsigned char>(c);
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
  return platform::AnsiToUtf16(pair, 2, a, 2) == 1 && platform::AnsiToUtf16(other, 2, b, 2) == 1 &&
         a[0] != b[0];
}

// The pairs that uppercase to another pair. One service call per lead byte uppercases all its
// pairs, each followed by a 0 byte, and then "zZ": where the row ends in "ZZ" in its place, a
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
      const bool framed = whole && result[2] == 0 && (i == 0 || result[-1] == 0);
      ++i;
      if (framed && result[0] == lead && result[1] == trail) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char upper[2] = {pair[0], pair[1]};
      service(upper, 2);
      const auto upperLead = static_cast<unsigned char>(upper[0]);
      const auto upperTrail = static_cast<unsigned char>(upper[1]);
      if ((upper[0] == pair[0] && upper[1] == pair[1]) || shape.lead[upperLead] == 0 ||
          upperTrail == 0)
        continue;
      if (!platform::IsOneAnsiCharacter(pair, 2) || !platform::IsOneAnsiCharacter(upper, 2) ||
          !DifferentCharacters(pair, upper))
        continue;
      if (out.count == kMaxPairUppers) return;
      out.entries[out.count++] = {static_cast<uint16_t>(lead << 8 | trail),
                                  static_cast<uint16_t>(upperLead << 8 | upperTrail)};
    }
  }
}

unsigned PairUpperOf(const PairUppers& pairs, unsigned pair) noexcept {
  unsigned low = 0;
  unsigned high = pairs.count;
  while (low < high) {
    const unsigned middle = low + (high - low) / 2;
    if (pairs.entries[middle].pair < pair) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < pairs.count && pairs.entries[low].pair == pair ? pairs.entries[low].upper : pair;
}

// The character at p (not at the terminator) in the table's case into out: its length, 1 to 4.
// A UTF-8 sequence takes the Unicode form of that case (lower: the lowercase one).
template <bool kLower = false>
unsigned UpperUnit(const unsigned char (&table)[256], const CodePageShape& shape,
                   const PairUppers& pairs, const unsigned char* p, unsigned char* out) noexcept {
  const unsigned char c = p[0];
  if (shape.form == CodePageForm::kDoubleByte) {
    if (shape.lead[c] != 0 && p[1] != 0) {
      const unsigned upper = PairUpperOf(pairs, static_cast<unsigned>(c) << 8 | p[1]);
      out[0] = static_cast<unsigned char>(upper >> 8);
      out[1] = static_cast<unsigned char>(upper & 0xFF);
      return 2;
    }
  } else if (c >= 0x80) {
    uint32_t code;
    const unsigned length = DecodeUtf8(p, 4, code);
    if (length != 0) {
      memcpy(out, p, length);
      if (kLower) {
        LowerUtf8InPlace(out, code);
      } else {
        UpperUtf8InPlace(out, code);
      }
      return length;
    }
  }
  out[0] = table[c];
  return 1;
}

// The uppercased bytes of a text, one at a time; after its terminator, 0 for ever.
class UpperReader {
 public:
  UpperReader(const unsigned char (&table)[256], const CodePageShape& shape,
              const PairUppers& pairs, const unsigned char* text) noexcept
      : table_(table), shape_(shape), pairs_(pairs), at_(text) {}

  unsigned char Next() noexcept {
    if (next_ == count_) {
      next_ = 0;
      if (*at_ == 0) {
        count_ = 1;
        bytes_[0] = 0;
      } else {
        count_ = UpperUnit(table_, shape_, pairs_, at_, bytes_);
        at_ += count_;
      }
    }
    return bytes_[next_++];
  }

 private:
  const unsigned char (&table_)[256];
  const CodePageShape& shape_;
  const PairUppers& pairs_;
  const unsigned char* at_;
  unsigned char bytes_[4] = {};
  unsigned count_ = 0;
  unsigned next_ = 0;
};

// The ANSI table and pairs of one case, as FillMultiByteCaseTables says.
void FillAnsiCase(CaseService service, const CodePageShape& ansi, unsigned char (&table)[256],
                  PairUppers& pairs) noexcept {
  for (unsigned b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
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

}  // namespace

void FillMultiByteCaseTables(const CodePageShape& ansi, const CodePageShape& oem) noexcept {
  FillAnsiCase(platform::AnsiUpperInPlace, ansi, AnsiUpperTable, AnsiPairUppers);
  FillAnsiCase(platform::AnsiLowerInPlace, ansi, AnsiLowerTable, AnsiPairLowers);

  if (oem.codePage == ansi.codePage) {
    memcpy(OemUpperTable, AnsiUpperTable, sizeof OemUpperTable);
    memcpy(&OemPairUppers, &AnsiPairUppers, sizeof OemPairUppers);
    return;
  }
  // A double-byte OEM code page other than the ANSI one keeps its double-byte characters as
  // they are: the ANSI code page may have no bytes for them.
  OemPairUppers.count = 0;
  OemUpperTable[0] = 0;
  for (unsigned b = 1; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    OemUpperTable[b] = BeginsMultiByte(oem, b) ? byte : OemUpperOfByte(ansi, oem, byte);
  }
}

namespace {

template <bool kLower>
void MapMultiByte(const unsigned char (&table)[256], const CodePageShape& shape,
                  const PairUppers& pairs, const char* source, char* destination) noexcept {
  const auto* from = reinterpret_cast<const unsigned char*>(source);
  auto* to = reinterpret_cast<unsigned char*>(destination);
  // A character is read whole before its uppercase form is written, which has its length: in
  // place works as into another array.
  while (*from != 0) {
    unsigned char upper[4];
    const unsigned length = UpperUnit<kLower>(table, shape, pairs, from, upper);
    memcpy(to, upper, length);
    from += length;
    to += length;
  }
  *to = 0;
}

}  // namespace

void UpperMultiByte(const unsigned char (&table)[256], const CodePageShape& shape,
                    const PairUppers& pairs, const char* source, char* destination) noexcept {
  MapMultiByte<false>(table, shape, pairs, source, destination);
}

void LowerMultiByte(const unsigned char (&table)[256], const CodePageShape& shape,
                    const PairUppers& pairs, const char* source, char* destination) noexcept {
  MapMultiByte<true>(table, shape, pairs, source, destination);
}

int CompareMultiByte(const unsigned char (&table)[256], const CodePageShape& shape,
                     const PairUppers& pairs, const unsigned char* first,
                     const unsigned char* second) noexcept {
  UpperReader a(table, shape, pairs, first);
  UpperReader b(table, shape, pairs, second);
  for (;;) {
    const unsigned char x = a.Next();
    const unsigned char y = b.Next();
    if (x != y) return static_cast<int>(x) - static_cast<int>(y);
    if (x == 0) return 0;
  }
}

}  // namespace wintext::charset
