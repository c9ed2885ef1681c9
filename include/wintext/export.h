/* SPDX-License-Identifier: MIT */
/** @file export.h
 * The one export macro of wintext.
 *
 * WINTEXT_API marks every function and member that the shared library exports; everything else is
 * hidden. The library's own build defines WINTEXT_BUILDING.
 *
 * The static library (CMake option WINTEXT_BUILD_SHARED=OFF) exports nothing and has no entry
 * point: with WINTEXT_STATIC defined, WINTEXT_API expands to nothing. The library is built with
 * it, and its users get it from the wintext::wintext target or from wintext.pc's Cflags; code
 * that uses the static library another way must define WINTEXT_STATIC itself before including
 * any wintext header.
 *
 * This header compiles as C and as C++. */
#ifndef WINTEXT_EXPORT_H
#define WINTEXT_EXPORT_H

#if defined(WINTEXT_STATIC)
#define WINTEXT_API
#elif defined(_WIN32) || defined(__CYGWIN__)
#if defined(WINTEXT_BUILDING)
#define WINTEXT_API __declspec(dllexport)
#else
#define WINTEXT_API __declspec(dllimport)
#endif
#elif defined(__GNUC__) || defined(__clang__)
#define WINTEXT_API __attribute__((visibility("default")))
#else
#define WINTEXT_API
#endif

/** @def WINTEXT_API
 * Marks a function or member that the library exports: dllexport while the DLL is built and
 * dllimport for its callers on Windows, default visibility elsewhere, and nothing for a static
 * build. */

#endif /* WINTEXT_EXPORT_H */
