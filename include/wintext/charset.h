/* SPDX-License-Identifier: MIT */
/** @file charset.h
 * The plain functions: code-page uppercasing and comparison, plain comparison, and UTF-8/UTF-16
 * and ANSI/UTF-16 conversion over caller-owned arrays. They allocate nothing and own nothing.
 *
 * Narrow text is NUL-terminated bytes; wide text is NUL-terminated 16-bit UTF-16 code units
 * (unsigned short, whatever the platform's wchar_t is). On Windows the OEM and ANSI code pages
 * are the system's; elsewhere code page 437 stands for OEM and Windows-1252 for ANSI (or UTF-8 for
 * both, in a build with the CMake option WINTEXT_STANDIN_CODE_PAGE=65001).
 *
 * This header compiles as C and as C++. In C++ the functions are noexcept and are also declared
 * in namespace wintext, with overloads for char16_t (and 16-bit wchar_t) text (at the end). */
#ifndef WINTEXT_CHARSET_H
#define WINTEXT_CHARSET_H

#include <stddef.h>
#include <wintext/export.h>

/* WINTEXT_NOEXCEPT: noexcept when compiled as C++ (no plain function throws), nothing in C. It
 * changes no symbol: the functions keep their C names. */
#if defined(__cplusplus) && \
    (__cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))
#define WINTEXT_NOEXCEPT noexcept
#else
#define WINTEXT_NOEXCEPT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Code-page case tables and comparison. The four code-page functions build both case tables on
 * the first call of any of them (safely, whichever threads call first) and only read them
 * afterwards. No pointer may be null, except as stated. */

/** Returns nothing; writes the NUL-terminated source, uppercased in the OEM code page, into
 *  destination. The destination is the source itself (uppercased in place) or an array that
 *  holds the source's text and its terminator and does not overlap it.
 *
 *  @code
 *  char name[] = "readme.txt";
 *  OemUpper(name, name);  // "README.TXT"
 *  @endcode */
WINTEXT_API void OemUpper(const char* source, char* destination) WINTEXT_NOEXCEPT;
/** Returns nothing; writes source, uppercased in the ANSI code page, into destination, as
 *  OemUpper does. */
WINTEXT_API void ANSIUpper(const char* source, char* destination) WINTEXT_NOEXCEPT;
/** Returns the order of two NUL-terminated texts in the OEM code page (0 when equal). With
 *  ignoreCase 0: -1, 0 or 1 by unsigned byte values. With ignoreCase nonzero: the difference of
 *  the first differing pair of uppercase-table entries read as signed 8-bit numbers (-255 to
 *  255), or 0; uppercase forms of 0x80 and above therefore order before those of 0x01 to 0x7F.
 *  The same pointer twice gives 0 without reading it, even a null one.
 *
 *  @code
 *  OemCompare("abc", "ABC", 1);  // 0
 *  @endcode */
WINTEXT_API int OemCompare(const char* first, const char* second, int ignoreCase) WINTEXT_NOEXCEPT;
/** Returns the order of two texts in the ANSI code page, as OemCompare does. */
WINTEXT_API int ANSICompare(const char* first, const char* second, int ignoreCase) WINTEXT_NOEXCEPT;
/** Returns -1, 0 or 1: the order of two NUL-terminated byte texts by unsigned values (no code
 *  page). */
WINTEXT_API int PhpStrCmpA(const char* first, const char* second) WINTEXT_NOEXCEPT;
/** Returns -1, 0 or 1: the order of two NUL-terminated 16-bit texts by unsigned unit values. */
WINTEXT_API int PhpStrCmpW(const unsigned short* first,
                           const unsigned short* second) WINTEXT_NOEXCEPT;

/* UTF-8 and UTF-16 conversion. Lenient: malformed input is never reported. Unpaired high
 * surrogates and an incomplete final UTF-8 sequence are dropped, UTF-8 is decoded without
 * validation, and values beyond U+10FFFF become U+FFFD. A source count of -1 means up to the
 * terminator; destination capacities count the terminator. The result is 1 when the whole source
 * was converted and 0 when the destination was too small: it then holds the whole characters that
 * fit and a terminator. With a capacity of 0 nothing is written and the result is 1 only for a
 * source count of 0. A null source converts as an empty text, and so does a count below -1. The
 * destination may be null only with a capacity of 0. Nothing is allocated; no state is kept:
 * any number of threads may convert at once, sharing one source, each into its own destination.
 */

/** Returns 1 when the whole UTF-16 source was converted to UTF-8 in destination, 0 when it was
 *  too small. The mark's room rule: writeBom nonzero writes EF BB BF exactly when the
 *  destination has 5 bytes or more (the mark, one character of 1 byte and the terminator), before
 *  anything else and whatever the source. With 1 to 4 bytes no mark and no character is written:
 *  the result is then 1 only for a source that converts to nothing (empty, null, or only unpaired
 *  high surrogates), and the destination holds the empty text without a mark.
 *
 *  @code
 *  char out[16];
 *  int whole = ConvertUtf16ToUtf8(text, -1, out, sizeof out, 0);  // 1 if it all fitted
 *  @endcode */
WINTEXT_API int ConvertUtf16ToUtf8(const unsigned short* source, int sourceCount, char* destination,
                                   unsigned int destinationSize, int writeBom) WINTEXT_NOEXCEPT;
/** Returns 1 when the whole UTF-8 source was converted to UTF-16 in destination, 0 when it was
 *  too small. A byte-order mark at the start of the source is skipped.
 *
 *  @code
 *  unsigned short out[16];
 *  int whole = ConvertUtf8ToUtf16("caf\xC3\xA9", -1, out, 16);  // 1; out holds u"caf\u00E9"
 *  @endcode */
WINTEXT_API int ConvertUtf8ToUtf16(const char* source, int sourceLength,
                                   unsigned short* destination,
                                   unsigned int destinationCount) WINTEXT_NOEXCEPT;
/** Returns 1 if bytes begin with EF BB BF, else 0; reads no byte after the first one that differs.
 *  bytes must not be null. */
WINTEXT_API int IsUtf8BOM(const char* bytes) WINTEXT_NOEXCEPT;
/** Returns 1 for a unit in D800-DBFF, else 0. */
WINTEXT_API int IsUtf16HighSurrogate(unsigned short unit) WINTEXT_NOEXCEPT;
/** Returns 1 for a unit in DC00-DFFF, else 0. */
WINTEXT_API int IsUtf16LowSurrogate(unsigned short unit) WINTEXT_NOEXCEPT;

/* Sizing and validation. Counts as in the conversions: -1 means up to the terminator, a count
 * below -1 names no units, and nothing is read beyond the count. They allocate nothing.
 *
 * The lengths follow the conversions' lenient rules exactly (the same dropped surrogates and
 * final sequence, the same U+FFFD), so a destination of length + 1 receives the whole converted
 * text and its terminator (two exceptions, below: a UTF-8 source that ends in an incomplete
 * sequence, and the mark alone); the lengths count no terminator. Worst cases: at most sourceLength
 * units from UTF-8 (each byte gives at most one unit), at most 3 * sourceCount bytes from UTF-16
 * (a unit gives at most three bytes, a pair four), plus 3 for the mark.
 *
 * The validators follow Unicode's definition of well-formed text, which the conversions do not
 * apply: they decode "\xC0\xAF" to "/" and let a first byte take an ASCII byte after it, so
 * text that must be checked (for separators, say) is checked with them before converting. */

/** Returns the 16-bit units that ConvertUtf8ToUtf16 writes for the whole source, terminator not
 *  counted: a leading byte-order mark is skipped, and an incomplete final sequence is dropped. A
 *  null source gives 0. The one case where a destination of exactly length + 1 units gives the
 *  whole text but the result 0: a source that ends in an incomplete sequence, because the
 *  conversion tests for room before it drops that sequence; with length + 2 units the result is 1
 *  there too. The result is at most the source's length in bytes. */
WINTEXT_API size_t Utf16LengthFromUtf8(const char* source, int sourceLength) WINTEXT_NOEXCEPT;
/** Returns the bytes that ConvertUtf16ToUtf8 writes for the whole source, terminator not counted,
 *  with the mark's 3 bytes when writeBom is nonzero. An unpaired high surrogate is dropped; a null
 *  source gives 0 (3 with the mark). A destination of length + 1 bytes gets the whole text, mark
 *  included, with result 1, except for the length 3 with the mark: a source that converts to
 *  nothing (empty, null, or only unpaired high surrogates). The conversion writes the mark only
 *  into 5 bytes or more, so there length + 1 = 4 bytes give the result 1 and the empty text without
 *  the mark, and 5 bytes are needed for the mark. The result is at most 3 * sourceCount + 3 (where
 *  size_t has 32 bits, a result that does not fit is SIZE_MAX). */
WINTEXT_API size_t Utf8LengthFromUtf16(const unsigned short* source, int sourceCount,
                                       int writeBom) WINTEXT_NOEXCEPT;
/** Returns -1 when the source is well-formed UTF-8 (no overlong form, no surrogate, nothing above
 *  U+10FFFF, no truncated sequence, no stray continuation byte), else the offset of the first byte
 *  of the first ill-formed sequence. A leading byte-order mark is well-formed. An empty source
 *  (length 0, or below -1) gives -1; a null source with a length of -1 or above 0 gives 0: it is
 *  not reported as well-formed. A terminated source (length -1) may be longer than INT_MAX bytes:
 *  it is measured and checked whole, and an ill-formed sequence that begins beyond offset INT_MAX
 *  gives -2, which no offset can be. So -1 always means well-formed, and any other result means
 *  not.
 *
 *  @code
 *  FindInvalidUtf8("a\xC0\xAF", -1);  // 1: an overlong form of '/'
 *  @endcode */
WINTEXT_API int FindInvalidUtf8(const char* source, int sourceLength) WINTEXT_NOEXCEPT;
/** Returns -1 when the source holds no unpaired surrogate, else the offset of the first one (a high
 *  surrogate not followed by a low one, or a low one not preceded by a high one). Empty and null
 *  sources, and an unpaired surrogate beyond offset INT_MAX of a terminated source (-2), as
 *  FindInvalidUtf8. */
WINTEXT_API int FindInvalidUtf16(const unsigned short* source, int sourceCount) WINTEXT_NOEXCEPT;

/* ANSI code page conversion, through the system's service (MultiByteToWideChar and
 * WideCharToMultiByte with CP_ACP on Windows). A capacity of 0 (or below) writes nothing and
 * gives 1; the destination may be null only then. A null or empty source gives an empty
 * destination and 1. Otherwise the result is 1 when the whole text and its terminator were
 * converted, else 0, and the destination's last slot is set to 0 either way, so it always holds a
 * terminated text. */

/** Returns 1 when the whole ANSI text and its terminator were converted to UTF-16, else 0;
 *  destinationCount in 16-bit units, terminator included. */
WINTEXT_API int ConvertMbToUtf16(const char* source, unsigned short* destination,
                                 int destinationCount) WINTEXT_NOEXCEPT;
/** Returns 1 when the whole UTF-16 text and its terminator were converted to the ANSI code
 *  page, else 0; destinationSize in bytes, terminator included. */
WINTEXT_API int ConvertUtf16ToMb(const unsigned short* source, char* destination,
                                 int destinationSize) WINTEXT_NOEXCEPT;

/* Code pages by number: the same conversions and results for a code page the caller names
 * (1251, 932, 65001, ...): MultiByteToWideChar and WideCharToMultiByte with that code page on
 * Windows, without "best fit" bytes where the code page takes that flag; elsewhere the C
 * library's iconv (single-byte and double-byte Windows code pages) and the library's own UTF-8
 * conversion. 0 names the ANSI code page and 1 the OEM code page, as CP_ACP and CP_OEMCP do. A
 * code page that the system does not have gives 0 whatever the source and the capacity, and
 * writes nothing beyond the terminator at the start of a destination of 1 slot or more. */

/** Returns 1 when the whole text in code page codePage and its terminator were converted to
 *  UTF-16, else 0; destinationCount in 16-bit units, terminator included. A byte or pair of
 *  bytes that the code page leaves undefined becomes the character that Windows gives for it
 *  (U+FFFD for malformed UTF-8).
 *
 *  @code
 *  unsigned short out[8];
 *  ConvertMbToUtf16Cp("\xCF\xF0\xE8", out, 8, 1251);  // 1; out holds u"\u041F\u0440\u0438"
 *  @endcode */
WINTEXT_API int ConvertMbToUtf16Cp(const char* source, unsigned short* destination,
                                   int destinationCount, unsigned int codePage) WINTEXT_NOEXCEPT;
/** Returns 1 when the whole UTF-16 text and its terminator were converted to code page
 *  codePage, else 0; destinationSize in bytes, terminator included. A character that has no form
 *  in the code page becomes its default character ("?" in the Windows code pages) and, when
 *  usedDefault is not null, sets *usedDefault to 1, as WideCharToMultiByte's lpUsedDefaultChar
 *  tells; in UTF-8 an unpaired surrogate, which becomes U+FFFD, does the same. *usedDefault is 0
 *  otherwise, and always 0 when the result is 0 or nothing was converted (a null or empty source,
 *  a capacity of 0).
 *
 *  @code
 *  char out[8];
 *  int lost;
 *  ConvertUtf16ToMbCp(text, out, 8, 1252, &lost);  // lost: 1 if a character became "?"
 *  @endcode */
WINTEXT_API int ConvertUtf16ToMbCp(const unsigned short* source, char* destination,
                                   int destinationSize, unsigned int codePage,
                                   int* usedDefault) WINTEXT_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <wintext/char_types.h>

namespace wintext {

/* In C++ every plain function is also reached as wintext::Name, and the 16-bit ones take
 * char16_t (and, where wchar_t is 16 bits, wchar_t) texts and units as well, so that u"" texts,
 * std::u16string data and Win32 WCHAR buffers need no cast. The overloads are inline, pass the
 * units on unchanged and add no export. */
using ::ANSICompare;
using ::ANSIUpper;
using ::ConvertMbToUtf16;
using ::ConvertMbToUtf16Cp;
using ::ConvertUtf16ToMb;
using ::ConvertUtf16ToMbCp;
using ::ConvertUtf16ToUtf8;
using ::ConvertUtf8ToUtf16;
using ::FindInvalidUtf16;
using ::FindInvalidUtf8;
using ::IsUtf16HighSurrogate;
using ::IsUtf16LowSurrogate;
using ::IsUtf8BOM;
using ::OemCompare;
using ::OemUpper;
using ::PhpStrCmpA;
using ::PhpStrCmpW;
using ::Utf16LengthFromUtf8;
using ::Utf8LengthFromUtf16;

/** Returns what ConvertUtf16ToUtf8 returns, over char16_t (or 16-bit wchar_t) units. */
template <class Unit>
inline typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value, int>::type
ConvertUtf16ToUtf8(const Unit* source, int sourceCount, char* destination,
                   unsigned int destinationSize, int writeBom) noexcept {
  return ::ConvertUtf16ToUtf8(detail::Units16(source), sourceCount, destination, destinationSize,
                              writeBom);
}
/** Returns what ConvertUtf8ToUtf16 returns, into char16_t (or 16-bit wchar_t) units. */
template <class Unit>
inline typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value, int>::type
ConvertUtf8ToUtf16(const char* source, int sourceLength, Unit* destination,
                   unsigned int destinationCount) noexcept {
  return ::ConvertUtf8ToUtf16(source, sourceLength, detail::Units16(destination), destinationCount);
}
/** Returns what Utf8LengthFromUtf16 returns, over char16_t (or 16-bit wchar_t) units. */
template <class Unit>
inline typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value, size_t>::type
Utf8LengthFromUtf16(const Unit* source, int sourceCount, int writeBom) noexcept {
  return ::Utf8LengthFromUtf16(detail::Units16(source), sourceCount, writeBom);
}
/** Returns what FindInvalidUtf16 returns, over char16_t (or 16-bit wchar_t) units. */
template <class Unit>
inline typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value, int>::type
FindInvalidUtf16(const Unit* source, int sourceCount) noexcept {
  return ::FindInvalidUtf16(detail::Units16(source), sourceCount);
}
/** Returns what IsUtf16HighSurrogate returns, for a char16_t (or 16-bit wchar_t) unit. */
template <class Unit>
inline typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value, int>::type
IsUtf16HighSurrogate(Unit unit) noexcept {
  return ::IsUtf16HighSurrogate(static_cast<unsigned short>(unit));
}
/** Returns what IsUtf16LowSurrogate returns, for a char16_t (or 16-bit wchar_t) unit. */
template <class Unit>
inline typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value, int>::type
IsUtf16LowSurrogate(Unit unit) noexcept {
  return ::IsUtf16LowSurrogate(static_cast<unsigned short>(unit));
}
/** Returns what PhpStrCmpW returns, over char16_t (or 16-bit wchar_t) texts. */
template <class Unit>
inline typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value, int>::type
PhpStrCmpW(const Unit* first, const Unit* second) noexcept {
  return ::PhpStrCmpW(detail::Units16(first), detail::Units16(second));
}
/** Returns what ConvertMbToUtf16 returns, into char16_t (or 16-bit wchar_t) units. */
template <class Unit>
inline typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value, int>::type
ConvertMbToUtf16(const char* source, Unit* destination, int destinationCount) noexcept {
  return ::ConvertMbToUtf16(source, detail::Units16(destination), destinationCount);
}
/** Returns what ConvertUtf16ToMb returns, over char16_t (or 16-bit wchar_t) units. */
template <class Unit>
inline typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value, int>::type
ConvertUtf16ToMb(const Unit* source, char* destination, int destinationSize) noexcept {
  return ::ConvertUtf16ToMb(detail::Units16(source), destination, destinationSize);
}
/** Returns what ConvertUtf16ToMb returns, and sets *usedDefault (when not null) as
 *  ConvertUtf16ToMbCp does: 1 when a character had no form in the ANSI code page.
 *
 *  @code
 *  char buf[32];
 *  int usedDefault;
 *  wintext::ConvertUtf16ToMb(u"Zo\u00EB \u2192 \u6771\u4EAC", buf, sizeof buf, &usedDefault);
 *  @endcode */
inline int ConvertUtf16ToMb(const unsigned short* source, char* destination, int destinationSize,
                            int* usedDefault) noexcept {
  return ::ConvertUtf16ToMbCp(source, destination, destinationSize, 0, usedDefault);
}
/** Returns what ConvertUtf16ToMb with usedDefault returns, over char16_t (or 16-bit wchar_t)
 *  units. */
template <class Unit>
inline typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value, int>::type
ConvertUtf16ToMb(const Unit* source, char* destination, int destinationSize,
                 int* usedDefault) noexcept {
  return ::ConvertUtf16ToMbCp(detail::Units16(source), destination, destinationSize, 0,
                              usedDefault);
}
/** Returns what ConvertMbToUtf16Cp returns, into char16_t (or 16-bit wchar_t) units. */
template <class Unit>
inline typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value, int>::type
ConvertMbToUtf16Cp(const char* source, Unit* destination, int destinationCount,
                   unsigned int codePage) noexcept {
  return ::ConvertMbToUtf16Cp(source, detail::Units16(destination), destinationCount, codePage);
}
/** Returns what ConvertUtf16ToMbCp returns, over char16_t (or 16-bit wchar_t) units. */
template <class Unit>
inline typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value, int>::type
ConvertUtf16ToMbCp(const Unit* source, char* destination, int destinationSize,
                   unsigned int codePage, int* usedDefault) noexcept {
  return ::ConvertUtf16ToMbCp(detail::Units16(source), destination, destinationSize, codePage,
                              usedDefault);
}

}  // namespace wintext
#endif /* __cplusplus */

#endif /* WINTEXT_CHARSET_H */
