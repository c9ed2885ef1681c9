// SPDX-License-Identifier: MIT
// The length and validation functions over random bytes and units, source counts (-1 or
// explicit) and the mark flag. Sources are heap blocks of exactly their size, so that ASan sees
// any read beyond them. Each length is compared with what the plain rendering in tests/oracle
// writes given unlimited room, and the library's conversion into a destination of that length
// (plus the terminator, and one unit more where a UTF-8 source ends in an incomplete sequence)
// must hold the same whole text. Each validation is compared with ICU's strict decoding.
#include <string.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unicode/utypes.h>
#include <wintext/charset.h>

#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "oracle/utf_reference.h"

namespace {

using wintext_fuzz::Input;

// A source block of exactly the units a count asks for: with -1 the units up to the first 0
// and the terminator; otherwise all of them.
template <class T>
std::unique_ptr<T[]> Block(std::vector<T>& units, bool terminated) {
  if (terminated) {
    size_t n = 0;
    while (n < units.size() && units[n] != 0) ++n;
    units.resize(n);
    units.push_back(0);
  }
  std::unique_ptr<T[]> block(new T[units.size() + (units.empty() ? 1 : 0)]);
  if (!units.empty()) memcpy(block.get(), units.data(), units.size() * sizeof(T));
  if (terminated) units.pop_back();
  return block;
}

void Utf8(Input& in) {
  const uint8_t flags = in.Byte();
  const bool nullSource = (flags & 0x0F) == 0, terminated = (flags & 0x10) != 0;
  std::vector<char> bytes;
  while (!in.Empty() && bytes.size() < 400) bytes.push_back(static_cast<char>(in.Byte()));
  std::unique_ptr<char[]> block = Block(bytes, terminated);
  const char* source = nullSource ? nullptr : block.get();
  const int length = terminated ? -1 : static_cast<int>(bytes.size());

  const size_t got = Utf16LengthFromUtf8(source, length);
  const size_t want = wintext_oracle::ReferenceUtf16Length(source, length, bytes.size());
  FUZZ_CHECK(got == want);
  std::vector<unsigned short> whole(got + 2), exact(got + 1);
  FUZZ_CHECK(ConvertUtf8ToUtf16(source, length, whole.data(), static_cast<unsigned>(got + 2)) == 1);
  ConvertUtf8ToUtf16(source, length, exact.data(), static_cast<unsigned>(got + 1));
  FUZZ_CHECK(memcmp(whole.data(), exact.data(), (got + 1) * sizeof(unsigned short)) == 0);

  const int invalid = FindInvalidUtf8(source, length);
  if (source == nullptr) {
    FUZZ_CHECK(invalid == (length == 0 ? -1 : 0));
    return;
  }
  const uint8_t* s = reinterpret_cast<const uint8_t*>(source);
  const int32_t n = static_cast<int32_t>(bytes.size());
  int icu = -1;
  for (int32_t i = 0; i < n && icu < 0;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) icu = start;
  }
  FUZZ_CHECK(invalid == icu);
}

void Utf16(Input& in) {
  const uint8_t flags = in.Byte();
  const bool nullSource = (flags & 0x0F) == 0, terminated = (flags & 0x10) != 0;
  const int mark = (flags & 0x20) != 0 ? 1 : 0;
  std::vector<unsigned short> units;
  while (!in.Empty() && units.size() < 300) units.push_back(in.Unit<unsigned short>());
  std::unique_ptr<unsigned short[]> block = Block(units, terminated);
  const unsigned short* source = nullSource ? nullptr : block.get();
  const int count = terminated ? -1 : static_cast<int>(units.size());

  const size_t got = Utf8LengthFromUtf16(source, count, mark);
  const size_t want = wintext_oracle::ReferenceUtf8Length(source, count, mark, units.size());
  FUZZ_CHECK(got == want);
  // The mark needs a destination of 5 bytes or more.
  const size_t capacity = got < 4 && mark != 0 ? 5 : got + 1;
  std::vector<char> whole(capacity);
  FUZZ_CHECK(
      ConvertUtf16ToUtf8(source, count, whole.data(), static_cast<unsigned>(capacity), mark) == 1);
  FUZZ_CHECK(whole[got] == 0);

  const int invalid = FindInvalidUtf16(source, count);
  if (source == nullptr) {
    FUZZ_CHECK(invalid == (count == 0 ? -1 : 0));
    return;
  }
  const std::vector<UChar> s(units.begin(), units.end());
  const int32_t n = static_cast<int32_t>(s.size());
  int icu = -1;
  for (int32_t i = 0; i < n && icu < 0;) {
    const int32_t start = i;
    UChar32 c;
    U16_NEXT(s.data(), i, n, c);
    if (U_IS_SURROGATE(c)) icu = start;
  }
  FUZZ_CHECK(invalid == icu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.Byte() & 1)
    Utf16(in);
  else
    Utf8(in);
  return 0;
}
