// SPDX-License-Identifier: MIT
// Stand-ins for the Windows code-page services, for platforms without them: Windows-1252 is the
// ANSI code page and code page 437 the OEM code page, or UTF-8 is both where the build says so
// (WINTEXT_STANDIN_CODE_PAGE=65001). The tables come from
// tools/gen_codepage_tables.py.
#if !defined(_WIN32)

#include <stdint.h>

#include "charset/multibyte_unit.h"
#include "platform/code_page_services.h"

namespace wintext::platform {

namespace {

#include "platform/standin_tables.inc"

const unsigned char kSubstitute = '?';

void MapInPlace(char* buffer, unsigned long count, const unsigned char (&table)[256]) noexcept {
  auto* bytes = reinterpret_cast<unsigned char*>(buffer);
  for (unsigned long i = 0; i < count; ++i) bytes[i] = table[bytes[i]];
}

// The entry of a sorted table of n entries whose field is key; null where there is none.
template <class Entry, class Key>
const Entry* FindSorted(const Entry* entries, size_t n, Key Entry::*field, unsigned key) noexcept {
  size_t low = 0;
  size_t high = n;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (entries[middle].*field < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < n && entries[low].*field == key ? &entries[low] : nullptr;
}

// The 1252 byte of a UTF-16 unit; "?" where 1252 has none.
unsigned char AnsiByteOf(uint16_t unit) noexcept {
  if (unit <= 0xFF) return kUnicodeToAnsiLow[unit];
  const UnitToByte* found =
      FindSorted(kUnicodeToAnsiHigh, sizeof kUnicodeToAnsiHigh / sizeof kUnicodeToAnsiHigh[0],
                 &UnitToByte::unit, unit);
  return found != nullptr ? found->byte : kSubstitute;
}

// Whether the build made UTF-8 the stand-ins' ANSI and OEM code page (CMake option
// WINTEXT_STANDIN_CODE_PAGE=65001) in place of Windows-1252 and 437.
#if defined(WINTEXT_STANDIN_CODE_PAGE) && WINTEXT_STANDIN_CODE_PAGE == 65001
constexpr bool kStandinUtf8 = true;
#else
constexpr bool kStandinUtf8 = false;
#endif

// The stand-ins' multi-byte shape: the one the test build chose, else 65001 where the build made
// UTF-8 the code page; 0 for 1252 and 437.
unsigned StandinShape() noexcept {
#if defined(WINTEXT_TEST_HOOKS) || defined(WINTEXT_SHAPE_HOOK)
  if (const unsigned chosen = ChosenCodePageShape()) return chosen;
#endif
  // uncovered: compile-time — kStandinUtf8, fixed by the build (the dev-utf8 preset sets it)
  return kStandinUtf8 ? 65001 : 0;
}

// Whether the shape is a multi-byte one, under which the OEM code page is the ANSI one.
bool MultiByteChosen() noexcept { return StandinShape() != 0; }

// The chosen double-byte code page's lead bytes (ChosenLeadRanges), or null under any other shape.
const unsigned char* DoubleByteLeads() noexcept {
#if defined(WINTEXT_TEST_HOOKS) || defined(WINTEXT_SHAPE_HOOK)
  return ChosenLeadRanges(StandinShape());
#else
  return nullptr;
#endif
}

// Whether byte c begins a double-byte character under those lead bytes.
bool IsLead(const unsigned char* leads, unsigned c) noexcept {
  return (c >= leads[0] && c <= leads[1]) || (leads[2] != 0 && c >= leads[2] && c <= leads[3]);
}

// Whether byte t may end a double-byte character of the code page: 40-7E and 80-FC in 932,
// 40-7E and 80-FE in 936, 41-5A, 61-7A and 81-FE in 949, 40-7E and A1-FE in 950.
bool IsTrail(unsigned codePage, unsigned t) noexcept {
  switch (codePage) {
    case 932:
      return t >= 0x40 && t <= 0xFC && t != 0x7F;
    case 936:
      return t >= 0x40 && t <= 0xFE && t != 0x7F;
    case 949:
      return (t >= 0x41 && t <= 0x5A) || (t >= 0x61 && t <= 0x7A) || (t >= 0x81 && t <= 0xFE);
    default:
      return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE);
  }
}

// The sorted pairs of a code page whose uppercase (lowercase) form is another pair.
struct PairCases {
  const PairToPair* entries;
  size_t count;
};
template <size_t N>
constexpr PairCases CasesOf(const PairToPair (&table)[N]) noexcept {
  return {table, N};
}
PairCases DoubleByteCases(unsigned codePage, bool lower) noexcept {
  switch (codePage) {
    case 932:
      return lower ? CasesOf(kLower932) : CasesOf(kUpper932);
    case 936:
      return lower ? CasesOf(kLower936) : CasesOf(kUpper936);
    case 949:
      return lower ? CasesOf(kLower949) : CasesOf(kUpper949);
    default:
      return lower ? CasesOf(kLower950) : CasesOf(kUpper950);
  }
}

// The form of a double-byte character among the cases: the entry's where it has one, itself
// otherwise.
unsigned CaseOfPair(const PairCases& cases, unsigned pair) noexcept {
  const PairToPair* found = FindSorted(cases.entries, cases.count, &PairToPair::pair, pair);
  return found != nullptr ? found->upper : pair;
}

// Under a chosen multi-byte shape the OEM code page is the ANSI one, and the uppercasing goes a
// character at a time: ASCII letters; in a double-byte code page a lead byte and the byte after
// it (within count) as one character, uppercased by the code page's pairs (kUpper932 and the
// like); in UTF-8 a well-formed sequence, uppercased where its uppercase form is as long.
// Everything else stays as it is (Windows turns a malformed UTF-8 byte into EF BF BD, which an
// in-place call of the same length cannot hold). The lowercasing (kLower) goes the same way.
template <bool kLower = false>
void MultiByteUpperInPlace(char* buffer, unsigned long count) noexcept {
  auto* bytes = reinterpret_cast<unsigned char*>(buffer);
  const unsigned shape = StandinShape();
  const bool utf8 = shape == 65001;
  const unsigned char* const leads = DoubleByteLeads();
  const PairCases cases = DoubleByteCases(shape, kLower);
  // uncovered: compile-time — kLower, fixed in each instantiation
  const unsigned char first = kLower ? 'A' : 'a';
  for (unsigned long i = 0; i < count; ++i) {
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      if (c >= first && c <= first + 25) bytes[i] = static_cast<unsigned char>(c ^ 0x20);
    } else if (utf8) {
      const internal::Utf8Step s = internal::DecodeWellFormed<false>(bytes + i, count - i);
      if (s.length != 0) {
        if (kLower) {  // uncovered: compile-time — kLower, fixed in each instantiation
          charset::LowerUtf8InPlace(bytes + i, s.value);
        } else {
          charset::UpperUtf8InPlace(bytes + i, s.value);
        }
        i += s.length - 1;
      }
      // uncovered: defensive — a chosen shape that is not UTF-8 is a double-byte one, with leads
    } else if (leads != nullptr && IsLead(leads, c) && i + 1 < count) {
      const unsigned pair = static_cast<unsigned>(c) << 8 | bytes[i + 1];
      const unsigned upper = CaseOfPair(cases, pair);
      bytes[i] = static_cast<unsigned char>(upper >> 8);
      bytes[i + 1] = static_cast<unsigned char>(upper & 0xFF);
      ++i;
    }
  }
}

}  // namespace

void OemToAnsiInPlace(char* buffer, unsigned long count) noexcept {
  if (MultiByteChosen()) return;
  MapInPlace(buffer, count, kOemToAnsi);
}

void AnsiUpperInPlace(char* buffer, unsigned long count) noexcept {
  if (MultiByteChosen()) {
    MultiByteUpperInPlace(buffer, count);
    return;
  }
  MapInPlace(buffer, count, kAnsiUpper);
}

void AnsiLowerInPlace(char* buffer, unsigned long count) noexcept {
  if (MultiByteChosen()) {
    MultiByteUpperInPlace<true>(buffer, count);
    return;
  }
  MapInPlace(buffer, count, kAnsiLower);
}

void AnsiToOemInPlace(char* buffer, unsigned long count) noexcept {
  if (MultiByteChosen()) return;
  MapInPlace(buffer, count, kAnsiToOem);
}

int AnsiToUtf16(const char* source, int sourceCount, unsigned short* destination,
                int destinationCount) noexcept {
  // uncovered: defensive — Convert calls with the terminator counted and a capacity of 1 or more
  if (sourceCount <= 0 || destinationCount <= 0) return 0;
  // uncovered: compile-time — kStandinUtf8, fixed by the build (the dev-utf8 preset sets it)
  if (kStandinUtf8 && StandinShape() == 65001)
    return Utf8ToUtf16Replacing(source, sourceCount, destination, destinationCount);
#if defined(WINTEXT_TEST_HOOKS) || defined(WINTEXT_SHAPE_HOOK)
  // The test build's double-byte modes have no conversion tables: a double-byte character
  // becomes one unit numbered by its two bytes, enough to tell characters apart.
  if (const unsigned char* leads = DoubleByteLeads()) {
    const auto* in = reinterpret_cast<const unsigned char*>(source);
    int units = 0;
    for (int i = 0; i < sourceCount; ++i, ++units) {
      if (units == destinationCount) return 0;
      const unsigned c = in[i];
      if (IsLead(leads, c) && i + 1 < sourceCount) {
        destination[units] = static_cast<unsigned short>(c << 8 | in[i + 1]);
        ++i;
      } else {
        destination[units] = static_cast<unsigned short>(c);
      }
    }
    return units;
  }
#endif
  // Every 1252 byte is one UTF-16 unit.
  const int fits = sourceCount < destinationCount ? sourceCount : destinationCount;
  const auto* bytes = reinterpret_cast<const unsigned char*>(source);
  for (int i = 0; i < fits; ++i) destination[i] = kAnsiToUnicode[bytes[i]];
  return fits == sourceCount ? sourceCount : 0;
}

int Utf16ToAnsiTelling(const unsigned short* source, int sourceCount, char* destination,
                       int destinationCount, bool& lost) noexcept {
  // uncovered: defensive — Convert calls with the terminator counted and a capacity of 1 or more
  if (sourceCount <= 0 || destinationCount <= 0) return 0;
  // uncovered: compile-time — kStandinUtf8, fixed by the build (the dev-utf8 preset sets it)
  if (kStandinUtf8 && StandinShape() == 65001)
    return Utf16ToUtf8Replacing(source, sourceCount, destination, destinationCount, lost);
  // Every unit is one 1252 byte: no character beyond U+FFFF has one, so each half of a
  // surrogate pair, like an unpaired half, becomes a "?" of its own (as the Windows service
  // does).
  const int fits = sourceCount < destinationCount ? sourceCount : destinationCount;
  for (int i = 0; i < fits; ++i) {
    const unsigned char byte = AnsiByteOf(source[i]);
    if (byte == kSubstitute && source[i] != kSubstitute) lost = true;
    destination[i] = static_cast<char>(byte);
  }
  return fits == sourceCount ? sourceCount : 0;
}

int Utf16ToAnsi(const unsigned short* source, int sourceCount, char* destination,
                int destinationCount) noexcept {
  bool lost = false;
  return Utf16ToAnsiTelling(source, sourceCount, destination, destinationCount, lost);
}

bool IsOneAnsiCharacter(const char* bytes, int count) noexcept {
  // Under a multi-byte shape, as the Windows service: a byte that begins a longer character is
  // none alone.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  if (StandinShape() == 65001) {
    if (count < 1) return false;
    const internal::Utf8Step s = internal::DecodeWellFormed(p, static_cast<size_t>(count));
    return s.valid && s.length == static_cast<unsigned>(count);
  }
  if (const unsigned char* leads = DoubleByteLeads()) {
    if (count == 1) return !IsLead(leads, p[0]);
    return count == 2 && IsLead(leads, p[0]) && IsTrail(StandinShape(), p[1]);
  }
  return count == 1;
}

void QueryCodePageShapes(CodePageShape& ansi, CodePageShape& oem) noexcept {
  if (ChosenCodePageShapes(ansi, oem)) return;
  // uncovered: compile-time — kStandinUtf8, fixed by the build (the dev-utf8 preset sets it)
  if (kStandinUtf8) {
    MakeCodePageShape(ansi, 65001, CodePageForm::kUtf8, nullptr, 0);
    oem = ansi;
    return;
  }
  MakeCodePageShape(ansi, 1252, CodePageForm::kSingleByte, nullptr, 0);
  MakeCodePageShape(oem, 437, CodePageForm::kSingleByte, nullptr, 0);
}

}  // namespace wintext::platform

#endif  // !_WIN32
