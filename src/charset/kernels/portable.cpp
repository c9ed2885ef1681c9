// SPDX-License-Identifier: MIT
// The portable kernels: eight bytes (four units) at a time in a 64-bit word.
#include <string.h>

#include "charset/kernels/kernels.h"

namespace wintext::detail {
namespace {

size_t AsciiToUtf16Portable(const uint8_t* in, size_t n, uint16_t* out) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    memcpy(&word, in + i, 8);
    if ((word & 0x8080808080808080ull) != 0) break;
    for (size_t j = 0; j < 8; ++j) out[i + j] = in[i + j];
  }
  return i;
}

size_t AsciiToUtf8Portable(const uint16_t* in, size_t n, uint8_t* out) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t word;
    memcpy(&word, in + i, 8);
    if ((word & 0xFF80FF80FF80FF80ull) != 0) break;
    for (size_t j = 0; j < 4; ++j) out[i + j] = static_cast<uint8_t>(in[i + j]);
  }
  return i;
}

}  // namespace

const UtfKernels kPortableKernels = {
    AsciiToUtf16Portable,  // asciiToUtf16
    AsciiToUtf8Portable,   // asciiToUtf8
    nullptr,               // multiToUtf8
    nullptr,               // multiToUtf16
    nullptr,               // utf8Length
    nullptr,               // firstInvalidUtf16
    nullptr,               // utf16Length
    nullptr,               // wellFormedUtf8
};

}  // namespace wintext::detail
