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

#if defined(WINTEXT_WCHAR_IS_UTF16)
/// The text pointer that `GetText()` and `c_str()` of `StringW` and `PathW` return where `wchar_t`
/// is 16 bits (Windows): the library's `const unsigned short*`, which also converts to `const
/// wchar_t*` and `const char16_t*`, so that `CreateFileW(path.c_str(), ...)` needs no cast. It
/// reads as the pointer does (`p[i]`, `*p`, `p + n`, `p == q`, `if (p)`), since its one
/// conversion that is not a template is to `const unsigned short*`; where a deduced pointer type
/// or `auto*` needs the pointer itself, `data()` returns it.
class WideTextPointer {
 public:
  /// Holds `text`.
  explicit WideTextPointer(const unsigned short* text) noexcept : m_text(text) {}
  /// Returns the text as the library's units.
  operator const unsigned short*() const noexcept { return m_text; }
  /// Returns the text as `const wchar_t*` or `const char16_t*`, unit for unit.
  template <class T, class = typename std::enable_if<IsAltChar<unsigned short, T>::value>::type>
  operator const T*() const noexcept {
    return reinterpret_cast<const T*>(m_text);
  }

 private:
  const unsigned short* m_text;
};
#endif

/// `type`: what `GetText()` and `c_str()` return for `Char`: `const Char*`, or a
/// `WideTextPointer` for 16-bit text where `wchar_t` is 16 bits.
template <class Char>
struct TextPointer {
  typedef const Char* type;  ///< the pointer itself
  /// Returns `text` as `type`.
  static type Of(const Char* text) noexcept { return text; }
};
#if defined(WINTEXT_WCHAR_IS_UTF16)
template <>
struct TextPointer<unsigned short> {
  typedef WideTextPointer type;  ///< the pointer, usable as `const wchar_t*` too
  /// Returns `text` as `type`.
  static type Of(const unsigned short* text) noexcept { return WideTextPointer(text); }
};
#endif

}  // namespace detail
}  // namespace wintext

#endif  // WINTEXT_CHAR_TYPES_H

#endif /* __cplusplus */
