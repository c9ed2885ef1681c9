/* SPDX-License-Identifier: MIT */
#if !defined(__cplusplus)
#error "<wintext/caption.h> is C++; from C, include <wintext/charset.h> (the plain functions)"
#else
/// @file caption.h
/// Window captions: «first - second» as a string value.
#ifndef WINTEXT_CAPTION_H
#define WINTEXT_CAPTION_H

#include <wintext/string.h>

namespace wintext {

/// A window caption: the first text, the separator " - " and the second text, in a buffer of its
/// own. A caption is a `BasicString` with nothing added; once made it is copied, compared and
/// destroyed as one.
///
/// @code
/// wintext::WinCaption title("Editor", "file.txt");  // "Editor - file.txt"
/// @endcode
template <class Char>
class BasicWinCaption : public BasicString<Char> {
 public:
  /// Makes «first - second», or the null string (no memory, a null text, too long a total).
  /// Neither text is trimmed or tested for being empty (a made caption is at least 3 long); a
  /// null text is never read. The cases are tabled in docs/api.md (WinCaption and WinCaptionW).
  WINTEXT_API BasicWinCaption(const Char* first, const Char* second) noexcept;

  /// Makes «first - second» from `char16_t` (and 16-bit `wchar_t`) texts, for `WinCaptionW`, in
  /// any mix with each other and with the library's own units, as the constructor above does:
  /// `WinCaptionW(L"Editor", path.GetPathEnd())`.
  template <class First, class Second,
            class = typename std::enable_if<
                detail::IsCharOf<Char, First>::value && detail::IsCharOf<Char, Second>::value &&
                !(std::is_same<First, Char>::value && std::is_same<Second, Char>::value)>::type>
  BasicWinCaption(const First* first, const Second* second) noexcept
      : BasicWinCaption(detail::Units16(first), detail::Units16(second)) {}
};

typedef BasicWinCaption<char> WinCaption;             ///< 8-bit caption
typedef BasicWinCaption<unsigned short> WinCaptionW;  ///< 16-bit caption

}  // namespace wintext

#endif  // WINTEXT_CAPTION_H

#endif /* __cplusplus */
