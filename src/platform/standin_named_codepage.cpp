// SPDX-License-Identifier: MIT
// Code pages by number for platforms without the Windows services: the Windows single-byte and
// double-byte code pages from the C library's iconv, read once into tables, and UTF-8 by the
// library's own rules. Each table is built on the first conversion in its code page, from iconv's
// conversion of every byte and of every lead byte with every trail byte; where iconv and
// Windows read a byte differently, the committed mends (standin_named_mends.inc, from
// tools/gen_named_codepage_mends.py) give the Windows reading. Converting back goes through the
// same table, so that a character converts only to bytes that convert back to it: what Windows
// does without "best fit" bytes.
#if !defined(_WIN32)

#include <errno.h>
#include <iconv.h>
#include <stddef.h>
#include <stdint.h>

#include <array>
#include <utility>

#include "charset/multibyte_unit.h"
#include "platform/code_page_services.h"
#include "platform/once.h"

namespace wintext::platform {

namespace {

#include "platform/standin_named_mends.inc"

const unsigned char kDefaultByte = '?';

enum class Form : unsigned char { kSingleByte, kDoubleByte };

struct Unit2Bytes {
  uint16_t unit;
  uint16_t bytes;  // a single byte, or lead << 8 | trail
};

// One code page's tables, all zero until its first use.
struct Tables {
  OnceGuard once;
  bool available;           // iconv has the code page
  uint16_t single[256];     // the unit of each byte alone; 0: none (and for byte 0)
  unsigned char lead[256];  // 1 where the byte begins a pair
  uint16_t defaultUnit;     // what an undefined byte or pair gives
  Unit2Bytes back[256];     // kSingleByte: the bytes of each unit, sorted by unit
  unsigned backCount;       //
};

struct DoubleTables {
  uint16_t pair[65536];  // lead << 8 | trail to its unit; 0: undefined
  uint16_t back[65536];  // a unit to its bytes (a byte or a pair); 0: none
};

struct CodePage {
  unsigned number;
  const char* iconvName;
  Form form;
  uint16_t defaultUnit;
};

// The code pages by number, and iconv's names for them (glibc's gconv modules).
const CodePage kCodePages[] = {
    {437, "IBM437", Form::kSingleByte, 0},     {850, "IBM850", Form::kSingleByte, 0},
    {852, "IBM852", Form::kSingleByte, 0},     {866, "IBM866", Form::kSingleByte, 0},
    {874, "CP874", Form::kSingleByte, 0},      {1250, "CP1250", Form::kSingleByte, 0},
    {1251, "CP1251", Form::kSingleByte, 0},    {1252, "CP1252", Form::kSingleByte, 0},
    {1253, "CP1253", Form::kSingleByte, 0},    {1254, "CP1254", Form::kSingleByte, 0},
    {1255, "CP1255", Form::kSingleByte, 0},    {1256, "CP1256", Form::kSingleByte, 0},
    {1257, "CP1257", Form::kSingleByte, 0},    {1258, "CP1258", Form::kSingleByte, 0},
    {932, "CP932", Form::kDoubleByte, 0x30FB}, {936, "CP936", Form::kDoubleByte, 0x003F},
    {949, "CP949", Form::kDoubleByte, 0x003F}, {950, "CP950", Form::kDoubleByte, 0x003F},
};
constexpr unsigned kCodePageCount = sizeof kCodePages / sizeof kCodePages[0];
constexpr unsigned kDoubleByteCount = 4;  // the last entries of kCodePages

Tables g_tables[kCodePageCount];
DoubleTables g_double[kDoubleByteCount];

// Whether iconv_open failed ((iconv_t)-1).
bool Failed(iconv_t cd) noexcept { return reinterpret_cast<intptr_t>(cd) == -1; }

// iconv's reading of count bytes as exactly one UTF-16 unit; 0 where it gives anything else.
uint16_t IconvUnit(iconv_t cd, const unsigned char* bytes, size_t count, int& error) noexcept {
  char in[2] = {static_cast<char>(bytes[0]), count > 1 ? static_cast<char>(bytes[1]) : '\0'};
  unsigned char out[8];
  char* from = in;
  size_t left = count;
  char* to = reinterpret_cast<char*>(out);
  size_t room = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  error = 0;
  if (iconv(cd, &from, &left, &to, &room) == static_cast<size_t>(-1)) {
    error = errno;
    return 0;
  }
  // Flush what a stateful reading (1255, 1258) still holds.
  // uncovered: another platform — an iconv that fails to flush a reading it took; glibc's does not
  if (iconv(cd, nullptr, nullptr, &to, &room) == static_cast<size_t>(-1)) return 0;
  // uncovered: another platform — an iconv that reads one byte or pair as other than one unit;
  // glibc's tables here give one
  if (sizeof out - room != 2) return 0;
  return static_cast<uint16_t>(out[0] | out[1] << 8);
}

// iconv's bytes for one unit, as a byte or lead << 8 | trail; 0 where it has none.
uint16_t IconvBytes(iconv_t cd, uint16_t unit) noexcept {
  char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  unsigned char out[8];
  char* from = in;
  size_t left = sizeof in;
  char* to = reinterpret_cast<char*>(out);
  size_t room = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // uncovered: another platform — an iconv that cannot write back a unit it read from a pair;
  // glibc's can
  if (iconv(cd, &from, &left, &to, &room) == static_cast<size_t>(-1)) return 0;
  // uncovered: another platform — an iconv that fails to flush a writing it took; glibc's does not
  if (iconv(cd, nullptr, nullptr, &to, &room) == static_cast<size_t>(-1)) return 0;
  const size_t written = sizeof out - room;
  // uncovered: another platform — an iconv that writes a pair's character back as one byte; glibc's
  // double-byte tables give two
  if (written == 1) return out[0];
  // uncovered: another platform — an iconv that writes one unit as more than two bytes; glibc's
  // does not
  if (written == 2) return static_cast<uint16_t>(out[0] << 8 | out[1]);
  return 0;
}

// The mend of a byte or pair in a code page, if there is one.
const NamedMend* FindMend(unsigned codePage, unsigned bytes) noexcept {
  for (const NamedMend& mend : kNamedMends) {
    if (mend.codePage == codePage && mend.bytes == bytes) return &mend;
  }
  return nullptr;
}

template <unsigned Index>
void Build() noexcept {
  static_assert(Index < kCodePageCount, "a code page of kCodePages");
  const CodePage& page = kCodePages[Index];
  Tables& t = g_tables[Index];
  iconv_t in = iconv_open("UTF-16LE", page.iconvName);
  // uncovered: another platform — a C library without this code page's iconv module (the emulated
  // cross builds, whose tests skip)
  if (Failed(in)) return;
  iconv_t out = iconv_open(page.iconvName, "UTF-16LE");
  // uncovered: another platform — a C library without this code page's iconv module (the emulated
  // cross builds, whose tests skip)
  if (Failed(out)) {
    iconv_close(in);
    return;
  }
  t.defaultUnit = page.defaultUnit;
  DoubleTables* d = nullptr;
  // uncovered: compile-time — the code page's index, fixed in each instantiation (the double-byte
  // ones come last)
  if constexpr (Index >= kCodePageCount - kDoubleByteCount) {
    d = &g_double[Index - (kCodePageCount - kDoubleByteCount)];
  }
  for (unsigned b = 1; b < 256; ++b) {
    const unsigned char byte[1] = {static_cast<unsigned char>(b)};
    int error;
    t.single[b] = IconvUnit(in, byte, 1, error);
    if (const NamedMend* mend = FindMend(page.number, b)) t.single[b] = mend->unit;
  }
  // The lead bytes are Windows' own: iconv knows none for the user-defined areas.
  for (const NamedLeads& leads : kNamedLeads) {
    if (leads.codePage != page.number) continue;
    for (unsigned b = leads.first; b <= leads.last; ++b) t.lead[b] = 1;
  }
  if (d != nullptr) {
    for (unsigned lead = 0x80; lead < 256; ++lead) {
      if (t.lead[lead] == 0) continue;
      for (unsigned trail = 1; trail < 256; ++trail) {
        const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                       static_cast<unsigned char>(trail)};
        int error;
        const unsigned index = lead << 8 | trail;
        d->pair[index] = IconvUnit(in, pair, 2, error);
      }
    }
    // Back: iconv's bytes for a unit where they read as that unit again, else the first bytes
    // that do.
    for (unsigned b = 1; b < 256; ++b) {
      // uncovered: another platform — a double-byte code page whose iconv gives a byte no unit, or
      // two bytes one unit; glibc's give neither
      if (t.lead[b] == 0 && t.single[b] != 0 && d->back[t.single[b]] == 0)
        d->back[t.single[b]] = static_cast<uint16_t>(b);
    }
    for (unsigned index = 0x8000; index < 65536; ++index) {
      const uint16_t unit = d->pair[index];
      if (unit == 0) continue;
      const uint16_t bytes = IconvBytes(out, unit);
      const bool readsBack =
          bytes >= 0x100  // uncovered: another platform — iconv writes one byte or none (not glibc)
              ? d->pair[bytes] == unit
              // uncovered: another platform — a pair's character written back as one byte or none
              : bytes != 0 && t.lead[bytes] == 0 && t.single[bytes] == unit;
      // uncovered: another platform — an iconv whose bytes for a pair's character read as another;
      // glibc's read back
      if (readsBack) {
        d->back[unit] = bytes;
        // uncovered: another platform — bytes that do not read back as the pair's character
      } else if (d->back[unit] == 0) {
        d->back[unit] = static_cast<uint16_t>(index);
      }
    }
  } else {
    // Sorted by unit; of two bytes with one unit, the first.
    for (unsigned b = 1; b < 256; ++b) {
      const uint16_t unit = t.single[b];
      // uncovered: another platform — a single-byte code page with a byte that neither iconv nor a
      // mend gives a unit; here every byte has one
      if (unit == 0) continue;
      unsigned at = t.backCount;
      bool seen = false;
      while (at > 0 && t.back[at - 1].unit >= unit) {
        // uncovered: another platform — two bytes of a single-byte code page with one unit; glibc's
        // tables and the mends have none
        if (t.back[at - 1].unit == unit) seen = true;
        --at;
      }
      // uncovered: another platform — two bytes of a single-byte code page with one unit, as seen
      // above
      if (seen) continue;
      for (unsigned i = t.backCount; i > at; --i) t.back[i] = t.back[i - 1];
      t.back[at] = Unit2Bytes{unit, static_cast<uint16_t>(b)};
      ++t.backCount;
    }
  }
  iconv_close(out);
  iconv_close(in);
  t.available = true;
}

template <unsigned... Index>
// uncovered function: compile-time — runs in the compiler to initialise kBuilders
constexpr auto MakeBuilders(std::integer_sequence<unsigned, Index...> /*indices*/) noexcept {
  return std::array<void (*)() noexcept, sizeof...(Index)>{&Build<Index>...};
}

// The tables of a code page by number; null where there are none.
const Tables* TablesOf(unsigned codePage, const DoubleTables** d) noexcept {
  static constexpr auto kBuilders =
      MakeBuilders(std::make_integer_sequence<unsigned, kCodePageCount>());
  for (unsigned i = 0; i < kCodePageCount; ++i) {
    if (kCodePages[i].number != codePage) continue;
    RunOnce(g_tables[i].once, kBuilders[i]);
    // uncovered: another platform — a C library without this code page's iconv module (the emulated
    // cross builds, whose tests skip)
    if (!g_tables[i].available) return nullptr;
    *d = i >= kCodePageCount - kDoubleByteCount ? &g_double[i - (kCodePageCount - kDoubleByteCount)]
                                                : nullptr;
    return &g_tables[i];
  }
  return nullptr;
}

uint16_t SingleBack(const Tables& t, uint16_t unit) noexcept {
  unsigned low = 0;
  unsigned high = t.backCount;
  while (low < high) {
    const unsigned middle = low + (high - low) / 2;
    if (t.back[middle].unit < unit) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < t.backCount && t.back[low].unit == unit ? t.back[low].bytes : 0;
}

int TableToUtf16(const Tables& t, const DoubleTables* d, const unsigned char* source, int count,
                 unsigned short* destination, int capacity) noexcept {
  int units = 0;
  for (int i = 0; i < count; ++i, ++units) {
    if (units == capacity) return 0;
    const unsigned c = source[i];
    uint16_t unit;
    if (c == 0) {
      unit = 0;
      // uncovered: defensive — the callers' counts take the terminator in, so a lead byte is never
      // the last byte
    } else if (d != nullptr && t.lead[c] != 0 && i + 1 < count && source[i + 1] != 0) {
      unit = d->pair[c << 8 | source[++i]];
    } else {
      unit = t.single[c];
    }
    // A lead byte and any byte after it but the terminator are one character; an undefined pair,
    // or a lead byte alone, reads as the default character, and an undefined byte as the unit of
    // its own value unless a mend says otherwise.
    destination[units] = unit != 0 || c == 0 ? unit
                         // uncovered: another platform — a byte outside a lead byte that reads as
                         // no unit; here each has one, iconv's or a mend's
                         : d != nullptr && t.lead[c] != 0 ? t.defaultUnit
                                                          : static_cast<uint16_t>(c);
  }
  return units;
}

int Utf16ToTable(const Tables& t, const DoubleTables* d, const unsigned short* source, int count,
                 unsigned char* destination, int capacity, bool& lost) noexcept {
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const uint16_t unit = source[i];
    uint16_t bytes = unit == 0 ? 0 : d != nullptr ? d->back[unit] : SingleBack(t, unit);
    // No character beyond U+FFFF has bytes here: each half of a pair becomes a default
    // character of its own, as Windows gives.
    if (bytes == 0 && unit != 0) {
      bytes = kDefaultByte;
      lost = true;
    }
    if (bytes >= 0x100) {
      if (capacity - written < 2) return 0;
      destination[written++] = static_cast<unsigned char>(bytes >> 8);
      destination[written++] = static_cast<unsigned char>(bytes & 0xFF);
    } else {
      if (written == capacity) return 0;
      destination[written++] = static_cast<unsigned char>(bytes);
    }
  }
  return written;
}

}  // namespace

int Utf8ToUtf16Replacing(const char* source, int sourceCount, unsigned short* destination,
                         int destinationCount) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(source);
  int units = 0;
  for (int i = 0; i < sourceCount;) {
    const internal::Utf8Step step =
        internal::DecodeWellFormed(p + i, static_cast<size_t>(sourceCount - i));
    uint32_t code = step.value;
    unsigned length = step.length;
    if (!step.valid) {
      // The longest start of a well-formed sequence, or one byte, becomes one U+FFFD; as Windows
      // reads it, so does the continuation byte that ends such a start outside the range its
      // first byte allows ("\xE0\x80" is one U+FFFD).
      code = 0xFFFD;
      const bool lead = p[i] - 0xC2u <= 0xF4u - 0xC2u;
      const int next = i + static_cast<int>(length);
      // uncovered: defensive — the callers count the terminator, which ends every start first
      if (lead && next < sourceCount && (p[next] & 0xC0u) == 0x80u) ++length;
    }
    const int needed = code >= 0x10000 ? 2 : 1;
    if (destinationCount - units < needed) return 0;
    if (code >= 0x10000) {
      destination[units++] = static_cast<unsigned short>(0xD7C0 + (code >> 10));
      destination[units++] = static_cast<unsigned short>(0xDC00 | (code & 0x3FF));
    } else {
      destination[units++] = static_cast<unsigned short>(code);
    }
    i += static_cast<int>(length);
  }
  return units;
}

int Utf16ToUtf8Replacing(const unsigned short* source, int sourceCount, char* destination,
                         int destinationCount, bool& lost) noexcept {
  auto* out = reinterpret_cast<unsigned char*>(destination);
  int written = 0;
  for (int i = 0; i < sourceCount; ++i) {
    uint32_t code = source[i];
    if (code >= 0xD800 && code <= 0xDFFF) {
      // uncovered: defensive — the callers' counts take the terminator in, so a unit follows every
      // high surrogate
      if (code <= 0xDBFF && i + 1 < sourceCount && source[i + 1] >= 0xDC00 &&
          source[i + 1] <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (source[++i] - 0xDC00u);
      } else {
        code = 0xFFFD;
        lost = true;
      }
    }
    const int length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (destinationCount - written < length) return 0;
    if (length == 1) {
      out[written] = static_cast<unsigned char>(code);
    } else {
      internal::PutUtf8(code, out + written);
    }
    written += length;
  }
  return written;
}

bool HasCodePage(unsigned codePage) noexcept {
  if (codePage == 0 || codePage == 65001) return true;
  const DoubleTables* d;
  return TablesOf(codePage == 1 ? 437 : codePage, &d) != nullptr;
}

int CodePageToUtf16(unsigned codePage, const char* source, int sourceCount,
                    unsigned short* destination, int destinationCount) noexcept {
  // uncovered: defensive — ConvertCodePage calls with the terminator counted and a capacity of 1 or
  // more
  if (sourceCount <= 0 || destinationCount <= 0) return 0;
  if (codePage == 0) return AnsiToUtf16(source, sourceCount, destination, destinationCount);
  if (codePage == 65001)
    return Utf8ToUtf16Replacing(source, sourceCount, destination, destinationCount);
  const DoubleTables* d;
  const Tables* t = TablesOf(codePage == 1 ? 437 : codePage, &d);
  if (t == nullptr) return 0;  // uncovered: defensive — ConvertCodePage asks HasCodePage first
  return TableToUtf16(*t, d, reinterpret_cast<const unsigned char*>(source), sourceCount,
                      destination, destinationCount);
}

int Utf16ToCodePage(unsigned codePage, const unsigned short* source, int sourceCount,
                    char* destination, int destinationCount, bool* usedDefault) noexcept {
  // uncovered: defensive — ConvertCodePage calls with the terminator counted and a capacity of 1 or
  // more
  if (sourceCount <= 0 || destinationCount <= 0) return 0;
  if (codePage == 0)
    return Utf16ToAnsiTelling(source, sourceCount, destination, destinationCount, *usedDefault);
  if (codePage == 65001)
    return Utf16ToUtf8Replacing(source, sourceCount, destination, destinationCount, *usedDefault);
  const DoubleTables* d;
  const Tables* t = TablesOf(codePage == 1 ? 437 : codePage, &d);
  if (t == nullptr) return 0;  // uncovered: defensive — ConvertCodePage asks HasCodePage first
  return Utf16ToTable(*t, d, source, sourceCount, reinterpret_cast<unsigned char*>(destination),
                      destinationCount, *usedDefault);
}

}  // namespace wintext::platform

#endif  // !_WIN32
