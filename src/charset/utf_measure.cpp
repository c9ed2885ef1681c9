// SPDX-License-Identifier: MIT
// How long a UTF conversion's output is, and where a text stops being well-formed UTF-8 or
// UTF-16. The lengths follow the conversions' lenient rules exactly; the validation follows
// Unicode's definition of well-formed text. Each function is one loop: a step over whole words of
// ASCII where the text allows it, and the scalar step for everything else.
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <wintext/charset.h>

#include "charset/kernels/kernels.h"
#include "charset/terminated.h"
#include "charset/utf_core.h"
#include "charset/validator_result.h"

namespace wintext::internal {

namespace {

// Units that the lenient decoder writes for length bytes, as ConvertUtf8ToUtf16 with unlimited
// room: each sequence is its first byte and as many following bytes as the trailing-byte table
// says, whatever they are; its decoding sum gives two units from 0x10000 to 0x10FFFF and one unit
// otherwise (U+FFFD above that). An incomplete final sequence is dropped. The kernel measures
// blocks where it can; where it refuses, the loop goes on by itself for a stretch that grows while
// it keeps refusing, as in the conversion.
size_t LenientUtf16Length(const uint8_t* in, size_t length) {
  const uint8_t* const end = in + length;
  uint64_t units = 0;
  const Kernels& kernels = SelectKernels();
  KernelRetry<uint8_t> retry(in);
  while (end - in >= 8) {
    const size_t done = kernels.utf16Length(in, static_cast<size_t>(end - in), &units);
    in += done;
    if (done != 0) {
      retry.Took();
      continue;
    }
    // A word of ASCII or one sequence a step, up to the retry point (or the last 8 bytes).
    in = MeasureWords(in, retry.Refused(in, end), end, &units);
  }
  MeasureLast(in, end, &units);       // the last bytes, one sequence a step
  return static_cast<size_t>(units);  // at most one unit a byte
}

// Bytes that ConvertUtf16ToUtf8 writes for count units with unlimited room, the mark excluded;
// the portable kernel measures what the set's kernel leaves. Counted in 64 bits: 3 bytes a unit
// may not fit a 32-bit size.
uint64_t LenientUtf8Length(const uint16_t* in, size_t count) {
  uint64_t bytes = 0;
  const size_t done = SelectKernels().utf8Length(in, count, &bytes);
  if (done != count) portable::Utf8Length(in + done, count - done, &bytes);
  return bytes;
}

// Offset of the first byte of the first ill-formed sequence in in[0, length), or length.
size_t FirstInvalidUtf8(const uint8_t* in, size_t length) {
  const size_t done = SelectKernels().wellFormedUtf8(in, length);
  return done == length ? done : done + portable::WellFormedUtf8(in + done, length - done);
}

// Offset of the first unpaired surrogate in in[0, count), or count.
size_t FirstInvalidUtf16(const uint16_t* in, size_t count) {
  const size_t done = SelectKernels().firstInvalidUtf16(in, count);
  return done == count ? done : done + portable::FirstInvalidUtf16(in + done, count - done);
}

}  // namespace
}  // namespace wintext::internal

using namespace wintext::internal;

extern "C" WINTEXT_API size_t Utf16LengthFromUtf8(const char* source, int sourceLength) noexcept {
  const auto* in = reinterpret_cast<const uint8_t*>(source);
  size_t length = wintext::charset::SourceCount(in, sourceLength);
  if (StartsWithMark(in, length)) {
    in += 3;  // the mark is skipped, as by the conversion
    length -= 3;
  }
  return LenientUtf16Length(in, length);
}

extern "C" WINTEXT_API size_t Utf8LengthFromUtf16(const unsigned short* source, int sourceCount,
                                                  int writeBom) noexcept {
  const uint64_t bytes =
      LenientUtf8Length(source, wintext::charset::SourceCount(source, sourceCount)) +
      (writeBom != 0 ? 3u : 0u);
  // Only where size_t has 32 bits can the count exceed it; no buffer of that size can exist there.
  // uncovered: another platform — a 32-bit size_t, where 3 bytes a unit can pass SIZE_MAX
  return bytes <= SIZE_MAX ? static_cast<size_t>(bytes) : SIZE_MAX;
}

extern "C" WINTEXT_API int FindInvalidUtf8(const char* source, int sourceLength) noexcept {
  if (source == nullptr) return sourceLength == 0 || sourceLength < -1 ? -1 : 0;
  const auto* in = reinterpret_cast<const uint8_t*>(source);
  const size_t length = wintext::charset::SourceCount(in, sourceLength);
  return ValidatorResult(FirstInvalidUtf8(in, length), length);
}

extern "C" WINTEXT_API int FindInvalidUtf16(const unsigned short* source,
                                            int sourceCount) noexcept {
  if (source == nullptr) return sourceCount == 0 || sourceCount < -1 ? -1 : 0;
  const size_t count = wintext::charset::SourceCount(source, sourceCount);
  return ValidatorResult(FirstInvalidUtf16(source, count), count);
}
