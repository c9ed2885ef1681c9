/* SPDX-License-Identifier: MIT */
#if !defined(__cplusplus)
#error "<wintext/fmt.h> is C++; from C, include <wintext/charset.h> (the plain functions)"
#else
/// @file fmt.h
/// `fmt::formatter` for the strings, paths and captions, for callers that use {fmt} (version 8
/// or later). Where the compiler can tell that {fmt} is not installed (`__has_include`), this
/// header declares nothing. docs/api.md (Output) has the cases.
#ifndef WINTEXT_FMT_H
#define WINTEXT_FMT_H

#if defined(__has_include)
#if __has_include(<fmt/format.h>)
#define WINTEXT_HAS_FMT 1  ///< defined where this header declares the formatters
#endif
#else
#define WINTEXT_HAS_FMT 1
#endif

#if defined(WINTEXT_HAS_FMT)
#include <fmt/format.h>

#include <string>

#include <wintext/caption.h>
#include <wintext/convert.h>
#include <wintext/path.h>
#include <wintext/string.h>

namespace wintext {
namespace detail {
/// The text of a narrow string or path as it is, of a wide one as UTF-8.
template <class Text>
std::string FormatText(const Text& text, const char*) {
  return std::string(text.GetText(), text.GetLength());
}
template <class Text>
std::string FormatText(const Text& text, const unsigned short*) {
  return ToUtf8(text.GetText(), text.GetLength());
}

/// The formatter of both classes: a string's formatter over the text.
template <class Text>
struct TextFormatter : fmt::formatter<fmt::string_view> {
  template <class FormatContext>
  auto format(const Text& text, FormatContext& context) const -> decltype(context.out()) {
    const std::string utf8 = FormatText(text, text.GetText());
    return fmt::formatter<fmt::string_view>::format(fmt::string_view(utf8.data(), utf8.size()),
                                                    context);
  }
};
}  // namespace detail
}  // namespace wintext

namespace fmt {
/// Returns the end of the output, after formatting the string's text into it: the bytes of a
/// `String` as they are, the text of a `StringW` as UTF-8 (converted as `ToUtf8` converts it),
/// with the format options (width, fill, precision) of a string.
///
/// @code
/// fmt::format("{:>8}", wintext::String("abc"));  // "     abc"
/// @endcode
template <class Char>
struct formatter<wintext::BasicString<Char> >
    : wintext::detail::TextFormatter<wintext::BasicString<Char> > {};
/// Returns the end of the output, after formatting the path's text, as for the strings.
template <class Char>
struct formatter<wintext::BasicPath<Char> >
    : wintext::detail::TextFormatter<wintext::BasicPath<Char> > {};
/// Returns the end of the output, after formatting the caption's text, as for the strings.
template <class Char>
struct formatter<wintext::BasicWinCaption<Char> >
    : wintext::detail::TextFormatter<wintext::BasicWinCaption<Char> > {};
}  // namespace fmt

#endif  // WINTEXT_HAS_FMT

#endif  // WINTEXT_FMT_H

#endif /* __cplusplus */
