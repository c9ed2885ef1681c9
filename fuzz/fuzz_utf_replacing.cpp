// SPDX-License-Identifier: MIT
// ToUtf16Replacing and ToUtf8Replacing over random bytes and units, against ICU's conversions
// with U+FFFD as the substitute (maximal subparts, a leading mark kept), whole and validated in
// chunks of a size drawn from the input. Every result must also be well-formed, and well-formed
// input must convert as the plain conversion converts it. The input's first byte chooses the
// kernel set, the second the direction (odd: UTF-16 to UTF-8), the third the chunk size.
#include <unicode/ustring.h>
#include <unicode/utypes.h>
#include <wintext/convert.h>

#include <string>
#include <vector>

#include "charset/kernels/kernels.h"
#include "charset/utf_core.h"
#include "fuzz_input.h"

namespace {

using wintext_fuzz::Input;

std::u16string IcuFromUtf8(const std::string& bytes) {
  std::u16string out(bytes.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(&out[0]), static_cast<int32_t>(out.size()), &length,
                       bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &error);
  FUZZ_CHECK(U_SUCCESS(error));
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string IcuToUtf8(const std::u16string& units) {
  std::string out(3 * units.size() + 1, '\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strToUTF8WithSub(&out[0], static_cast<int32_t>(out.size()), &length,
                     reinterpret_cast<const UChar*>(units.data()),
                     static_cast<int32_t>(units.size()), 0xFFFD, nullptr, &error);
  FUZZ_CHECK(U_SUCCESS(error));
  out.resize(static_cast<size_t>(length));
  return out;
}

void FromUtf8(Input& in, size_t limit) {
  size_t size = 0;
  const uint8_t* rest = in.Rest(&size);
  const std::string bytes(reinterpret_cast<const char*>(rest), size);
  // The header's copy of the strict decoder reads every sequence as the library's own does.
  for (size_t at = 0; at < size; ++at) {
    const wintext::internal::Utf8Step want =
        wintext::internal::DecodeWellFormed(rest + at, size - at);
    const wintext::detail::Utf8Step step =
        wintext::detail::DecodeUtf8Step(bytes.data() + at, size - at);
    FUZZ_CHECK(step.length == want.length && step.valid == want.valid);
    FUZZ_CHECK(!want.valid || step.value == want.value);
  }
  const std::u16string got = wintext::ToUtf16Replacing(bytes);
  FUZZ_CHECK(got == IcuFromUtf8(bytes));
  FUZZ_CHECK(wintext::detail::ToUtf16ReplacingInChunks<char16_t>(bytes.data(), bytes.size(),
                                                                 limit) == got);
  FUZZ_CHECK(wintext::FindInvalidUtf16(got.data(), static_cast<int>(got.size())) == -1);
  // Well-formed text converts as the plain conversion does, which skips only a leading mark.
  if (wintext::FindInvalidUtf8(bytes.data(), static_cast<int>(bytes.size())) == -1) {
    const bool mark = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    FUZZ_CHECK((mark ? u"\uFEFF" : u"") + wintext::ToUtf16(bytes) == got);
    FUZZ_CHECK(wintext::ToUtf8Replacing(got) == bytes);
  }
}

void FromUtf16(Input& in, size_t limit) {
  std::u16string units;
  while (!in.Empty()) units.push_back(static_cast<char16_t>(in.Unit<unsigned short>()));
  const std::string got = wintext::ToUtf8Replacing(units);
  FUZZ_CHECK(got == IcuToUtf8(units));
  FUZZ_CHECK(wintext::detail::ToUtf8ReplacingInChunks(wintext::detail::Units16(units.data()),
                                                      units.size(), limit) == got);
  FUZZ_CHECK(wintext::FindInvalidUtf8(got.data(), static_cast<int>(got.size())) == -1);
  if (wintext::FindInvalidUtf16(units.data(), static_cast<int>(units.size())) == -1) {
    FUZZ_CHECK(wintext::ToUtf8(units) == got);
    FUZZ_CHECK(wintext::ToUtf16Replacing(got) == units);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  // A kernel set that this CPU cannot run gives way to the highest one that it can.
  const int level = in.Byte() % wintext::internal::kLevelCount;
  if (!wintext::internal::UseKernels(level)) {
    for (int lower = level - 1; lower >= 0; --lower)
      if (wintext::internal::UseKernels(lower)) break;
  }
  const bool wide = (in.Byte() & 1) != 0;
  const size_t limit = in.Byte();  // chunks of 4 (2) to 255 bytes (units)
  if (wide)
    FromUtf16(in, limit);
  else
    FromUtf8(in, limit);
  return 0;
}
