/* @file charset.h
 * The plain functions: code-page uppercasing and comparison, plain comparison, and UTF-8/UTF-16
 * and ANSI/UTF-16 conversion over caller-owned arrays. They allocate nothing and own nothing.
 *
 * Narrow text is NUL-terminated bytes; wide text is NUL-terminated 16-bit UTF-16 code units
 * (unsigned short, whatever the platform's wchar_t is). On Windows the OEM and ANSI code pages
 * are the system's; elsewhere code page 437 stands for OEM and Windows-1252 for ANSI.
 *
 * This header compiles as C and as C++. */
#ifndef WINTEXT_CHARSET_H
#define WINTEXT_CHARSET_H

#include <wintext/export.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Code-page case tables and comparison. */
WINTEXT_API void OemUpper(const char* source, char* destination);
WINTEXT_API void ANSIUpper(const char* source, char* destination);
WINTEXT_API int OemCompare(const char* first, const char* second, int ignoreCase);
WINTEXT_API int ANSICompare(const char* first, const char* second, int ignoreCase);
WINTEXT_API int PhpStrCmpA(const char* first, const char* second);
WINTEXT_API int PhpStrCmpW(const unsigned short* first, const unsigned short* second);

/* UTF-8 and UTF-16 conversion. */
WINTEXT_API int ConvertUtf16ToUtf8(const unsigned short* source, int sourceCount, char* destination,
                                   unsigned int destinationSize, int writeBom);
WINTEXT_API int ConvertUtf8ToUtf16(const char* source, int sourceLength,
                                   unsigned short* destination, unsigned int destinationCount);
WINTEXT_API int IsUtf8BOM(const char* bytes);
WINTEXT_API int IsUtf16HighSurrogate(unsigned short unit);
WINTEXT_API int IsUtf16LowSurrogate(unsigned short unit);

/* ANSI code page conversion. */
WINTEXT_API int ConvertMbToUtf16(const char* source, unsigned short* destination,
                                 int destinationCount);
WINTEXT_API int ConvertUtf16ToMb(const unsigned short* source, char* destination,
                                 int destinationSize);

#ifdef __cplusplus
}
#endif

#endif /* WINTEXT_CHARSET_H */
