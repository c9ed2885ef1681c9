// SPDX-License-Identifier: MIT
// The kernels: one table of entry points per instruction set, chosen once per process for the CPU
// at hand (AVX-512 or AVX2 where the CPU and the system support them, SSE2 on other x86, plain
// word-at-a-time code elsewhere). Each set lives in a file of its own beside this one
// (portable.cpp, sse2.cpp, avx2.cpp, avx512.cpp) and select.cpp makes the choice. Every table has
// every entry: where a set has no kernel of its own for an entry, it points to the portable one.
//
// The callers (utf.cpp, utf_measure.cpp, case_tables.cpp, the terminated lengths) call the kernels
// on runs they can take whole; each block kernel takes a prefix of what it is given and says how
// much, and the caller goes on from there (with the portable kernel, which takes everything, or a
// loop of its own for the last units). Each declaration below says what the kernel may read and
// what it may write.
#ifndef WINTEXT_SRC_CHARSET_KERNELS_KERNELS_H
#define WINTEXT_SRC_CHARSET_KERNELS_KERNELS_H

#include <stddef.h>
#include <stdint.h>

#include <atomic>

#include "platform/checked_reads.h"

// Defined where the SSE2, AVX2 and AVX-512 sets are built (x86-64 and i686 with GCC or clang).
// They are compiled for their instruction set function by function, so that the rest of the
// library stays at the target's baseline, and are only called after cpuid says the CPU can run
// them.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define WINTEXT_KERNELS_X86 1
// The AVX-512 set works in 64-bit masks (bit deposits, counts), which 32-bit code would split in
// two: it is built for x86-64 only.
#if defined(__x86_64__)
#define WINTEXT_KERNELS_AVX512 1
#endif
#endif

// The terminated lengths and the folding comparison read whole aligned blocks that may reach past
// a terminator (never across a page boundary, as the C library's string functions do). Builds for
// memory checkers must see no such read: there every set takes the plain loops for these entries.
#if !defined(WINTEXT_CHECKED_READS)
#define WINTEXT_BLOCK_READS 1
#endif

// Marks a kernel that a table points to. On i686 the caller's stack may be aligned to 4 bytes only
// (32-bit Windows promises no more), so such a kernel realigns it before any vector is spilled.
#if defined(__i386__)
#define WINTEXT_KERNEL_ENTRY __attribute__((force_align_arg_pointer))
#else
#define WINTEXT_KERNEL_ENTRY
#endif

// Starts a kernel on a 64-byte line, so that its loops sit where its own code puts them, whatever
// comes before it in the file or the library. The SSE2 transcoding kernels take it: measured, their
// ASCII loops ran at half speed at some placements that unrelated edits elsewhere moved them to
// (SSE2 UTF-8 to UTF-16 on ASCII text after one non-ASCII character: 15.5 GB/s against 28.4).
#if defined(__i386__) || defined(__x86_64__)
#define WINTEXT_KERNEL_ON_A_LINE __attribute__((aligned(64)))
#else
#define WINTEXT_KERNEL_ON_A_LINE
#endif

namespace wintext::internal {

// Where a kernel stopped, in its source and its destination.
template <class In, class Out>
struct UtfProgress {
  const In* in;
  Out* out;
};

// The classes of a block of UTF-8 bytes, one bit per byte (the vector layers of generic.h make
// them).
template <class Bits>
struct ByteClassesOf {
  Bits high;   // 80-FF
  Bits lead;   // C0-FF: followed by at least one byte
  Bits lead3;  // E0-FF: by at least two
  Bits lead4;  // F0-FF: by at least three
  Bits lead5;  // F8-FF: five- and six-byte sequences
};

// The scratch margin of the converting kernels. A kernel that writes whole vectors may write past
// the output it reports, but only so far: at most kScratchBytes bytes (UTF-8) or kScratchUnits
// units (UTF-16). It stops where the caller's remaining source is sure to make the caller write at
// least that many more bytes or units (its terminator included) within the room, so that the
// caller overwrites every scratch byte before it returns. The thresholds of the kernels (how much
// source and room they leave behind) follow from these two numbers.
constexpr size_t kScratchBytes = 16;
constexpr size_t kScratchUnits = 8;

// A case table of a code page, as the folding comparison reads it.
using CaseTable = unsigned char[256];

struct Kernels {
  // Widens the leading ASCII bytes of in[0, n) into out[0, n); returns how many it converted.
  // Reads in[0, n) only; writes out[0, n) only, nothing past what it converted but values that the
  // call also converts there (overlapping blocks).
  size_t (*asciiToUtf16)(const uint8_t* in, size_t n, uint16_t* out);
  // Widens the leading ASCII bytes of a terminated text into out[0, room): stops at its 0 byte,
  // at its first byte from 0x80 up or where the room ends, and returns how many it converted (the
  // text ends there when text[that] is 0). Reads the text up to its terminator at most; with
  // WINTEXT_BLOCK_READS also the rest of each aligned 64-byte line it reads, as terminatedLength8.
  // Writes out[0, room) only, nothing past what it converted.
  size_t (*terminatedAsciiToUtf16)(const uint8_t* text, uint16_t* out, size_t room);
  // Narrows the leading units below 0x80 of in[0, n) into out[0, n); returns how many it
  // converted. Reads and writes as asciiToUtf16.
  size_t (*asciiToUtf8)(const uint16_t* in, size_t n, uint8_t* out);
  // Encodes a leading run of units of any kind from in (a character's first unit) as
  // ConvertUtf16ToUtf8 does: one-, two- and three-byte characters, surrogate pairs, low surrogates
  // on their own. Reads [in, end) only; writes out[0, room) only. Stops before a high surrogate
  // that has no low one after it, or earlier, and leaves the last units of the source and of the
  // room to the caller; past what it converted it may write up to kScratchBytes of scratch (see
  // above).
  UtfProgress<uint16_t, uint8_t> (*multiToUtf8)(const uint16_t* in, const uint16_t* end,
                                                uint8_t* out, size_t room);
  // Decodes a leading run of sequences from in (a sequence's first byte) as ConvertUtf8ToUtf16
  // does; it stops at a sequence's first byte. The vector sets take only blocks in the usual shape
  // (each first byte followed by as many continuation bytes as it announces, and no others,
  // four-byte values within U+10000..U+10FFFF); the portable one takes any bytes. Reads [in, end)
  // only; writes out[0, room) only. Leaves the last bytes (8 at least, for the incomplete final
  // sequence) and the last units of room to the caller; past what it converted it may write up to
  // kScratchUnits of scratch.
  UtfProgress<uint8_t, uint16_t> (*multiToUtf16)(const uint8_t* in, const uint8_t* end,
                                                 uint16_t* out, size_t room);
  // Measures a leading run of in[0, count), in at a character's first unit: adds the bytes that
  // ConvertUtf16ToUtf8 writes for it to *bytes and returns how many units it measured, a prefix
  // that ends before a character's first unit (the portable kernel measures them all). Reads
  // in[0, count) only.
  size_t (*utf8Length)(const uint16_t* in, size_t count, uint64_t* bytes);
  // Checks a leading run of in[0, count), in at a character's first unit: returns the offset of
  // the first high surrogate without a low one after it or low one alone, if the run holds one,
  // and otherwise where the run ends, a character's first unit (the portable kernel checks them
  // all and returns count). Reads in[0, count) only.
  size_t (*firstInvalidUtf16)(const uint16_t* in, size_t count);
  // Measures a leading run of in[0, length), in at a sequence's first byte: adds the units that
  // ConvertUtf8ToUtf16 writes for it to *units and returns how many bytes it measured, a prefix
  // that ends before a sequence's first byte (the portable kernel measures them all, and drops an
  // incomplete final sequence). The vector sets take blocks in the usual shape only. Reads
  // in[0, length) only.
  size_t (*utf16Length)(const uint8_t* in, size_t length, uint64_t* units);
  // Checks a leading run of in[0, length), in at a sequence's first byte: returns how many bytes
  // of whole well-formed sequences it holds, a prefix that ends before a sequence's first byte; the
  // first ill-formed sequence, if any, is at or after it (the portable kernel stops exactly at it).
  // Reads in[0, length) only.
  size_t (*wellFormedUtf8)(const uint8_t* in, size_t length);
  // The number of units before the first 0 unit. Reads the text and its terminator; with
  // WINTEXT_BLOCK_READS also the rest of the aligned 64-byte line that holds each unit it reads,
  // bytes before the text and past the terminator included. Writes nothing.
  size_t (*terminatedLength8)(const uint8_t* text);
  size_t (*terminatedLength16)(const uint16_t* text);
  // Compares two terminated texts through a case table for which SuitsAsciiFolding holds: the
  // difference of the signed entries at the first position where they differ, 0 where the first
  // text's entry is 0. Reads both texts up to the first difference or terminator; with
  // WINTEXT_BLOCK_READS also up to a block past it, within the page that holds it. Writes nothing.
  int (*compareFolding)(const CaseTable& table, const unsigned char* first,
                        const unsigned char* second) noexcept;
  // The length of the leading run of two terminated texts that holds the same ASCII characters
  // in both, up to the case of a letter (AgreeAsAscii at each position). Reads both texts up to
  // the position after the run; with WINTEXT_BLOCK_READS also up to a block past it, within the
  // page that holds it. Writes nothing.
  size_t (*foldedAsciiPrefix)(const unsigned char* first, const unsigned char* second) noexcept;
};

// Whether a byte of one text and the byte at the same position of another are the same ASCII
// character other than 0, up to the case of a letter.
inline bool AgreeAsAscii(unsigned x, unsigned y) noexcept {
  return x - 1u < 0x7Fu && (x == y || ((x ^ y) == 0x20u && (x | 0x20u) - 'a' < 26u));
}

// The set in use, chosen on first use: the load of one pointer where it has been chosen.
extern std::atomic<const Kernels*> selectedKernels;
const Kernels& ChooseKernels();
inline const Kernels& SelectKernels() {
  const Kernels* kernels = selectedKernels.load(std::memory_order_relaxed);
  return kernels != nullptr ? *kernels : ChooseKernels();
}

// The kernel sets, from the plainest: portable, SSE2, AVX2, AVX-512 (F, BW, VL, VBMI, VBMI2). The
// highest set this CPU can run is
// chosen on first use; UseKernels switches to another one that it can run (for the tests, which
// hold every set to the same results) and says whether it could.
enum KernelLevel { kPortable = 0, kSse2 = 1, kAvx2 = 2, kAvx512 = 3, kLevelCount = 4 };
bool UseKernels(int level);
// The level of the set in use.
int KernelLevelInUse();

// The portable kernels by name (portable.cpp): the other sets point to them for the entries they
// have no kernel of their own for, and the callers finish with them where a vector kernel stops.
namespace portable {
size_t AsciiToUtf16(const uint8_t* in, size_t n, uint16_t* out);
size_t TerminatedAsciiToUtf16(const uint8_t* text, uint16_t* out, size_t room);
size_t AsciiToUtf8(const uint16_t* in, size_t n, uint8_t* out);
UtfProgress<uint16_t, uint8_t> MultiToUtf8(const uint16_t* in, const uint16_t* end, uint8_t* out,
                                           size_t room);
UtfProgress<uint8_t, uint16_t> MultiToUtf16(const uint8_t* in, const uint8_t* end, uint16_t* out,
                                            size_t room);
size_t Utf8Length(const uint16_t* in, size_t count, uint64_t* bytes);
size_t FirstInvalidUtf16(const uint16_t* in, size_t count);
size_t Utf16Length(const uint8_t* in, size_t length, uint64_t* units);
size_t WellFormedUtf8(const uint8_t* in, size_t length);
size_t TerminatedLength8(const uint8_t* text);
size_t TerminatedLength16(const uint16_t* text);
// Looks up every byte, whatever the table, and reads no byte past either terminator.
int CompareByTable(const CaseTable& table, const unsigned char* first,
                   const unsigned char* second) noexcept;
// A byte a step, reading no byte past the position after the run.
size_t FoldedAsciiPrefix(const unsigned char* first, const unsigned char* second) noexcept;
}  // namespace portable

// The sets, one per file; select.cpp picks one.
extern const Kernels kPortableKernels;
#if WINTEXT_KERNELS_X86
extern const Kernels kSse2Kernels;
extern const Kernels kAvx2Kernels;
#if WINTEXT_KERNELS_AVX512
extern const Kernels kAvx512Kernels;
#endif
#endif

}  // namespace wintext::internal

#endif  // WINTEXT_SRC_CHARSET_KERNELS_KERNELS_H
