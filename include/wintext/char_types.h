/* SPDX-License-Identifier: MIT */
#if !defined(__cplusplus)
#error "<wintext/char_types.h> is C++; from C, include <wintext/charset.h> (the plain functions)"
#else
/// @file char_types.h
/// The character types that the C++ interface accepts for 16-bit UTF-16 text besides the
/// library's own `unsigned short`: `char16_t` everywhere, and `wchar_t` where it is 16 bits wide
/// (Windows). Texts of these types are passed on unchanged, unit for unit.
#ifndef WINTEXT_CHAR_TYPES_H
#define WINTEXT_CHAR_TYPES_H

#include <type_traits>

#if (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L) || __cplusplus >= 201703L
#include <string_view>
#define WINTEXT_HAS_STRING_VIEW 1  ///< defined where the standard views are offered (C++17)
#endif

#if (defined(__WCHAR_MAX__) && __WCHAR_MAX__ == 0xffff) || defined(_WIN32)
#define WINTEXT_WCHAR_IS_UTF16 1  ///< defined where `wchar_t` is a 16-bit UTF-16 code unit
#endif

namespace wintext {
namespace detail {

/// True when `Other` may stand in for `Char`: `char16_t` (and 16-bit `wchar_t`) for
/// `unsigned short`.
template <class Char, class Other>
struct IsAltChar {
  static const bool value = false;
};
template <>
struct IsAltChar<unsigned short, char16_t> {
  static const bool value = true;
};
#if defined(WINTEXT_WCHAR_IS_UTF16)
template <>
struct IsAltChar<unsigned short, wchar_t> {
  static const bool value = true;
};
#endif

/// `Char` itself, or a type that may stand in for it.
template <class Char, class Other>
struct IsCharOf {
  static const bool value = IsAltChar<Char, Other>::value;
};
template <class Char>
struct IsCharOf<Char, Char> {
  static const bool value = true;
};

/// `const T*`, for the character types `T` that may stand for `Char` (`Char` itself; `char16_t`
/// and 16-bit `wchar_t` for `unsigned short`): the result type of the typed accessors.
template <class Char, class T>
struct TypedText : std::enable_if<IsCharOf<Char, T>::value, const T*> {};

/// `Of(text)` returns a text of `Char` as units of a type that may stand for it (no cast where
/// it is `Char`).
template <class T, class Char>
struct TextCast {
  static const T* Of(const Char* text) noexcept { return reinterpret_cast<const T*>(text); }
};
template <class Char>
struct TextCast<Char, Char> {
  static const Char* Of(const Char* text) noexcept { return text; }
};

/// Returns a 16-bit text of a stand-in type as the library's own units, unit for unit.
template <class Other>
inline const unsigned short* Units16(const Other* text) noexcept {
  return reinterpret_cast<const unsigned short*>(text);
}
template <class Other>
inline unsigned short* Units16(Other* text) noexcept {
  return reinterpret_cast<unsigned short*>(text);
}
inline const unsigned short* Units16(const unsigned short* text) noexcept { return text; }
inline unsigned short* Units16(unsigned short* text) noexcept { return text; }

}  // namespace detail
}  // namespace wintext

#endif  // WINTEXT_CHAR_TYPES_H

#endif /* __cplusplus */
