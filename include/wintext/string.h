/* SPDX-License-Identifier: MIT */
#if !defined(__cplusplus)
#error "<wintext/string.h> is C++; from C, include <wintext/charset.h> (the plain functions)"
#else
/// @file string.h
/// Shared, reference-counted string values in two widths: `String` (8-bit characters) and
/// `StringW` (16-bit UTF-16 code units), one class template `BasicString<Char>` instantiated for
/// `char` and `unsigned short`. docs/api.md (String and StringW) has the cases and the guide.
#ifndef WINTEXT_STRING_H
#define WINTEXT_STRING_H

#include <stddef.h>
#include <stdint.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <wintext/char_types.h>
#include <wintext/export.h>

namespace wintext {

/// The shared text buffer: counts and characters in one block. `Text` holds `Length` characters
/// and then a NUL, and no NUL before index `Length`. A shared buffer's text never changes.
template <class Char>
struct BasicStringData {
  int32_t RefCount;  ///< values holding a counted reference; 0 only for the null string
  uint32_t Length;   ///< characters before the terminator
  Char Text[1];      ///< `Length` characters, then NUL (the block is sized for all of them)
};

typedef BasicStringData<char> StringData;             ///< 8-bit buffer
typedef BasicStringData<unsigned short> StringDataW;  ///< 16-bit buffer

template <class Char>
class BasicString;
template <class Char>
class BasicPath;

namespace detail {
template <class Char>
struct StringAccess;
template <class Char, class LookUp>
struct LookUpCall;

/// The character type of the standard view of a string: `char`, or `char16_t` for 16-bit text.
template <class Char>
struct ViewChar {
  typedef Char type;
};
template <>
struct ViewChar<unsigned short> {
  typedef char16_t type;
};

/// True for the standard strings (and, in C++17, views) of `Char` or a stand-in type.
template <class Char, class Text>
struct IsStandardText {
  static const bool value = false;
};
template <class Char, class Other, class Traits, class Alloc>
struct IsStandardText<Char, std::basic_string<Other, Traits, Alloc> > {
  static const bool value = IsCharOf<Char, Other>::value;
};
#if defined(WINTEXT_HAS_STRING_VIEW)
template <class Char, class Other, class Traits>
struct IsStandardText<Char, std::basic_string_view<Other, Traits> > {
  static const bool value = IsCharOf<Char, Other>::value;
};
#endif

/// One side of a comparison operator: a string value or a NUL-terminated text.
template <class Char>
struct TextRef {
  TextRef(const BasicString<Char>& s) noexcept : string(&s), text(nullptr) {}
  TextRef(const Char* t) noexcept : string(nullptr), text(t) {}
  template <class Other, class = typename std::enable_if<IsAltChar<Char, Other>::value>::type>
  TextRef(const Other* t) noexcept : string(nullptr), text(reinterpret_cast<const Char*>(t)) {}
  const BasicString<Char>* string;
  const Char* text;
};
/// The one NUL that an empty text points to.
template <class Char>
struct NoText {
  static const Char value[1];
};
template <class Char>
const Char NoText<Char>::value[1] = {0};

/// Characters before the terminator of a text that is not null.
template <class Char>
size_t TextLength(const Char* text) noexcept {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

/// The argument of `StartsWith`, `EndsWith`, `Contains` and `+=`: a text, a string or path, or
/// a standard string or (C++17) view of `Char` or a stand-in type, as characters and a count.
/// `data` is null for a missing text: a null pointer, the null string or path, or a standard
/// text that holds a NUL (no string or path can hold one, so none can contain such a text).
/// `terminated` tells that `data[size]` is a NUL.
template <class Char>
struct TextSpan {
  const Char* data;
  size_t size;
  bool terminated;

  TextSpan(const Char* text) noexcept
      : data(text), size(text == nullptr ? 0 : TextLength(text)), terminated(true) {}
  template <class Other, class = typename std::enable_if<IsAltChar<Char, Other>::value>::type>
  TextSpan(const Other* text) noexcept : TextSpan(reinterpret_cast<const Char*>(text)) {}
  TextSpan(const BasicString<Char>& text) noexcept
      : data(text.IsNull() ? nullptr : text.GetText()), size(text.GetLength()), terminated(true) {}
  template <class Path,
            class = typename std::enable_if<std::is_same<Path, BasicPath<Char> >::value>::type>
  TextSpan(const Path& path) noexcept
      : data(path.IsNull() ? nullptr : path.GetText()), size(path.GetLength()), terminated(true) {}
  template <class Other, class Traits, class Alloc,
            class = typename std::enable_if<IsCharOf<Char, Other>::value>::type>
  TextSpan(const std::basic_string<Other, Traits, Alloc>& text) noexcept
      : data(Checked(reinterpret_cast<const Char*>(text.data()), text.size())),
        size(text.size()),
        terminated(true) {}
#if defined(WINTEXT_HAS_STRING_VIEW)
  template <class Other, class Traits,
            class = typename std::enable_if<IsCharOf<Char, Other>::value>::type>
  TextSpan(std::basic_string_view<Other, Traits> text) noexcept
      : data(text.data() == nullptr
                 ? NoText<Char>::value
                 : Checked(reinterpret_cast<const Char*>(text.data()), text.size())),
        size(text.size()),
        terminated(false) {}
#endif

 private:
  static const Char* Checked(const Char* text, size_t size) noexcept {
    for (size_t i = 0; i < size; ++i)
      if (text[i] == 0) return nullptr;
    return text;
  }
};

/// The first place of `c` in `text[from, length)` (`from < length`), or `size_t(-1)`.
template <class Char>
size_t FindUnit(const Char* text, size_t length, Char c, size_t from) noexcept {
  for (size_t at = from; at < length; ++at)
    if (text[at] == c) return at;
  return static_cast<size_t>(-1);
}
/// The same for bytes, through the C library's memchr (as `std::string::find`).
inline size_t FindUnit(const char* text, size_t length, char c, size_t from) noexcept {
  const char* at = std::char_traits<char>::find(text + from, length - from, c);
  return at == nullptr ? static_cast<size_t>(-1) : static_cast<size_t>(at - text);
}

/// True when the `n` characters at `a` and at `b` are the same.
template <class Char>
bool SameText(const Char* a, const Char* b, size_t n) noexcept {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

/// The fields of `text` between the separators, each made as `Value(field)`: the strings' and
/// the paths' `Split`. Empty fields are kept; no field for the null string, and none at all when
/// a field or the vector cannot be allocated (with exceptions off, the vector's failure ends the
/// program as the standard library's do).
template <class Value, class Char>
std::vector<Value> SplitInto(const BasicString<Char>& text, Char separator) noexcept {
  std::vector<Value> fields;
  if (text.IsNull()) return fields;
#if defined(__cpp_exceptions) || defined(_CPPUNWIND)
  try {
#endif
    size_t start = 0;
    for (;;) {
      const size_t at = text.Find(separator, start);
      const BasicString<Char> field = text.Substring(
          start, at == BasicString<Char>::npos ? BasicString<Char>::npos : at - start);
      if (field.IsNull()) return std::vector<Value>();
      fields.push_back(Value(field));
      if (at == BasicString<Char>::npos) return fields;
      start = at + 1;
    }
#if defined(__cpp_exceptions) || defined(_CPPUNWIND)
  } catch (...) {
    return std::vector<Value>();
  }
#endif
}
}  // namespace detail

/// A shared, reference-counted string of `Char`; `String` and `StringW` are the two
/// instantiations.
///
/// A value is one pointer to a buffer (`StringData` / `StringDataW`) that holds a reference count,
/// a length and the characters in one heap block. Copies and assignments share the buffer and copy
/// no characters. Two static buffers of each width stand for the empty string (`RefCount` 1,
/// `Length` 0) and for the null string (`RefCount` 0, `Length` 0); they are never counted, written
/// or freed.
///
/// The null string is the failure value: a null text, an allocation that fails, or a length that
/// the 32-bit `Length` cannot hold gives it. Nothing here throws.
///
/// Threads: counts are plain integers. A value and every value sharing its buffer must be used by
/// one thread at a time; values with distinct buffers may be used on different threads at once.
///
/// @code
/// wintext::String name("readme");
/// wintext::String file = name + ".txt";  // "readme.txt", a buffer of its own
/// wintext::String copy = file;           // shares file's buffer
/// @endcode
template <class Char>
class BasicString {
 public:
  typedef Char value_type;             ///< the character type
  typedef BasicStringData<Char> Data;  ///< the buffer type

  /// Makes the empty string. Allocates nothing.
  WINTEXT_API BasicString() noexcept;

  /// Makes a copy of the NUL-terminated text: its own buffer with `RefCount` 1. A null text, a
  /// failed allocation or a text longer than `Length` can hold gives the null string; the empty
  /// text gives the empty string and allocates nothing.
  WINTEXT_API BasicString(const Char* text) noexcept;

  /// Makes a copy of `char16_t` (and 16-bit `wchar_t`) text, for `StringW`, as above.
  template <class Other,
            class = typename std::enable_if<detail::IsAltChar<Char, Other>::value>::type>
  BasicString(const Other* text) noexcept : BasicString(reinterpret_cast<const Char*>(text)) {}

  /// Makes a copy of the first `length` characters of `text`, in a buffer of its own; nothing at or
  /// after `text[length]` is read. A NUL among them refuses the range: the null string, never a
  /// text cut short at the NUL (`Length` never counts a NUL, and the shorter text would name
  /// something else). A null text gives the empty string for a length of 0 and the null string
  /// otherwise; so does a length that `Length` cannot hold (from 2^32 - 1 on), as does a failed
  /// allocation. A length of 0 gives the empty string and allocates nothing.
  ///
  /// @code
  /// wintext::String("abc", 2);   // "ab"
  /// wintext::String("a\0b", 3);  // the null string: a NUL inside the range
  /// @endcode
  WINTEXT_API BasicString(const Char* text, size_t length) noexcept;

  /// Makes a copy of `length` `char16_t` (and 16-bit `wchar_t`) units, for `StringW`, as above.
  template <class Other,
            class = typename std::enable_if<detail::IsAltChar<Char, Other>::value>::type>
  BasicString(const Other* text, size_t length) noexcept
      : BasicString(reinterpret_cast<const Char*>(text), length) {}

  /// Makes a copy of a standard string (`std::string`; `std::u16string`, and `std::wstring` where
  /// `wchar_t` is 16 bits, for `StringW`), through the sized constructor: a NUL inside it gives
  /// the null string, and so does a failure. Implicit, like the text constructor.
  template <class Other, class Traits, class Alloc,
            class = typename std::enable_if<detail::IsCharOf<Char, Other>::value>::type>
  BasicString(const std::basic_string<Other, Traits, Alloc>& text) noexcept
      : BasicString(reinterpret_cast<const Char*>(text.data()), text.size()) {}

#if defined(WINTEXT_HAS_STRING_VIEW)
  /// Makes a copy of a standard view's characters (C++17), as the sized constructor (a NUL inside
  /// it gives the null string); a view with a null data pointer and no characters gives the empty
  /// string.
  template <class Other, class Traits,
            class = typename std::enable_if<detail::IsCharOf<Char, Other>::value>::type>
  explicit BasicString(std::basic_string_view<Other, Traits> text) noexcept
      : BasicString(reinterpret_cast<const Char*>(text.data()), text.size()) {}
#endif

  /// Makes a value that shares the source's buffer. Constant time; copies no characters.
  BasicString(const BasicString& source) noexcept : m_data(source.m_data) {
    if (m_data->Length != 0) ++m_data->RefCount;
  }

  /// Makes a value that takes the source's buffer; the source is left holding the empty string.
  BasicString(BasicString&& source) noexcept : BasicString() { swap(source); }

  /// Releases the buffer (frees it when this was its last holder).
  WINTEXT_API ~BasicString();

  /// Returns `*this`, now sharing the source's buffer. Self-assignment and assignment from a value
  /// sharing the same buffer change no count.
  WINTEXT_API BasicString& operator=(const BasicString& source) noexcept;

  /// Returns `*this`, after exchanging buffers with the source, which releases this value's old
  /// buffer when it goes.
  BasicString& operator=(BasicString&& source) noexcept {
    swap(source);
    return *this;
  }

  /// Returns nothing; exchanges the buffers of two values. No count changes.
  void swap(BasicString& other) noexcept {
    Data* held = m_data;
    m_data = other.m_data;
    other.m_data = held;
  }

  /// Returns the NUL-terminated characters; valid while this value (or another sharing the buffer)
  /// lives.
  const Char* GetText() const noexcept { return m_data->Text; }
  /// Returns `GetText()` as units of `T`: `char16_t`, or `wchar_t` where it is 16 bits, for
  /// `StringW`.
  ///
  /// @code
  /// std::u16string(s.GetText<char16_t>());
  /// SetWindowTextW(window, s.GetText<wchar_t>());  // where wchar_t is 16 bits
  /// @endcode
  template <class T>
  typename detail::TypedText<Char, T>::type GetText() const noexcept {
    return detail::TextCast<T, Char>::Of(m_data->Text);
  }
  /// Returns the number of characters before the terminator.
  unsigned int GetLength() const noexcept { return m_data->Length; }
  /// Returns true for the null string (`RefCount` 0): a missing text or an allocation that failed.
  bool IsNull() const noexcept { return m_data->RefCount == 0; }
  /// Returns true for `Length` 0: the empty string and the null string.
  bool IsEmpty() const noexcept { return m_data->Length == 0; }
  /// Returns the buffer itself, for callers that inspect counts.
  const Data* GetData() const noexcept { return m_data; }

  /// Returns `GetText()` as `char16_t` units, for `StringW` (standard UTF-16 interfaces).
  template <class C = Char>
  const typename std::enable_if<detail::IsAltChar<C, char16_t>::value, char16_t>::type* GetU16Text()
      const noexcept {
    return reinterpret_cast<const char16_t*>(m_data->Text);
  }
#if defined(WINTEXT_WCHAR_IS_UTF16)
  /// Returns `GetText()` as `wchar_t` units, for `StringW` where `wchar_t` is 16 bits (Windows), so
  /// that `SetWindowTextW(window, caption.GetWText())` needs no cast.
  template <class C = Char>
  const typename std::enable_if<detail::IsAltChar<C, wchar_t>::value, wchar_t>::type* GetWText()
      const noexcept {
    return reinterpret_cast<const wchar_t*>(m_data->Text);
  }
#endif

  /// Returns −1, 0 or 1: the three-way comparison of unsigned character values. The terminator
  /// takes part, so a string orders after each of its proper prefixes. A null text orders before
  /// every string (the result is 1) and is never read.
  ///
  /// @code
  /// wintext::String("ab").Compare("abc");  // -1
  /// @endcode
  int Compare(const Char* text) const noexcept { return StringCompare(text); }
  /// Returns the comparison with another string's text, as above.
  int Compare(const BasicString& other) const noexcept { return StringCompare(other.GetText()); }
  /// Returns the comparison with `char16_t` (and 16-bit `wchar_t`) text, for `StringW`.
  template <class Other,
            class = typename std::enable_if<detail::IsAltChar<Char, Other>::value>::type>
  int Compare(const Other* text) const noexcept {
    return StringCompare(reinterpret_cast<const Char*>(text));
  }

  // Explorer's order of names, and environment variables (docs/api.md, "Wildcards, natural order
  // and environment variables").
  /// Returns −1, 0 or 1: the order in which Windows Explorer lists names (`StrCmpLogicalW`). Each
  /// run of the digits 0-9 is a number, compared by its value whatever its length (no wrap at 32
  /// or 64 bits), and a number orders before any other character; the other characters compare
  /// one by one ignoring case as `BasicPath::CompareIgnoreCase` compares them (ordinally, where
  /// Windows uses its locale's collation for punctuation and accents). When nothing else tells
  /// two texts apart, the first pair of equal numbers with different leading zeros does: more
  /// zeros order first ("a01" before "a1"). The null string compares as the empty text.
  /// Allocates nothing.
  ///
  /// @code
  /// wintext::String("file2.txt").CompareNatural("file10.txt");  // -1
  /// @endcode
  WINTEXT_API int CompareNatural(const BasicString& other) const noexcept;

  /// Returns the text with each `%NAME%` replaced by the value of the process's environment
  /// variable NAME, as `ExpandEnvironmentStringsW` does: a name that is not set, and the empty
  /// name of "%%", stay as written with their percent signs, a `%` without a closing one stays,
  /// and values are not expanded again. On Windows the system looks the names up (ignoring
  /// case); elsewhere the C library's environment does (`getenv`, names as they are), its texts
  /// read as UTF-8 (a value that is not well-formed UTF-8 counts as not set). `String` converts
  /// names and values through the ANSI code page. The null string for the null string, a result
  /// too long for a string and a failed allocation. Reads the environment as `getenv` does: not
  /// while another thread changes it.
  ///
  /// @code
  /// wintext::StringW(u"%USERPROFILE%\\Documents").ExpandEnvironment();
  /// @endcode
  WINTEXT_API BasicString ExpandEnvironment() const noexcept;

  /// Returns the text expanded as `ExpandEnvironment()` expands it, with the caller's look-up in
  /// the environment's place: `lookUp(name, length)` gets the `length` characters of a name
  /// (pointing into this text, not terminated) and returns its value as a `BasicString`, or the
  /// null string for a name that is not set. It is called once for each `%NAME%`, in order, and
  /// never for the empty name. An exception from it leaves this call (nothing is kept).
  ///
  /// @code
  /// wintext::String("%HOME%/x").ExpandEnvironment([](const char* name, size_t length) {
  ///   return std::string(name, length) == "HOME" ? wintext::String("/home/me")
  ///                                              : wintext::String(nullptr);
  /// });  // "/home/me/x"
  /// @endcode
  template <class LookUp>
  BasicString ExpandEnvironment(LookUp&& lookUp) const {
    detail::LookUpCall<Char, LookUp> call(lookUp);
    BasicString expanded = ExpandWith(&detail::LookUpCall<Char, LookUp>::Step, &call);
    call.Rethrow();
    return expanded;
  }

 private:
  /// One look-up for `ExpandWith`: sets `value` (the null string for a name that is not set) and
  /// returns true, or returns false to end the expansion.
  typedef bool (*LookUpStep)(void* context, const Char* name, size_t length, BasicString& value);
  /// The expansion behind both `ExpandEnvironment` members; the null string when `step` ends it.
  WINTEXT_API BasicString ExpandWith(LookUpStep step, void* context) const noexcept;

 public:

#if defined(WINTEXT_HAS_STRING_VIEW)
  /// Returns the text as a standard view (`std::string_view`, or `std::u16string_view` for
  /// `StringW`).
  std::basic_string_view<typename detail::ViewChar<Char>::type> View() const noexcept {
    typedef typename detail::ViewChar<Char>::type V;
    return std::basic_string_view<V>(reinterpret_cast<const V*>(m_data->Text), m_data->Length);
  }
#endif

  /// Returns the concatenation: a new buffer holding base's text and then text. An empty text
  /// shares base's buffer; a null base or a null text gives the null string. Text may point into
  /// base's text.
  friend BasicString operator+(const BasicString& base, const Char* text) noexcept {
    return BasicString(base, text);
  }
  /// Returns the concatenation of two strings. The null string on either side gives the null
  /// string, so a failure earlier in a chain of concatenations is never lost.
  friend BasicString operator+(const BasicString& base, const BasicString& text) noexcept {
    return BasicString(base, text.IsNull() ? nullptr : text.GetText());
  }
  /// Returns the concatenation with `char16_t` (and 16-bit `wchar_t`) text, for `StringW`.
  template <class Other>
  friend typename std::enable_if<detail::IsAltChar<Char, Other>::value, BasicString>::type
  operator+(const BasicString& base, const Other* text) noexcept {
    return BasicString(base, reinterpret_cast<const Char*>(text));
  }

  // Reading in the manner of `std::basic_string_view`: every member is `noexcept` and allocates
  // nothing, and the null string reads as the empty text (`size()` 0, `empty()` true, `data()`
  // and `c_str()` a pointer to its terminator, never null). Paths have the same members.
  typedef const Char* const_iterator;  ///< iterators are pointers into the text
  typedef const_iterator iterator;     ///< the text is read-only
  typedef size_t size_type;            ///< counts in characters

  /// Returns the number of characters before the terminator (`GetLength()`).
  size_t size() const noexcept { return m_data->Length; }
  /// Returns `size()`.
  size_t length() const noexcept { return m_data->Length; }
  /// Returns true for no characters: the empty and the null string (`IsEmpty()`).
  bool empty() const noexcept { return m_data->Length == 0; }
  /// Returns the NUL-terminated characters (`GetText()`).
  const Char* data() const noexcept { return m_data->Text; }
  /// Returns the NUL-terminated characters (`GetText()`). For `StringW` where `wchar_t` is 16
  /// bits a `detail::WideTextPointer`, which is also a `const wchar_t*` and a `const char16_t*`:
  /// `SetWindowTextW(window, s.c_str())`. (`GetText()` and `data()` stay the plain pointer, for
  /// code that deduces a pointer type from them.)
  typename detail::TextPointer<Char>::type c_str() const noexcept {
    return detail::TextPointer<Char>::Of(m_data->Text);
  }
  /// Returns `data()` as units of `T`: `char16_t`, or `wchar_t` where it is 16 bits, for `StringW`.
  template <class T>
  typename detail::TypedText<Char, T>::type data() const noexcept {
    return detail::TextCast<T, Char>::Of(m_data->Text);
  }
  /// Returns `c_str()` as units of `T`, as `data<T>()`.
  template <class T>
  typename detail::TypedText<Char, T>::type c_str() const noexcept {
    return detail::TextCast<T, Char>::Of(m_data->Text);
  }
  /// Returns the character at `index`; an index at or past `size()` gives the terminator, so
  /// nothing outside the text is ever read.
  const Char& operator[](size_t index) const noexcept {
    return m_data->Text[index < m_data->Length ? index : m_data->Length];
  }
  /// Returns the first character; the terminator for the empty text.
  const Char& front() const noexcept { return m_data->Text[0]; }
  /// Returns the last character; the terminator for the empty text.
  const Char& back() const noexcept {
    return m_data->Text[m_data->Length == 0 ? 0 : m_data->Length - 1];
  }
  /// Returns the first character's place.
  const Char* begin() const noexcept { return m_data->Text; }
  /// Returns the place after the last character (the terminator's).
  const Char* end() const noexcept { return m_data->Text + m_data->Length; }
#if defined(WINTEXT_HAS_STRING_VIEW)
  /// Returns the text as a standard view (C++17), as `View()`: a string goes wherever a
  /// `std::string_view` (`std::u16string_view` for `StringW`) is taken.
  operator std::basic_string_view<typename detail::ViewChar<Char>::type>() const noexcept {
    return View();
  }
#endif

  /// Returns true when the text begins with `prefix` (a text, a string or path, a standard string
  /// or view); always for an empty one. Exact characters, no case folding. A missing `prefix`
  /// (null, the null string, a standard text holding a NUL) gives false and is not read.
  ///
  /// @code
  /// wintext::String("report.txt").StartsWith("rep");  // true
  /// @endcode
  bool StartsWith(detail::TextSpan<Char> prefix) const noexcept {
    return prefix.data != nullptr && prefix.size <= m_data->Length &&
           detail::SameText(m_data->Text, prefix.data, prefix.size);
  }
  /// Returns true when the text ends with `suffix`, as `StartsWith`.
  bool EndsWith(detail::TextSpan<Char> suffix) const noexcept {
    return suffix.data != nullptr && suffix.size <= m_data->Length &&
           detail::SameText(m_data->Text + (m_data->Length - suffix.size), suffix.data,
                            suffix.size);
  }
  /// Returns true when `part` stands anywhere in the text (always for an empty one), as
  /// `StartsWith`.
  bool Contains(detail::TextSpan<Char> part) const noexcept {
    if (part.data == nullptr) return false;
    for (size_t at = 0; at + part.size <= m_data->Length; ++at)
      if (detail::SameText(m_data->Text + at, part.data, part.size)) return true;
    return false;
  }

  /// Returns `*this`, which then holds its text followed by `text` (a text, a string, a standard
  /// string or view), as `*this = *this + text`. The null string, a missing `text` (null, the
  /// null string, a standard text holding a NUL) or a failed allocation leaves the null string.
  BasicString& operator+=(detail::TextSpan<Char> text) noexcept { return *this = Appended(text); }

  // String operations, in the manner of .NET's and Qt's: each returns a new value and leaves
  // this one as it is. A value whose text would not change shares this value's buffer; the
  // others have buffers of their own. The null string gives the null string (`npos` from the
  // searches), and so does a failed allocation. Counts and positions are in characters (bytes,
  // or 16-bit units for `StringW`): nothing here joins the bytes of a double-byte character or
  // the halves of a surrogate pair, except `ToUpper` and `ToLower`.

  /// The position that the searches return when the text is absent, and the count that means
  /// "to the end".
  static constexpr size_t npos = static_cast<size_t>(-1);

  /// Returns the text without the white space at its start and its end: ASCII white space (space,
  /// tab, LF, VT, FF, CR) for `String`, and Unicode's White_Space characters for `StringW` (those,
  /// U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000).
  ///
  /// @code
  /// wintext::String(" \tname \r\n").Trim();  // "name"
  /// @endcode
  WINTEXT_API BasicString Trim() const noexcept;
  /// Returns the text without the white space at its start, as `Trim()`.
  WINTEXT_API BasicString TrimStart() const noexcept;
  /// Returns the text without the white space at its end, as `Trim()`.
  WINTEXT_API BasicString TrimEnd() const noexcept;

  /// Returns the `count` characters from `pos` on, or as many as there are (`npos`: to the end);
  /// `pos` equal to the length gives the empty string. A `pos` past the length gives the null
  /// string (`std::string::substr` would throw).
  ///
  /// @code
  /// wintext::String("C:\\dir").Substring(3);     // "dir"
  /// wintext::String("report.txt").Substring(0, 6);  // "report"
  /// @endcode
  WINTEXT_API BasicString Substring(size_t pos, size_t count = npos) const noexcept;

  /// Returns the position of the first occurrence of `text` (a text, a string or path, a standard
  /// string or view) at or after `from`, or `npos`. An empty `text` is found at `from` when `from`
  /// is at most the length, as `std::string::find` finds it. A missing `text` (null, the null
  /// string, a standard text holding a NUL) is never found. Exact characters, no case folding.
  size_t Find(detail::TextSpan<Char> text, size_t from = 0) const noexcept {
    return text.data == nullptr ? npos : FindRange(text.data, text.size, from);
  }
  /// Returns the position of the first `c` at or after `from`, or `npos`.
  size_t Find(Char c, size_t from = 0) const noexcept {
    return from < m_data->Length ? detail::FindUnit(m_data->Text, m_data->Length, c, from) : npos;
  }
  /// Returns the position of the last occurrence of `text` that starts at or before `from`
  /// (`npos`: anywhere), or `npos`, as `Find` (an empty `text` is found at the smaller of `from`
  /// and the length).
  size_t RFind(detail::TextSpan<Char> text, size_t from = npos) const noexcept {
    return text.data == nullptr ? npos : RFindRange(text.data, text.size, from);
  }
  /// Returns the position of the last `c` at or before `from`, or `npos`.
  size_t RFind(Char c, size_t from = npos) const noexcept { return RFindRange(&c, 1, from); }

  /// Returns the text with every occurrence of `from` replaced by `to`, from left to right, as
  /// Python's `str.replace` (occurrences do not overlap: "aaa" with "aa" replaced by "b" gives
  /// "ba"). Both may be texts, strings or paths, standard strings or views. An empty or missing
  /// `from`, a missing `to`, and a result longer than a string can hold give the null string;
  /// a text without `from` shares this value's buffer.
  ///
  /// @code
  /// s.Replace("/", "\\").Replace("%USER%", "me");
  /// @endcode
  BasicString Replace(detail::TextSpan<Char> from, detail::TextSpan<Char> to) const noexcept {
    if (from.data == nullptr || from.size == 0 || to.data == nullptr) return Failed();
    return ReplaceRanges(from.data, from.size, to.data, to.size);
  }

  /// Returns the fields between the separators, as Python's `str.split(separator)`: empty fields
  /// are kept, so "a;;b" gives "a", "", "b", a text without the separator gives itself (sharing
  /// its buffer) and the empty string one empty field. The null string gives no field, and so
  /// does a failed allocation (of a field or of the vector): the result is never empty otherwise.
  /// Header-only (the vector is made in the caller's code); `Split<Path>` gives paths.
  ///
  /// @code
  /// for (const wintext::String& dir : path.Split(';')) { ... }
  /// @endcode
  template <class Value = BasicString>
  std::vector<Value> Split(Char separator) const noexcept {
    return detail::SplitInto<Value>(*this, separator);
  }

  /// Returns the text in uppercase. `StringW`: each character (a surrogate pair as one) takes its
  /// Unicode simple uppercase mapping, from the library's own table, on every platform, so the
  /// length never changes ("straße" keeps its sharp s). `String`: the ANSI code page's
  /// uppercasing, as `ANSIUpper` does it, whole characters at a time.
  ///
  /// @code
  /// wintext::StringW(u"Grüße").ToUpper();  // u"GRÜßE"
  /// @endcode
  WINTEXT_API BasicString ToUpper() const noexcept;
  /// Returns the text in lowercase, as `ToUpper()` with the simple lowercase mappings (`StringW`)
  /// or the ANSI code page's lowercasing (`String`).
  WINTEXT_API BasicString ToLower() const noexcept;

  // Comparison operators: either side may be a string or a NUL-terminated text; the order is
  // that of Compare() (unsigned character values, no case folding).
  /// Returns true for equal texts.
  friend bool operator==(detail::TextRef<Char> a, detail::TextRef<Char> b) noexcept {
    return Order(a, b) == 0;
  }
  /// Returns true for different texts.
  friend bool operator!=(detail::TextRef<Char> a, detail::TextRef<Char> b) noexcept {
    return Order(a, b) != 0;
  }
  /// Returns true when `a` orders before `b` (as `Compare()`).
  friend bool operator<(detail::TextRef<Char> a, detail::TextRef<Char> b) noexcept {
    return Order(a, b) < 0;
  }
  /// Returns true when `a` orders before `b` or is equal.
  friend bool operator<=(detail::TextRef<Char> a, detail::TextRef<Char> b) noexcept {
    return Order(a, b) <= 0;
  }
  /// Returns true when `a` orders after `b`.
  friend bool operator>(detail::TextRef<Char> a, detail::TextRef<Char> b) noexcept {
    return Order(a, b) > 0;
  }
  /// Returns true when `a` orders after `b` or is equal.
  friend bool operator>=(detail::TextRef<Char> a, detail::TextRef<Char> b) noexcept {
    return Order(a, b) >= 0;
  }

 private:
  friend struct detail::StringAccess<Char>;
  friend class BasicPath<Char>;

  /// The concatenating constructor, reached through `operator+`.
  WINTEXT_API BasicString(const BasicString& base, const Char* text) noexcept;

  /// The library's three-way comparison, reached through `Compare` and the operators.
  WINTEXT_API int StringCompare(const Char* text) const noexcept;

  /// The searches and the replacement over counted characters, reached through `Find`, `RFind`
  /// and `Replace` (which refuse the missing texts).
  WINTEXT_API size_t FindRange(const Char* text, size_t length, size_t from) const noexcept;
  WINTEXT_API size_t RFindRange(const Char* text, size_t length, size_t from) const noexcept;
  WINTEXT_API BasicString ReplaceRanges(const Char* from, size_t fromLength, const Char* to,
                                        size_t toLength) const noexcept;

  static BasicString Failed() noexcept { return BasicString(static_cast<const Char*>(nullptr)); }

  BasicString Appended(const detail::TextSpan<Char>& text) const noexcept {
    if (text.data == nullptr) return BasicString(static_cast<const Char*>(nullptr));
    if (text.terminated) return BasicString(*this, text.data);
    const BasicString part(text.data, text.size);  // a view: terminated in a copy of its own
    return BasicString(*this, part.IsNull() ? nullptr : part.GetText());
  }

  static int Order(detail::TextRef<Char> a, detail::TextRef<Char> b) noexcept {
    if (a.string != nullptr)
      return a.string->StringCompare(b.string != nullptr ? b.string->GetText() : b.text);
    return -b.string->StringCompare(a.text);
  }

  Data* m_data;
};

#if !defined(WINTEXT_HAS_STRING_VIEW)
// Before C++17 a constexpr member that is bound to a reference needs a definition.
template <class Char>
constexpr size_t BasicString<Char>::npos;
#endif

typedef BasicString<char> String;             ///< 8-bit string value
typedef BasicString<unsigned short> StringW;  ///< 16-bit (UTF-16 code unit) string value

namespace detail {
/// The caller's look-up of `BasicString::ExpandEnvironment`, called from the library through a
/// plain function: an exception it throws is kept here and thrown again after the library has
/// returned, never through it.
template <class Char, class LookUp>
struct LookUpCall {
  explicit LookUpCall(LookUp& lookUp) noexcept : function(lookUp) {}
  /// Calls the look-up; false when it threw.
  static bool Step(void* context, const Char* name, size_t length,
                   BasicString<Char>& value) noexcept {
    LookUpCall& call = *static_cast<LookUpCall*>(context);
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS) || defined(_CPPUNWIND)
    try {
      value = BasicString<Char>(call.function(name, length));
    } catch (...) {
      call.error = std::current_exception();
      return false;
    }
#else
    value = BasicString<Char>(call.function(name, length));
#endif
    return true;
  }
  /// Throws again what the look-up threw, if it did.
  void Rethrow() const {
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS) || defined(_CPPUNWIND)
    if (error) std::rethrow_exception(error);
#endif
  }
  LookUp& function;          ///< the caller's look-up
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS) || defined(_CPPUNWIND)
  std::exception_ptr error;  ///< what it threw
#endif
};
}  // namespace detail

}  // namespace wintext

namespace wintext {
namespace detail {
/// FNV-1a over `length` characters: the hash of strings and paths.
template <class Char>
size_t HashText(const Char* text, unsigned int length) noexcept {
  uint64_t h = 14695981039346656037ull;
  for (unsigned int i = 0; i < length; ++i) {
    h ^= static_cast<uint64_t>(text[i]);
    h *= 1099511628211ull;
  }
#if defined(SIZE_MAX) && defined(UINT64_MAX) && SIZE_MAX >= UINT64_MAX
  return h;  // size_t holds all 64 bits
#else
  return static_cast<size_t>(h);
#endif
}
}  // namespace detail
}  // namespace wintext

namespace std {
/// Returns FNV-1a over the characters, so that strings can key unordered containers.
template <class Char>
struct hash<wintext::BasicString<Char> > {
  size_t operator()(const wintext::BasicString<Char>& s) const noexcept {
    return wintext::detail::HashText(s.GetText(), s.GetLength());
  }
};
}  // namespace std

#endif  // WINTEXT_STRING_H

#endif /* __cplusplus */
