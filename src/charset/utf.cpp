// SPDX-License-Identifier: MIT
// UTF-16 <-> UTF-8 conversion into caller-sized buffers, and the surrogate and mark tests.
// Lenient by design: nothing is reported as malformed; the only failure is a full destination.
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <wintext/charset.h>

#include "charset/kernels/kernels.h"
#include "charset/measure_units.h"

namespace wintext::detail {

#include "charset/utf8_tables.inc"

namespace {

inline bool High(uint32_t unit) { return (unit & 0xFC00u) == 0xD800u; }
inline bool Low(uint32_t unit) { return (unit & 0xFC00u) == 0xDC00u; }

inline size_t Smaller(size_t a, size_t b) { return a < b ? a : b; }

// step elements further on, or the end if that comes first.
template <class T>
const T* Ahead(const T* p, const T* end, size_t step) {
  return p + Smaller(step, static_cast<size_t>(end - p));
}

// Converts count units into out, which has room bytes before the terminator. Returns 1 when
// every unit was converted or dropped, 0 when a character did not fit; terminates either way.
// Runs of ASCII and blocks of other characters go to the block kernels; a kernel that could not
// take a block is not asked again before the loop has moved one block further. Kept out of line
// so that the short all-ASCII calls taken in ConvertUtf16ToUtf8 need no frame of this size.
__attribute__((noinline)) int Utf16ToUtf8(const uint16_t* in, size_t count, uint8_t* out,
                                          size_t room) {
  const UtfKernels& kernels = SelectUtfKernels();
  const uint16_t* const end = in + count;
  const uint16_t* retryAscii = in;
  const uint16_t* retryBlocks = in;
  int result = 1;
  while (in < end) {
    uint32_t code = *in;
    if (code < 0x80u) {
      const size_t n = Smaller(static_cast<size_t>(end - in), room);
      if (n >= 16 && in >= retryAscii) {
        const size_t done = kernels.asciiToUtf8(in, n, out);
        in += done, out += done, room -= done;
        if (done < n) retryAscii = Ahead(in, end, 16);
        if (done != 0) continue;
      }
      if (room < 1) {
        result = 0;
        break;
      }
      *out++ = static_cast<uint8_t>(code);
      room -= 1;
      ++in;
      continue;
    }
    if (kernels.multiToUtf8 != nullptr && in >= retryBlocks) {
      const UtfProgress<uint16_t, uint8_t> done = kernels.multiToUtf8(in, end, out, room);
      room -= static_cast<size_t>(done.out - out);
      const bool moved = done.in != in;
      in = done.in, out = done.out;
      if (moved) continue;
      retryBlocks = Ahead(in, end, 8);
    }
    size_t taken = 1;
    if (High(code)) {
      if (end - in < 2) break;  // a high surrogate last: dropped
      const uint32_t next = in[1];
      if (!Low(next)) {  // dropped; the next unit stands on its own
        ++in;
        continue;
      }
      code = 0x10000u + ((code - 0xD800u) << 10) + (next - 0xDC00u);
      taken = 2;
    }
    if (code < 0x800u) {
      if (room < 2) {
        result = 0;
        break;
      }
      out[0] = static_cast<uint8_t>(kUtf8LeadMark[1] | (code >> 6));
      out[1] = static_cast<uint8_t>(0x80u | (code & 0x3Fu));
      out += 2;
      room -= 2;
    } else if (code < 0x10000u) {
      if (room < 3) {
        result = 0;
        break;
      }
      out[0] = static_cast<uint8_t>(kUtf8LeadMark[2] | (code >> 12));
      out[1] = static_cast<uint8_t>(0x80u | ((code >> 6) & 0x3Fu));
      out[2] = static_cast<uint8_t>(0x80u | (code & 0x3Fu));
      out += 3;
      room -= 3;
    } else {
      if (room < 4) {
        result = 0;
        break;
      }
      out[0] = static_cast<uint8_t>(kUtf8LeadMark[3] | (code >> 18));
      out[1] = static_cast<uint8_t>(0x80u | ((code >> 12) & 0x3Fu));
      out[2] = static_cast<uint8_t>(0x80u | ((code >> 6) & 0x3Fu));
      out[3] = static_cast<uint8_t>(0x80u | (code & 0x3Fu));
      out += 4;
      room -= 4;
    }
    in += taken;
  }
  *out = 0;
  return result;
}

// Decodes length bytes (at least one) into out, which has room units before the terminator.
// Returns 1 when no byte is left unconverted, 0 when the destination filled up first;
// terminates either way. Runs of ASCII and windows of short sequences go to the block kernels,
// as above (and out of line for the same reason).
__attribute__((noinline)) int Utf8ToUtf16(const uint8_t* in, size_t length, uint16_t* out,
                                          size_t room) {
  const UtfKernels& kernels = SelectUtfKernels();
  const uint8_t* const end = in + length;
  const uint8_t* retryAscii = in;
  const uint8_t* retryWindows = in;
  int result = 1;
  while (in < end) {
    if (room == 0) {
      result = 0;
      break;
    }
    const uint32_t first = *in;
    if (first < 0x80u) {
      const size_t n = Smaller(static_cast<size_t>(end - in), room);
      if (n >= 16 && in >= retryAscii) {
        const size_t done = kernels.asciiToUtf16(in, n, out);
        in += done, out += done, room -= done;
        if (done < n) retryAscii = Ahead(in, end, 16);
        if (done != 0) continue;
      }
    }
    if (kernels.multiToUtf16 != nullptr && in >= retryWindows) {
      const UtfProgress<uint8_t, uint16_t> done = kernels.multiToUtf16(in, end, out, room);
      room -= static_cast<size_t>(done.out - out);
      const bool moved = done.in != in;
      in = done.in, out = done.out;
      if (moved) continue;
      retryWindows = Ahead(in, end, 16);
    }
    if (first < 0x80u) {
      *out++ = static_cast<uint16_t>(first);
      room -= 1;
      ++in;
      continue;
    }
    const uint32_t trailing = kUtf8Trailing[first];
    if (static_cast<size_t>(end - in) <= trailing) break;  // incomplete final sequence: dropped
    // The decoding sum takes the following bytes whatever they are.
    uint32_t value;
    if (trailing == 0) {
      value = first;
    } else if (trailing == 1) {
      value = (first << 6) + uint32_t{in[1]} - kUtf8Offset[1];
    } else if (trailing == 2) {
      value = (first << 12) + (uint32_t{in[1]} << 6) + uint32_t{in[2]} - kUtf8Offset[2];
    } else {
      value = first;
      for (uint32_t j = 1; j <= trailing; ++j) value = (value << 6) + uint32_t{in[j]};
      value -= kUtf8Offset[trailing];
    }
    if (value <= 0xFFFFu) {
      *out++ = static_cast<uint16_t>(value);
      room -= 1;
    } else if (value <= 0x10FFFFu) {
      if (room < 2) {  // this sequence stays unconverted
        result = 0;
        break;
      }
      out[0] = static_cast<uint16_t>(0xD800u + ((value - 0x10000u) >> 10));
      out[1] = static_cast<uint16_t>(0xDC00u + ((value - 0x10000u) & 0x3FFu));
      out += 2;
      room -= 2;
    } else {
      *out++ = 0xFFFDu;
      room -= 1;
    }
    in += trailing + 1;
  }
  *out = 0;
  return result;
}

}  // namespace
}  // namespace wintext::detail

using namespace wintext::detail;

extern "C" WINTEXT_API int IsUtf16HighSurrogate(unsigned short unit) noexcept {
  return High(unit) ? 1 : 0;
}

extern "C" WINTEXT_API int IsUtf16LowSurrogate(unsigned short unit) noexcept {
  return Low(unit) ? 1 : 0;
}

extern "C" WINTEXT_API int IsUtf8BOM(const char* bytes) noexcept {
  // Byte by byte, so that a shorter terminated text is read no further than its terminator.
  return static_cast<unsigned char>(bytes[0]) == 0xEF &&
                 static_cast<unsigned char>(bytes[1]) == 0xBB &&
                 static_cast<unsigned char>(bytes[2]) == 0xBF
             ? 1
             : 0;
}

extern "C" WINTEXT_API int ConvertUtf16ToUtf8(const unsigned short* source, int sourceCount,
                                              char* destination, unsigned int destinationSize,
                                              int writeBom) noexcept {
  if (destinationSize == 0) return sourceCount == 0 ? 1 : 0;
  auto* out = reinterpret_cast<uint8_t*>(destination);
  uint32_t room = destinationSize - 1;
  if (writeBom != 0) {
    if (destinationSize >= 5) {
      out[0] = 0xEF;
      out[1] = 0xBB;
      out[2] = 0xBF;
      out += 3;
      room -= 3;
    } else {
      room = 0;  // too small for the mark and a character: no character is written
    }
  }
  // A count below -1 names no units: nothing is converted.
  if (source == nullptr || sourceCount < -1) {
    *out = 0;
    return 1;
  }
  const size_t count = sourceCount == -1 ? MeasureUnits(source) : static_cast<size_t>(sourceCount);
  // Where the whole source fits, its leading ASCII goes straight to the kernel; a source that is
  // all ASCII (most paths and names) is done then. The rest starts at a unit of its own (an ASCII
  // unit pairs with nothing), so converting it alone gives the same bytes and result.
  if (count != 0 && count <= room) {
    const size_t done = SelectUtfKernels().asciiToUtf8(source, count, out);
    if (done == count) {
      out[count] = 0;
      return 1;
    }
    return Utf16ToUtf8(source + done, count - done, out + done, room - static_cast<uint32_t>(done));
  }
  return Utf16ToUtf8(source, count, out, room);
}

extern "C" WINTEXT_API int ConvertUtf8ToUtf16(const char* source, int sourceLength,
                                              unsigned short* destination,
                                              unsigned int destinationCount) noexcept {
  if (destinationCount == 0) return sourceLength == 0 ? 1 : 0;
  const uint32_t room = destinationCount - 1;
  if (source == nullptr || sourceLength < -1) {
    destination[0] = 0;
    return 1;
  }
  const auto* in = reinterpret_cast<const uint8_t*>(source);
  size_t length = sourceLength == -1 ? MeasureUnits(in) : static_cast<size_t>(sourceLength);
  if (length >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF) {
    in += 3;
    length -= 3;
  }
  if (length == 0) {
    destination[0] = 0;
    return 1;
  }
  // As in ConvertUtf16ToUtf8: the leading ASCII of a source that fits goes straight to the
  // kernel, and the rest, which starts at a sequence's first byte, is converted on its own.
  if (length <= room) {
    const size_t done = SelectUtfKernels().asciiToUtf16(in, length, destination);
    if (done == length) {
      destination[length] = 0;
      return 1;
    }
    return Utf8ToUtf16(in + done, length - done, destination + done,
                       room - static_cast<uint32_t>(done));
  }
  return Utf8ToUtf16(in, length, destination, room);
}
