// SPDX-License-Identifier: MIT
// UTF-16 <-> UTF-8 conversion into caller-sized buffers, and the surrogate and mark tests.
// Lenient by design: nothing is reported as malformed; the only failure is a full destination.
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <wintext/charset.h>

#include "charset/kernels/kernels.h"
#include "charset/terminated.h"
#include "charset/utf_core.h"

namespace wintext::internal {

namespace {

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
  const Kernels& kernels = SelectKernels();
  const uint16_t* const end = in + count;
  const uint16_t* retryAscii = in;
  const uint16_t* retryBlocks = in;
  int result = 1;
  while (in < end) {
    const uint32_t code = *in;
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
    if (in >= retryBlocks) {
      const UtfProgress<uint16_t, uint8_t> done = kernels.multiToUtf8(in, end, out, room);
      room -= static_cast<size_t>(done.out - out);
      const bool moved = done.in != in;
      in = done.in, out = done.out;
      if (moved) continue;
      retryBlocks = Ahead(in, end, 8);
    }
    const Utf16Step c = DecodeUtf16(in, end);
    in += c.units;
    if (Dropped(c.code)) continue;
    const size_t size = Utf8Size(c.code);
    if (room < size) {
      in -= c.units;  // this character stays unconverted
      result = 0;
      break;
    }
    out = PutUtf8(c.code, out);
    room -= size;
  }
  *out = 0;
  return result;
}

// Decodes length bytes (at least one) into out, which has room units before the terminator.
// Returns 1 when no byte is left unconverted, 0 when the destination filled up first;
// terminates either way. Runs of ASCII and windows of short sequences go to the block kernels;
// where they refuse, the loop goes on by itself for a stretch that grows while they keep
// refusing (kFirstBackOff, kLastBackOff), a word of ASCII or one sequence a step, decoded without
// a branch on its kind; the last bytes and the last units of room take the exact step. Out of
// line for the same reason as above.
__attribute__((noinline)) int Utf8ToUtf16(const uint8_t* in, size_t length, uint16_t* out,
                                          size_t room) {
  const Kernels& kernels = SelectKernels();
  const uint8_t* const end = in + length;
  KernelRetry<uint8_t> retry(in);
  int result = 1;
  while (in < end) {
    if (room == 0) {
      result = 0;
      break;
    }
    if (retry.Due(in)) {
      if (*in < 0x80u) {
        const size_t n = Smaller(static_cast<size_t>(end - in), room);
        if (n >= 16) {
          const size_t done = kernels.asciiToUtf16(in, n, out);
          in += done, out += done, room -= done;
          // A short run (text that is not well-formed has them often) is no sign that the
          // kernels will take the text from here: the stretch on its own stays as it was.
          if (done >= kFirstBackOff) {
            retry.Took();
            continue;
          }
        }
      }
      const UtfProgress<uint8_t, uint16_t> done = kernels.multiToUtf16(in, end, out, room);
      room -= static_cast<size_t>(done.out - out);
      const bool moved = done.in != in;
      in = done.in, out = done.out;
      if (moved) {
        retry.Took();
        continue;
      }
      const uint8_t* const stretch = retry.Refused(in, end);
      // Up to there the portable decoder, which takes any bytes a run of ASCII and a sequence a
      // step (text the kernels keep refusing is most often not well-formed).
      const UtfProgress<uint8_t, uint16_t> lenient =
          portable::MultiToUtf16(in, Ahead(stretch, end, 8), out, room);
      room -= static_cast<size_t>(lenient.out - out);
      in = lenient.in, out = lenient.out;
      continue;  // the room is tested again, and the last bytes take the steps below
    }
    // Short of the retry point the stretch above stopped for want of source or room (it goes on
    // past that point otherwise): the exact step, one byte of ASCII or one sequence with every
    // test of the plain loop.
    if (*in < 0x80u) {
      *out++ = *in++;
      room -= 1;
      continue;
    }
    const auto available = static_cast<size_t>(end - in);
    const Utf8Sequence s = DecodeSequenceAt(in, available);
    if (s.length > available) break;      // incomplete final sequence: dropped
    if (room < 1 + TakesPair(s.value)) {  // a pair that does not fit stays unconverted
      result = 0;
      break;
    }
    // Two units are written, the second one scratch unless it is a low surrogate: with room for
    // one, it falls on the terminator's place, which is written last.
    const uint32_t units = PutUtf16(s.value, out);
    out += units, room -= units;
    in += s.length;
  }
  *out = 0;
  return result;
}

}  // namespace
}  // namespace wintext::internal

using namespace wintext::internal;

extern "C" WINTEXT_API int IsUtf16HighSurrogate(unsigned short unit) noexcept {
  return High(unit) ? 1 : 0;
}

extern "C" WINTEXT_API int IsUtf16LowSurrogate(unsigned short unit) noexcept {
  return Low(unit) ? 1 : 0;
}

extern "C" WINTEXT_API int IsUtf8BOM(const char* bytes) noexcept {
  // Byte by byte, so that a shorter terminated text is read no further than its terminator.
  return StartsWithMark(reinterpret_cast<const uint8_t*>(bytes), 3) ? 1 : 0;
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
  const size_t count = wintext::charset::SourceCount(source, sourceCount);
  // Where the whole source fits, its leading ASCII goes straight to the kernel; a source that is
  // all ASCII (most paths and names) is done then. The rest starts at a unit of its own (an ASCII
  // unit pairs with nothing), so converting it alone gives the same bytes and result.
  if (count != 0 && count <= room) {
    const size_t done = SelectKernels().asciiToUtf8(source, count, out);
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
  if (sourceLength == -1) {
    // A terminated source's leading ASCII is widened as it is measured, in one pass; a source
    // that is all ASCII and fits (most paths and names) is done then. Otherwise the rest, measured
    // from where that stopped, is converted on its own as below (ASCII starts no mark).
    const Kernels& kernels = SelectKernels();
    const size_t done = kernels.terminatedAsciiToUtf16(in, destination, room);
    if (in[done] == 0) {
      destination[done] = 0;
      return 1;
    }
    if (done != 0) {
      return Utf8ToUtf16(in + done, wintext::charset::TerminatedLength(in + done),
                         destination + done, room - static_cast<uint32_t>(done));
    }
  }
  size_t length = wintext::charset::SourceCount(in, sourceLength);
  if (StartsWithMark(in, length)) {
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
    const size_t done = SelectKernels().asciiToUtf16(in, length, destination);
    if (done == length) {
      destination[length] = 0;
      return 1;
    }
    return Utf8ToUtf16(in + done, length - done, destination + done,
                       room - static_cast<uint32_t>(done));
  }
  return Utf8ToUtf16(in, length, destination, room);
}
