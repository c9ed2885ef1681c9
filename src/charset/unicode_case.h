// SPDX-License-Identifier: MIT
// The Unicode simple case mappings of every code point (tools/gen_case_table.py), and the case
// copies of UTF-16 text made from them. What the table serves: the wide strings' ToUpper and
// ToLower, the paths' comparison ignoring case and hash (path/fold.h), and the UTF-8 code page's
// uppercasing and lowercasing (charset/multibyte_unit.h).
#ifndef WINTEXT_SRC_CHARSET_UNICODE_CASE_H
#define WINTEXT_SRC_CHARSET_UNICODE_CASE_H

#include <stddef.h>
#include <stdint.h>

namespace wintext::charset {

// For each direction: the row of the delta table for each page of 256 code points (cp >> 8, cp
// up to 10FFFF), and the rows, whose entries move a code point's low 16 bits (no simple mapping
// leaves its plane).
extern const unsigned char kUpperPage[0x1100];
extern const unsigned short kUpperDelta[][256];
extern const unsigned char kLowerPage[0x1100];
extern const unsigned short kLowerDelta[][256];

// The Unicode version that the table was made from.
const char* UnicodeCaseVersion() noexcept;

// A code point's simple case form in the direction of the tables page and delta (kUpperPage and
// kUpperDelta, or kLowerPage and kLowerDelta): itself where it has none, or is no code point
// (above 10FFFF).
inline uint32_t SimpleCase(const unsigned char (&page)[0x1100], const unsigned short (*delta)[256],
                           uint32_t cp) noexcept {
  // uncovered: defensive — the callers pass code points of a surrogate pair or a well-formed UTF-8
  // sequence
  if (cp > 0x10FFFF) return cp;
  return (cp & ~0xFFFFu) | ((cp + delta[page[cp >> 8]][cp & 0xFF]) & 0xFFFFu);
}

// A code point's simple uppercase and lowercase forms.
inline uint32_t SimpleUpper(uint32_t cp) noexcept {
  return SimpleCase(kUpperPage, kUpperDelta, cp);
}
inline uint32_t SimpleLower(uint32_t cp) noexcept {
  return SimpleCase(kLowerPage, kLowerDelta, cp);
}

// A UTF-16 unit's simple uppercase form, the unit taken alone (a unit of a surrogate pair stays
// itself).
inline unsigned short UpperUnitAlone(unsigned short unit) noexcept {
  return static_cast<unsigned short>(unit + kUpperDelta[kUpperPage[unit >> 8]][unit & 0xFF]);
}

// count units of UTF-16 text from source to destination (which may be source itself, and
// otherwise does not overlap it), each character in its simple uppercase or lowercase form: a
// surrogate pair as one character, an unpaired surrogate as it is. The count never changes.
void UpperUtf16(const unsigned short* source, size_t count, unsigned short* destination) noexcept;
void LowerUtf16(const unsigned short* source, size_t count, unsigned short* destination) noexcept;

}  // namespace wintext::charset

#endif  // WINTEXT_SRC_CHARSET_UNICODE_CASE_H
