/* SPDX-License-Identifier: MIT */
#if !defined(__cplusplus)
#error "<wintext/iostream.h> is C++; from C, include <wintext/charset.h> (the plain functions)"
#else
/// @file iostream.h
/// Stream output of the strings and paths (`operator<<` for `std::ostream`, and for
/// `std::wostream` where `wchar_t` is 16 bits); docs/api.md (Output) has the cases.
#ifndef WINTEXT_IOSTREAM_H
#define WINTEXT_IOSTREAM_H

#include <ostream>
#include <string>

#include <wintext/convert.h>
#include <wintext/path.h>
#include <wintext/string.h>

namespace wintext {
namespace detail {
inline std::ostream& Write(std::ostream& out, const char* text, unsigned int length) {
  return out << std::string(text, length);
}
inline std::ostream& Write(std::ostream& out, const unsigned short* text, unsigned int length) {
  return out << ToUtf8(text, length);
}
}  // namespace detail

/// Returns `out`, after writing the string's text to it: the bytes of a `String` as they are,
/// the text of a `StringW` as UTF-8 (converted as `ToUtf8` converts it). The stream's width, fill
/// and adjustment apply to the whole text, as for a `std::string`; the null string writes nothing
/// (it is the empty text).
///
/// @code
/// std::cout << wintext::StringW(u"caf\u00E9");  // "café" in UTF-8
/// @endcode
template <class Char>
std::ostream& operator<<(std::ostream& out, const BasicString<Char>& text) {
  return detail::Write(out, text.GetText(), text.GetLength());
}
/// Returns `out`, after writing the path's text to it, as for the strings (UTF-8 for `PathW`).
template <class Char>
std::ostream& operator<<(std::ostream& out, const BasicPath<Char>& path) {
  return detail::Write(out, path.GetText(), path.GetLength());
}

#if defined(WINTEXT_WCHAR_IS_UTF16)
/// Returns `out`, after writing the 16-bit string's units to it as they are, where `wchar_t` is
/// 16 bits (Windows); the stream's width, fill and adjustment apply as for a `std::wstring`.
inline std::wostream& operator<<(std::wostream& out, const StringW& text) {
  return out << std::wstring(text.GetText<wchar_t>(), text.GetLength());
}
/// Returns `out`, after writing the 16-bit path's units to it, as for `StringW`.
inline std::wostream& operator<<(std::wostream& out, const PathW& path) {
  return out << std::wstring(path.GetText<wchar_t>(), path.GetLength());
}
#endif

}  // namespace wintext

#endif  // WINTEXT_IOSTREAM_H

#endif /* __cplusplus */
