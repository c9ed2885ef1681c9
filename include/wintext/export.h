/* SPDX-License-Identifier: MIT */
/** @file export.h
 * The one export macro of wintext.
 *
 * WINTEXT_API marks every function and member that the shared library exports; everything else is
 * hidden. The library's own build defines WINTEXT_BUILDING. A static build (not offered by the
 * project's CMake, but possible for embedders) defines WINTEXT_STATIC.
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
