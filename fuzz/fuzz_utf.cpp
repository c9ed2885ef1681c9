// SPDX-License-Identifier: MIT
// UTF-8 to UTF-16 and UTF-16 to UTF-8 over random bytes and units, source counts (-1 or
// explicit), capacities and the mark flag. Sources and destinations are heap blocks of exactly
// the stated size, so that ASan sees any access beyond them. Every result is compared with the
// plain rendering in tests/oracle, destination bytes and result alike; well-formed input with
// room to spare is also compared with ICU's strict conversion. The input's first byte chooses the
// kernel set that the conversions use.
#include <string.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>
#include <wintext/charset.h>

#include <memory>
#include <vector>

#include "charset/kernels/kernels.h"
#include "fuzz_input.h"
#include "oracle/utf_reference.h"

namespace {

using wintext_fuzz::Input;

constexpr unsigned char kFiller = 0xA5;

// A capacity drawn from the input: 0, small, exact-looking or large, for a source of n units.
unsigned Capacity(unsigned pick, size_t n) {
  switch (pick % 4) {
    case 0:
      return pick / 4 % 6;  // 0 to 5: the mark and terminator edges
    case 1:
      return static_cast<unsigned>(n + pick / 4 % 8);
    case 2:
      return static_cast<unsigned>(3 * n + 5 + pick / 4 % 4);  // always room to spare
    default:
      return static_cast<unsigned>((n * (pick / 4)) / 63 + 1);
  }
}

template <class T>
std::unique_ptr<T[]> Filled(size_t count) {
  std::unique_ptr<T[]> block(new T[count]);
  memset(static_cast<void*>(block.get()), kFiller, count * sizeof(T));
  return block;
}

void Utf16ToUtf8(Input& in) {
  const uint8_t flags = in.Byte();
  const bool nullSource = (flags & 0x0F) == 0;
  const bool terminated = (flags & 0x10) != 0;  // count -1
  const int mark = (flags & 0x20) != 0 ? static_cast<int>(flags) : 0;
  const unsigned pick = in.Byte();
  std::vector<unsigned short> units;
  units.reserve(1);
  while (!in.Empty() && units.size() < 300) units.push_back(in.Unit<unsigned short>());
  const unsigned capacity = Capacity(pick, units.size());

  int count;
  std::unique_ptr<unsigned short[]> source;
  if (terminated) {
    size_t n = 0;
    while (n < units.size() && units[n] != 0) ++n;
    units.resize(n);
    source.reset(new unsigned short[n + 1]);
    memcpy(source.get(), units.data(), n * sizeof(unsigned short));
    source[n] = 0;
    count = -1;
  } else {
    source.reset(new unsigned short[units.size()]);
    if (!units.empty()) memcpy(source.get(), units.data(), units.size() * sizeof(unsigned short));
    count = static_cast<int>(units.size());
  }
  const unsigned short* src = nullSource ? nullptr : source.get();

  std::unique_ptr<char[]> got = Filled<char>(capacity);
  std::unique_ptr<char[]> want = Filled<char>(capacity + 1);
  const int gotResult = ConvertUtf16ToUtf8(src, count, got.get(), capacity, mark);
  const int wantResult =
      wintext_oracle::ReferenceUtf16ToUtf8(src, count, want.get(), capacity, mark);
  FUZZ_CHECK(gotResult == wantResult);
  FUZZ_CHECK(memcmp(got.get(), want.get(), capacity) == 0);
  if (capacity > 0) FUZZ_CHECK(memchr(got.get(), 0, capacity) != nullptr);

  if (src == nullptr) return;
  // ICU's strict conversion: it refuses unpaired surrogates, so a success means well-formed.
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  std::vector<char> icu(units.size() * 3 + 1);
  u_strToUTF8(icu.data(), static_cast<int32_t>(icu.size()), &needed,
              reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()),
              &status);
  if (U_FAILURE(status)) return;
  const size_t markBytes = mark != 0 ? 3 : 0;
  if (capacity < needed + markBytes + 1 || (mark != 0 && capacity < 5)) return;
  FUZZ_CHECK(gotResult == 1);
  if (mark != 0) FUZZ_CHECK(memcmp(got.get(), "\xEF\xBB\xBF", 3) == 0);
  FUZZ_CHECK(memcmp(got.get() + markBytes, icu.data(), static_cast<size_t>(needed)) == 0);
  FUZZ_CHECK(got[markBytes + static_cast<size_t>(needed)] == 0);
}

void Utf8ToUtf16(Input& in) {
  const uint8_t flags = in.Byte();
  const bool nullSource = (flags & 0x0F) == 0;
  const bool terminated = (flags & 0x10) != 0;
  const unsigned pick = in.Byte();
  std::vector<char> bytes;
  bytes.reserve(1);
  while (!in.Empty() && bytes.size() < 300) bytes.push_back(static_cast<char>(in.Byte()));
  const unsigned capacity = Capacity(pick, bytes.size());

  int length;
  std::unique_ptr<char[]> source;
  if (terminated) {
    size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0) ++n;
    bytes.resize(n);
    source.reset(new char[n + 1]);
    memcpy(source.get(), bytes.data(), n);
    source[n] = 0;
    length = -1;
  } else {
    source.reset(new char[bytes.size()]);
    if (!bytes.empty()) memcpy(source.get(), bytes.data(), bytes.size());
    length = static_cast<int>(bytes.size());
  }
  const char* src = nullSource ? nullptr : source.get();

  std::unique_ptr<unsigned short[]> got = Filled<unsigned short>(capacity);
  std::unique_ptr<unsigned short[]> want = Filled<unsigned short>(capacity + 1);
  const int gotResult = ConvertUtf8ToUtf16(src, length, got.get(), capacity);
  const int wantResult = wintext_oracle::ReferenceUtf8ToUtf16(src, length, want.get(), capacity);
  FUZZ_CHECK(gotResult == wantResult);
  FUZZ_CHECK(memcmp(got.get(), want.get(), capacity * sizeof(unsigned short)) == 0);

  if (src == nullptr) return;
  // A leading mark is skipped by the library; ICU would decode it.
  size_t skip = 0;
  if (bytes.size() >= 3 && memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) skip = 3;
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  std::vector<UChar> icu(bytes.size() + 1);
  u_strFromUTF8(icu.data(), static_cast<int32_t>(icu.size()), &needed, bytes.data() + skip,
                static_cast<int32_t>(bytes.size() - skip), &status);
  if (U_FAILURE(status)) return;  // ill-formed: only the plain rendering applies
  if (capacity < static_cast<unsigned>(needed) + 1) return;
  FUZZ_CHECK(gotResult == 1);
  FUZZ_CHECK(memcmp(got.get(), icu.data(), static_cast<size_t>(needed) * 2) == 0);
  FUZZ_CHECK(got[static_cast<size_t>(needed)] == 0);
}

// The single-value tests, over the first units and bytes of the input.
void SingleValues(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 1 < size && i < 16; i += 2) {
    const unsigned short unit = static_cast<unsigned short>(data[i] | (data[i + 1] << 8));
    FUZZ_CHECK(IsUtf16HighSurrogate(unit) == (wintext_oracle::IsHigh(unit) ? 1 : 0));
    FUZZ_CHECK(IsUtf16LowSurrogate(unit) == (wintext_oracle::IsLow(unit) ? 1 : 0));
  }
  // A text shorter than the mark is read no further than its terminator.
  for (size_t k = 1; k <= 3 && k <= size; ++k) {
    std::unique_ptr<char[]> block(new char[k]);
    memcpy(block.get(), data, k);
    if (k < 3) block[k - 1] = 0;
    const bool bom = k == 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0;
    FUZZ_CHECK(IsUtf8BOM(block.get()) == (bom ? 1 : 0));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SingleValues(data, size);
  Input in(data, size);
  // The first byte chooses the kernel set (any level, portable to the highest), so that each is
  // fuzzed; a set that this CPU cannot run gives way to the highest one that it can.
  const int level = in.Byte() % wintext::internal::kLevelCount;
  if (!wintext::internal::UseKernels(level)) {
    for (int lower = level - 1; lower >= 0; --lower)
      if (wintext::internal::UseKernels(lower)) break;
  }
  if (in.Byte() & 1)
    Utf16ToUtf8(in);
  else
    Utf8ToUtf16(in);
  return 0;
}
