// SPDX-License-Identifier: MIT
// The block kernels of the UTF conversions: one table of entry points per instruction set, chosen
// once per process for the CPU at hand (AVX2 where the CPU and the system support it, SSE2 on other
// x86, plain word-at-a-time code elsewhere). Each set lives in a file of its own beside this one
// (portable.cpp, sse2.cpp, avx2.cpp) and select.cpp makes the choice. The conversion loops in
// utf.cpp call the kernels on runs they can take whole; each kernel converts a prefix of what it is
// given and says how much, and never writes past the room it is given.
#ifndef WINTEXT_SRC_CHARSET_KERNELS_KERNELS_H
#define WINTEXT_SRC_CHARSET_KERNELS_KERNELS_H

#include <stddef.h>
#include <stdint.h>

// Defined where the SSE2 and AVX2 sets are built (x86-64 and i686 with GCC or clang). They are
// compiled for their instruction set function by function, so that the rest of the library stays
// at the target's baseline, and are only called after cpuid says the CPU can run them.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define WINTEXT_UTF_KERNELS_X86 1
#endif

// Marks a kernel that a table points to. On i686 the caller's stack may be aligned to 4 bytes only
// (32-bit Windows promises no more), so such a kernel realigns it before any vector is spilled.
#if defined(__i386__)
#define WINTEXT_KERNEL_ENTRY __attribute__((force_align_arg_pointer))
#else
#define WINTEXT_KERNEL_ENTRY
#endif

namespace wintext::detail {

// Where a kernel stopped, in its source and its destination.
template <class In, class Out>
struct UtfProgress {
  const In* in;
  Out* out;
};

struct UtfKernels {
  // Widens the leading ASCII bytes of in[0, n) into out[0, n), in whole blocks (or up to n);
  // returns how many bytes it converted. out has room for n units.
  size_t (*asciiToUtf16)(const uint8_t* in, size_t n, uint16_t* out);
  // Narrows the leading units below 0x80 of in[0, n) into out[0, n), in whole blocks (or up to
  // n); returns how many units it converted. out has room for n bytes.
  size_t (*asciiToUtf8)(const uint16_t* in, size_t n, uint8_t* out);
  // Encodes leading blocks of units of any kind (one-, two- and three-byte characters, surrogate
  // pairs, low surrogates on their own) as the conversion loop does. in is at a character's first
  // unit. May stop before a block holding a high surrogate with no low one after it; stops well
  // before the end of the source and of the room (out has room bytes), leaving the last units to
  // the caller. It may write scratch bytes just past what it converted, but never past what the
  // caller's remaining source is sure to overwrite before the terminator. Null where no such
  // kernel is available.
  UtfProgress<uint16_t, uint8_t> (*multiToUtf8)(const uint16_t* in, const uint16_t* end,
                                                uint8_t* out, size_t room);
  // Decodes leading blocks of one- to four-byte sequences in their usual shape (each first byte
  // followed by as many continuation bytes as it announces, and no others, four-byte values within
  // U+10000..U+10FFFF), where the lenient decoding is the usual one. in is at a sequence's first
  // byte, and so is where it stops: before a block of another shape and well before the end of the
  // source and of the room (out has room units), leaving the last bytes to the caller. It may write
  // scratch units just past what it converted, but never past what the caller's remaining source is
  // sure to overwrite before the terminator. Null where no such kernel is available.
  UtfProgress<uint8_t, uint16_t> (*multiToUtf16)(const uint8_t* in, const uint8_t* end,
                                                 uint16_t* out, size_t room);
  // Measures leading blocks of in[0, count), in at a character's first unit: adds the bytes that
  // ConvertUtf16ToUtf8 writes for them to *bytes and returns how many units it measured, a prefix
  // that ends before a character's first unit. Null where no such kernel is available.
  size_t (*utf8Length)(const uint16_t* in, size_t count, uint64_t* bytes);
  // Checks leading blocks of in[0, count), in at a character's first unit: returns the offset of
  // the first high surrogate without a low one after it or low one alone, if the blocks hold one,
  // and otherwise where the blocks end (a character's first unit) for the caller to go on from.
  // Null where no such kernel is available.
  size_t (*firstInvalidUtf16)(const uint16_t* in, size_t count);
  // Measures leading blocks of in[0, length), in at a sequence's first byte: adds the units that
  // ConvertUtf8ToUtf16 writes for them to *units and returns how many bytes it measured, a prefix
  // that ends before a sequence's first byte. Null where no such kernel is available.
  size_t (*utf16Length)(const uint8_t* in, size_t length, uint64_t* units);
  // Checks leading blocks of in[0, length), in at a sequence's first byte: returns how many bytes
  // of whole well-formed sequences they hold, a prefix that ends before a sequence's first byte;
  // the first ill-formed sequence, if any, is at or after it, for the caller to find. Null where
  // no such kernel is available.
  size_t (*wellFormedUtf8)(const uint8_t* in, size_t length);
};

const UtfKernels& SelectUtfKernels();

// The kernel sets, from the plainest: 0 portable, 1 SSE2, 2 AVX2. The highest set this CPU can
// run is chosen on first use; UseUtfKernels switches to another one that it can run (for the
// tests, which hold every set to the same results) and says whether it could.
enum UtfKernelLevel { kUtfPortable = 0, kUtfSse2 = 1, kUtfAvx2 = 2 };
bool UseUtfKernels(int level);

// The sets, one per file; select.cpp picks one.
extern const UtfKernels kPortableKernels;
#if WINTEXT_UTF_KERNELS_X86
extern const UtfKernels kSse2Kernels;
extern const UtfKernels kAvx2Kernels;
#endif

}  // namespace wintext::detail

#endif  // WINTEXT_SRC_CHARSET_KERNELS_KERNELS_H
