/* SPDX-License-Identifier: MIT */
#if !defined(__cplusplus)
#error "<wintext/wintext.h> is C++; from C, include <wintext/charset.h> (the plain functions)"
#else
/// @file wintext.h
/// The whole public interface of wintext, but for the stream and {fmt} support
/// (<wintext/iostream.h>, <wintext/fmt.h>), which callers include where they use them.
#ifndef WINTEXT_WINTEXT_H
#define WINTEXT_WINTEXT_H

#include <wintext/caption.h>
#include <wintext/charset.h>
#include <wintext/command_line.h>
#include <wintext/convert.h>
#include <wintext/path.h>
#include <wintext/string.h>
#include <wintext/version.h>

#endif  // WINTEXT_WINTEXT_H

#endif /* __cplusplus */
