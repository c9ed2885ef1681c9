/* SPDX-License-Identifier: MIT */
#if !defined(__cplusplus)
#error "<wintext/path.h> is C++; from C, include <wintext/charset.h> (the plain functions)"
#else
/// @file path.h
/// Windows path values: joining, analysis into components, shortening for display.
///
/// `Path` (8-bit characters) and `PathW` (16-bit UTF-16 code units) hold their text exactly as a
/// `String` / `StringW` does: one pointer to a shared, counted buffer. Next to it sits a pointer to
/// the path info, `PathInfo` / `PathInfoW`, which stays absent until an accessor first needs
/// it. The first accessor call scans the text once and keeps the offsets of its components in
/// the path info; pieces handed out as objects (first element, head, prefix) are copied into the
/// path info once, on first request, and returned by pointer afterwards.
///
/// Only the backslash separates elements; "\\server\share\" and "\\?\" (and
/// "\\?\UNC\server\share\") prefixes and the drive colon are recognised by exact comparison,
/// without case folding.
///
/// Sharing: paths copied or assigned from an analysed path share its path info and cached pieces;
/// a copy made before the first accessor call makes a path info of its own when first asked.
/// Assigning a string or a text to a path drops its path info. `GetPathRest` and `GetPathEnd` point
/// into the path's own text; the other pointer accessors point into the path info, valid until the
/// last path sharing it is assigned or destroyed.
///
/// Long paths: the path info holds 16-bit offsets, which describe at most 32,767 characters. A path
/// whose text is longer gets no path info: every accessor returns its failure value (a null
/// pointer, 0 from `GetDrive`) on every call, so nothing ever points outside the text or is copied
/// from outside it. `Truncate` does not use the path info and works on any length.
///
/// Failure values: the accessors return null (0 from `GetDrive`) when the path info cannot be
/// allocated or a piece cannot be copied (a later call tries again), and for a piece of 2048
/// characters or more (for good). A join whose buffer cannot be allocated gives the null path.
/// Nothing here throws.
///
/// Threads: the accessors are const but write shared state (the path info pointer, the path info's
/// pieces and their buffer counts), with plain counts and no locks. A path and every path or
/// string that shares its buffer or path info must be used by one thread at a time, even when only
/// accessors are called.
#ifndef WINTEXT_PATH_H
#define WINTEXT_PATH_H

#include <stddef.h>
#include <stdint.h>
#include <wintext/export.h>

#include <wintext/string.h>
#include <iterator>

#if defined(WINTEXT_HAS_STRING_VIEW) && defined(__has_include)
#if __has_include(<filesystem>)
#include <filesystem>
#if defined(__cpp_lib_filesystem)
#include <wintext/convert.h>
#define WINTEXT_HAS_FILESYSTEM 1  ///< defined where `std::filesystem::path` is offered (C++17)
#endif
#endif
#endif

namespace wintext {

template <class Char>
struct BasicPathInfo;
template <class Char>
class BasicPathElements;

namespace detail {
template <class Char>
struct PathAccess;
template <class Char>
struct FsConvert;
}  // namespace detail

struct PathHashIgnoreCase;

/// A Windows path of `Char` (see the file comment). `Path` and `PathW` are the two
/// instantiations.
template <class Char>
class BasicPath {
 public:
  typedef Char value_type;               ///< the character type
  typedef BasicString<Char> StringType;  ///< the string of the same width
  typedef BasicPathInfo<Char> Info;      ///< the path info

  /// The empty path: the empty string's buffer, no path info. Allocates nothing.
  BasicPath() noexcept : m_text(), m_info(nullptr) {}

  /// A path holding a copy of the NUL-terminated text; a null text gives the null path.
  explicit BasicPath(const Char* text) noexcept : m_text(text), m_info(nullptr) {}
  /// The same for `char16_t` (and 16-bit `wchar_t`) text, for `PathW`.
  template <class Other,
            class = typename std::enable_if<detail::IsAltChar<Char, Other>::value>::type>
  explicit BasicPath(const Other* text) noexcept
      : m_text(reinterpret_cast<const Char*>(text)), m_info(nullptr) {}

  /// A path sharing the string's buffer (no characters are copied).
  explicit BasicPath(const StringType& text) noexcept : m_text(text), m_info(nullptr) {}

  /// A path holding a copy of a standard string (`std::string`; `std::u16string`, and
  /// `std::wstring` where `wchar_t` is 16 bits, for `PathW`), made as the string's sized
  /// constructor makes it: a NUL inside the text gives the null path (never a path cut short
  /// there), and so does a failure.
  template <class Other, class Traits, class Alloc,
            class = typename std::enable_if<detail::IsCharOf<Char, Other>::value>::type>
  explicit BasicPath(const std::basic_string<Other, Traits, Alloc>& text) noexcept
      : m_text(text), m_info(nullptr) {}
#if defined(WINTEXT_HAS_STRING_VIEW)
  /// The same for a standard view (C++17).
  template <class Other, class Traits,
            class = typename std::enable_if<detail::IsCharOf<Char, Other>::value>::type>
  explicit BasicPath(std::basic_string_view<Other, Traits> text) noexcept
      : m_text(text), m_info(nullptr) {}
#endif

#if defined(WINTEXT_HAS_FILESYSTEM)
  /// A path holding the text of a `std::filesystem::path` (C++17). Where the path's native form
  /// is wide (Windows) its units are taken as they are for `PathW` and as UTF-8 for `Path`;
  /// elsewhere its UTF-8 form (`u8string()`) is taken as it is for `Path` and as UTF-16 for
  /// `PathW`. A text that cannot be converted faithfully (ill-formed UTF-8 for `PathW`, an
  /// unpaired surrogate for `Path`), a NUL inside it or a failed allocation gives the null path.
  /// `Fs` is `std::filesystem::path` and nothing else. Only the standard strings made on the way
  /// allocate through the standard library, and may throw what it throws.
  template <class Fs,
            class = typename std::enable_if<std::is_same<Fs, std::filesystem::path>::value>::type>
  explicit BasicPath(const Fs& path)
      : BasicPath(detail::FsConvert<Char>::template From<Fs>(path)) {}

  /// The path as a `std::filesystem::path` (C++17), converted as the constructor above converts
  /// the other way. The null path, or a text that cannot be converted faithfully, gives the empty
  /// `std::filesystem::path`. May throw what the standard library throws.
  template <class Fs = std::filesystem::path>
  typename std::enable_if<std::is_same<Fs, std::filesystem::path>::value, Fs>::type
  ToFilesystemPath() const {
    return detail::FsConvert<Char>::template To<Fs>(m_text);
  }
#endif

  /// Shares the source's buffer and, if it has one, its path info.
  WINTEXT_API BasicPath(const BasicPath& source) noexcept;

  /// Takes the source's buffer and path info; the source is left as the empty path.
  BasicPath(BasicPath&& source) noexcept : BasicPath() { swap(source); }

  /// Releases the path info (freeing it, with its pieces, when this was its last holder), then the
  /// text buffer.
  WINTEXT_API ~BasicPath();

  /// Takes the source's buffer and path info. Safe when the source shares this path's buffer or
  /// path info, and when it is the head held in this path's own path info; assigning a path to
  /// itself changes nothing.
  WINTEXT_API BasicPath& operator=(const BasicPath& source) noexcept;

  /// Shares the string's buffer and drops the path info. The string may be a piece of this path's
  /// own path info (`*GetPathFirstEle()`, `*GetPathUnc()`).
  WINTEXT_API BasicPath& operator=(const StringType& text) noexcept;

  /// Holds a copy of the text (null gives the null path) and drops the path info. The text may
  /// point into this path's own text or path info.
  WINTEXT_API BasicPath& operator=(const Char* text) noexcept;
  /// The same for `char16_t` (and 16-bit `wchar_t`) text, for `PathW`.
  template <class Other>
  typename std::enable_if<detail::IsAltChar<Char, Other>::value, BasicPath&>::type operator=(
      const Other* text) noexcept {
    return *this = reinterpret_cast<const Char*>(text);
  }

  /// Exchanges buffers and path infos with the source, which releases this path's old ones when it
  /// goes.
  BasicPath& operator=(BasicPath&& source) noexcept {
    swap(source);
    return *this;
  }

  /// Exchanges the buffers and path infos of two paths. No count changes.
  void swap(BasicPath& other) noexcept {
    m_text.swap(other.m_text);
    Info* held = m_info;
    m_info = other.m_info;
    other.m_info = held;
  }

  /// The NUL-terminated text; valid while this path (or another sharing the buffer) lives.
  const Char* GetText() const noexcept { return m_text.GetText(); }
  /// `GetText()` as units of `T`: `char16_t`, or `wchar_t` where it is 16 bits, for `PathW`. The
  /// other text accessors have the same typed form (`GetPathEnd<wchar_t>()` and so on).
  template <class T>
  typename detail::TypedText<Char, T>::type GetText() const noexcept {
    return m_text.template GetText<T>();
  }
  /// Characters before the terminator.
  unsigned int GetLength() const noexcept { return m_text.GetLength(); }
  /// True for the null path: a missing text or an allocation that failed.
  bool IsNull() const noexcept { return m_text.IsNull(); }
  /// True for `Length` 0: the empty path and the null path.
  bool IsEmpty() const noexcept { return m_text.IsEmpty(); }
  /// The text buffer itself, for callers that inspect counts.
  const BasicStringData<Char>* GetData() const noexcept { return m_text.GetData(); }

  /// `GetText()` as `char16_t` units, for `PathW`.
  template <class C = Char>
  const typename std::enable_if<detail::IsAltChar<C, char16_t>::value, char16_t>::type* GetU16Text()
      const noexcept {
    return m_text.GetU16Text();
  }
#if defined(WINTEXT_WCHAR_IS_UTF16)
  /// `GetText()` as `wchar_t` units, for `PathW` where `wchar_t` is 16 bits (Windows), so that
  /// `CreateFileW(path.GetWText(), ...)` needs no cast.
  template <class C = Char>
  const typename std::enable_if<detail::IsAltChar<C, wchar_t>::value, wchar_t>::type* GetWText()
      const noexcept {
    return m_text.GetWText();
  }
#endif
#if defined(WINTEXT_HAS_STRING_VIEW)
  /// The text as a standard view (`std::string_view`, or `std::u16string_view` for `PathW`).
  std::basic_string_view<typename detail::ViewChar<Char>::type> View() const noexcept {
    return m_text.View();
  }
#endif

  // Comparison of two paths: their texts in the order of the strings' comparison (unsigned
  // character values, no case folding, no other normalisation: "C:\a" and "c:\A\" differ).
  /// Equal texts.
  friend bool operator==(const BasicPath& a, const BasicPath& b) noexcept {
    return a.m_text == b.m_text;
  }
  /// Different texts.
  friend bool operator!=(const BasicPath& a, const BasicPath& b) noexcept {
    return a.m_text != b.m_text;
  }
  /// Orders before.
  friend bool operator<(const BasicPath& a, const BasicPath& b) noexcept {
    return a.m_text < b.m_text;
  }
  /// Orders before or is equal.
  friend bool operator<=(const BasicPath& a, const BasicPath& b) noexcept {
    return a.m_text <= b.m_text;
  }
  /// Orders after.
  friend bool operator>(const BasicPath& a, const BasicPath& b) noexcept {
    return a.m_text > b.m_text;
  }
  /// Orders after or is equal.
  friend bool operator>=(const BasicPath& a, const BasicPath& b) noexcept {
    return a.m_text >= b.m_text;
  }

  // Reading in the manner of `std::basic_string_view`, as on the strings (see there): the null
  // path reads as the empty text.
  typedef const Char* const_iterator;  ///< iterators are pointers into the text
  typedef const_iterator iterator;     ///< the text is read-only
  typedef size_t size_type;            ///< counts in characters
  /// Characters before the terminator.
  size_t size() const noexcept { return m_text.size(); }
  /// The same as `size()`.
  size_t length() const noexcept { return m_text.size(); }
  /// True for no characters: the empty and the null path.
  bool empty() const noexcept { return m_text.empty(); }
  /// The NUL-terminated text.
  const Char* data() const noexcept { return m_text.data(); }
  /// The NUL-terminated text (`GetText()`); for `PathW` where `wchar_t` is 16 bits a
  /// `detail::WideTextPointer`, also a `const wchar_t*`, so that `CreateFileW(path.c_str(), ...)`
  /// compiles.
  typename detail::TextPointer<Char>::type c_str() const noexcept { return m_text.c_str(); }
  /// `data()` as units of `T` (`char16_t`, or `wchar_t` where it is 16 bits, for `PathW`).
  template <class T>
  typename detail::TypedText<Char, T>::type data() const noexcept {
    return m_text.template data<T>();
  }
  /// `c_str()` as units of `T`.
  template <class T>
  typename detail::TypedText<Char, T>::type c_str() const noexcept {
    return m_text.template data<T>();
  }
  /// The character at `index`; at or past `size()`, the terminator.
  const Char& operator[](size_t index) const noexcept { return m_text[index]; }
  /// The first character; the terminator for the empty path.
  const Char& front() const noexcept { return m_text.front(); }
  /// The last character; the terminator for the empty path.
  const Char& back() const noexcept { return m_text.back(); }
  /// The first character's place.
  const Char* begin() const noexcept { return m_text.begin(); }
  /// The place after the last character.
  const Char* end() const noexcept { return m_text.end(); }
#if defined(WINTEXT_HAS_STRING_VIEW)
  /// The text as a standard view (C++17), as `View()`.
  operator std::basic_string_view<typename detail::ViewChar<Char>::type>() const noexcept {
    return m_text.View();
  }
#endif
  /// True when the text begins with `prefix`: characters, not elements (`C:\dir` begins with
  /// `C:\d`), exact, no case folding; as on the strings.
  bool StartsWith(detail::TextSpan<Char> prefix) const noexcept {
    return m_text.StartsWith(prefix);
  }
  /// True when the text ends with `suffix`, as `StartsWith`.
  bool EndsWith(detail::TextSpan<Char> suffix) const noexcept { return m_text.EndsWith(suffix); }
  /// True when `part` stands anywhere in the text, as `StartsWith`.
  bool Contains(detail::TextSpan<Char> part) const noexcept { return m_text.Contains(part); }

  // The strings' operations on the path's text (see there), each giving a path: characters, not
  // elements, and no path info is made or kept.
  /// Returns the path without white space at its start and end, as `String::Trim()`.
  BasicPath Trim() const noexcept { return BasicPath(m_text.Trim()); }
  /// Returns the path without white space at its start.
  BasicPath TrimStart() const noexcept { return BasicPath(m_text.TrimStart()); }
  /// Returns the path without white space at its end.
  BasicPath TrimEnd() const noexcept { return BasicPath(m_text.TrimEnd()); }
  /// Returns the `count` characters from `pos` on, as `String::Substring`.
  BasicPath Substring(size_t pos, size_t count = StringType::npos) const noexcept {
    return BasicPath(m_text.Substring(pos, count));
  }
  /// Returns the position of the first `text` at or after `from`, or `npos`, as `String::Find`.
  size_t Find(detail::TextSpan<Char> text, size_t from = 0) const noexcept {
    return m_text.Find(text, from);
  }
  /// Returns the position of the first `c` at or after `from`, or `npos`.
  size_t Find(Char c, size_t from = 0) const noexcept { return m_text.Find(c, from); }
  /// Returns the position of the last `text` at or before `from`, or `npos`, as `String::RFind`.
  size_t RFind(detail::TextSpan<Char> text, size_t from = StringType::npos) const noexcept {
    return m_text.RFind(text, from);
  }
  /// Returns the position of the last `c` at or before `from`, or `npos`.
  size_t RFind(Char c, size_t from = StringType::npos) const noexcept {
    return m_text.RFind(c, from);
  }
  /// Returns the path with every `from` replaced by `to`, as `String::Replace`:
  /// `Path("C:/a/b").Replace("/", "\\") // "C:\\a\\b"`.
  BasicPath Replace(detail::TextSpan<Char> from, detail::TextSpan<Char> to) const noexcept {
    return BasicPath(m_text.Replace(from, to));
  }
  /// Returns the fields between the separators as paths, as `String::Split`: a search path
  /// (`Path("C:\\bin;D:\\tools").Split(';')`) gives its folders, empty fields kept.
  template <class Value = BasicPath>
  std::vector<Value> Split(Char separator) const noexcept {
    return m_text.template Split<Value>(separator);
  }
  /// Returns the path in uppercase, as `String::ToUpper()`.
  BasicPath ToUpper() const noexcept { return BasicPath(m_text.ToUpper()); }
  /// Returns the path in lowercase, as `String::ToLower()`.
  BasicPath ToLower() const noexcept { return BasicPath(m_text.ToLower()); }

  /// Equal to a text (or a string's text): `path == "C:\\dir"`, `pathW == u"C:\\dir"`. The
  /// strings' exact comparison; a null text equals no path.
  friend bool operator==(const BasicPath& a, detail::TextRef<Char> b) noexcept {
    return a.m_text == b;
  }
  /// The same with the text first.
  friend bool operator==(detail::TextRef<Char> a, const BasicPath& b) noexcept {
    return a == b.m_text;
  }
  /// Different from a text.
  friend bool operator!=(const BasicPath& a, detail::TextRef<Char> b) noexcept {
    return a.m_text != b;
  }
  /// The same with the text first.
  friend bool operator!=(detail::TextRef<Char> a, const BasicPath& b) noexcept {
    return a != b.m_text;
  }

  /// Appends characters to the text, with no separator (as `std::filesystem::path::operator+=`;
  /// `/=` joins): the path then holds its text followed by `text`, and no path info. The null path,
  /// a missing `text` (null, the null string, a standard text holding a NUL) or a failed
  /// allocation leaves the null path.
  BasicPath& operator+=(detail::TextSpan<Char> text) noexcept {
    return *this = m_text.Appended(text);
  }

  /// Returns the drive character (whatever stands before the colon, case unchanged), or 0.
  /// `Path("c:\\dir").GetDrive() // 'c'`
  WINTEXT_API Char GetDrive() const noexcept;
  /// Returns the UNC (`\\server\share\`, `\\?\UNC\server\share\`) or `\\?\` prefix, or null
  /// when there is none.
  /// `Path("\\\\srv\\share\\a").GetPathUnc()->GetText() // "\\\\srv\\share\\"`
  WINTEXT_API const StringType* GetPathUnc() const noexcept;
  /// Returns the first element after the prefix, drive and root (may be the empty string).
  /// `Path("C:\\dir\\file.txt").GetPathFirstEle()->GetText() // "dir"`
  WINTEXT_API const StringType* GetPathFirstEle() const noexcept;
  /// Returns the text of `GetPathFirstEle()`, or null.
  WINTEXT_API const Char* GetPathFirst() const noexcept;
  /// Returns what follows the first element and its backslash, in this path's own text.
  /// `Path("C:\\dir\\sub\\f").GetPathRest() // "sub\\f"`
  WINTEXT_API const Char* GetPathRest() const noexcept;
  /// Returns the head (the text before the last element's backslash, or before the first
  /// element when there is no such backslash) as a path of its own, which may be asked in turn.
  /// `Path("C:\\dir\\file.txt").GetPathPath()->GetText() // "C:\\dir"`
  WINTEXT_API const BasicPath* GetPathPath() const noexcept;
  /// Returns the text of `GetPathPath()`, or null.
  WINTEXT_API const Char* GetPathHead() const noexcept;
  /// Returns the last element, in this path's own text.
  /// `Path p = Path("C:\\dir") / "file.txt"; p.GetPathEnd() // "file.txt"`
  WINTEXT_API const Char* GetPathEnd() const noexcept;

  /// The text accessors' results as units of `T` (`char16_t`, or `wchar_t` where it is 16 bits,
  /// for `PathW`), so that they reach `std::u16string` and the W functions without a cast:
  /// `CreateFileW(p.GetText<wchar_t>(), ...)`, `std::u16string(p.GetPathEnd<char16_t>())`. The
  /// same pointers, with the same failure values (null).
  template <class T>
  typename detail::TypedText<Char, T>::type GetPathFirst() const noexcept {
    return detail::TextCast<T, Char>::Of(GetPathFirst());
  }
  /// `GetPathRest()` as units of `T`.
  template <class T>
  typename detail::TypedText<Char, T>::type GetPathRest() const noexcept {
    return detail::TextCast<T, Char>::Of(GetPathRest());
  }
  /// `GetPathHead()` as units of `T`.
  template <class T>
  typename detail::TypedText<Char, T>::type GetPathHead() const noexcept {
    return detail::TextCast<T, Char>::Of(GetPathHead());
  }
  /// `GetPathEnd()` as units of `T`.
  template <class T>
  typename detail::TypedText<Char, T>::type GetPathEnd() const noexcept {
    return detail::TextCast<T, Char>::Of(GetPathEnd());
  }
  /// `GetExtension()` as units of `T`.
  template <class T>
  typename detail::TypedText<Char, T>::type GetExtension() const noexcept {
    return detail::TextCast<T, Char>::Of(GetExtension());
  }

  /// Returns the path shortened for display to at most `limit` characters, in a new buffer of its
  /// own: the whole path when it fits; otherwise, for a limit of 7 or more, a leading drive and
  /// root backslash, "..." and the end of the path, starting at a backslash where the limit allows;
  /// the empty string for a smaller limit. A failed allocation gives the null string. Neither
  /// the path nor its path info is changed or read.
  WINTEXT_API StringType Truncate(unsigned int limit) const noexcept;

  /// Returns the join of base, one backslash and the relative part:
  /// `(Path("C:\\dir") / "file.txt").GetText() // "C:\\dir\\file.txt"`.
  /// A backslash at the end of the base is not doubled; a relative part that begins with a
  /// backslash gives the empty path; an empty base gives the relative part (the string form
  /// shares its buffer), and a null base (the null path, say from a failed join) joins as if it
  /// were empty, so it is not a failure that spreads; an empty relative part gives a copy of the
  /// base, sharing its path info. A null relative text gives the null path, and a failed
  /// allocation gives the null path too.
  friend BasicPath operator/(const BasicPath& base, const Char* relative) noexcept {
    return BasicPath(base, relative);
  }
  /// Joining with a string as the relative part. The null string has length 0 and joins as an
  /// empty part: a copy of the base, or the null path itself onto an empty base.
  friend BasicPath operator/(const BasicPath& base, const StringType& relative) noexcept {
    return BasicPath(base, relative);
  }
  /// The same for `char16_t` (and 16-bit `wchar_t`) text, for `PathW`.
  template <class Other>
  friend typename std::enable_if<detail::IsAltChar<Char, Other>::value, BasicPath>::type operator/(
      const BasicPath& base, const Other* relative) noexcept {
    return BasicPath(base, reinterpret_cast<const Char*>(relative));
  }

  /// Joining with another path's text as the relative part, by the same rules. A null base or a
  /// null relative path (a failure earlier on) gives the null path.
  friend BasicPath operator/(const BasicPath& base, const BasicPath& relative) noexcept {
    if (base.IsNull() || relative.IsNull()) return Failed();
    return BasicPath(base, relative.m_text);
  }
  /// Joining with a standard string (or, in C++17, view) of the path's character type as the
  /// relative part, copied as the string's sized constructor copies it. A null base, a NUL
  /// inside it or a failed copy gives the null path.
  template <class Text>
  friend typename std::enable_if<detail::IsStandardText<Char, Text>::value, BasicPath>::type
  operator/(const BasicPath& base, const Text& relative) noexcept {
    if (base.IsNull()) return Failed();
    const StringType part(relative);
    if (part.IsNull()) return Failed();
    return BasicPath(base, part);
  }
  /// Joins `relative` onto this path, as `*this = *this / relative`, except that the null path
  /// stays the null path whatever the relative part: a failure earlier in a chain of joins is
  /// never lost.
  template <class Relative>
  BasicPath& operator/=(const Relative& relative) noexcept {
    if (IsNull()) return *this;
    return *this = *this / relative;
  }

  // Path operations. Lexical only: nothing here reads the file system or the current directory.
  // Unlike the accessors above, each of them takes '/' as a separator as well as '\', and none
  // uses the path info, so they work on paths of any length. The null path gives null results.

  /// Returns the last element's extension, from its last dot ("archive.tar.gz" gives ".gz"), as a
  /// pointer into this path's own text; the empty text at the end of the text when the last
  /// element has none. Leading dots do not start one (".profile" has none), and "a." has ".".
  /// The last element follows the last separator and any drive or UNC share ("C:a.txt" gives
  /// ".txt", `\\srv\sh.x` none). Null for the null path.
  WINTEXT_API const Char* GetExtension() const noexcept;
  /// Returns the last element without its extension (`C:\dir\a.txt` gives "a"); the empty string
  /// for a path without a last element, the null string for the null path or a failed allocation.
  WINTEXT_API StringType GetStem() const noexcept;
  /// Returns this path with its last element's extension replaced
  /// (`Path("a.txt").WithExtension("md") // "a.md"`): an extension without a leading dot
  /// gets one ("txt" and ".txt" both give "a.txt"), and "" removes it. The null path for the
  /// null path, a null extension, an extension holding a separator, a path whose last element
  /// cannot carry one (the empty path, a root, a drive, a trailing separator, or a last element
  /// of dots alone such as "." or "..") and a failed allocation; and for a narrow text that ends
  /// in a lone lead byte of a double-byte ANSI code page, which would take the dot in.
  WINTEXT_API BasicPath WithExtension(const Char* extension) const noexcept;
  /// The same for a `char16_t` (and 16-bit `wchar_t`) extension, for `PathW`.
  template <class Other>
  typename std::enable_if<detail::IsAltChar<Char, Other>::value, BasicPath>::type WithExtension(
      const Other* extension) const noexcept {
    return WithExtension(reinterpret_cast<const Char*>(extension));
  }
  /// Returns true for a drive and root (`C:\`, "C:/") and for a path that starts with two
  /// separators (UNC, `\\?\`, `\\.\`); false for a drive-relative path ("C:foo"), a rooted path
  /// without a drive (`\foo`), a relative path, the empty path and the null path.
  WINTEXT_API bool IsAbsolute() const noexcept;
  /// Returns true when the text starts with `\\?\` exactly (backslashes; "//?/" is not one).
  WINTEXT_API bool IsExtendedLength() const noexcept;
  /// Returns the lexical normal form (`Path("C:/a/./b/../c").Normalize() // "C:\\a\\c"`): '/'
  /// becomes `\`; repeated separators collapse (the two that start a UNC path stay); "." elements
  /// go; ".." removes the element before it, is dropped at a root and kept at the start of a
  /// relative or drive-relative path (`a\..\..\b` gives `..\b`); a trailing separator goes except
  /// after a root. The empty path gives ".". A path that starts with `\\?\` comes back unchanged
  /// (sharing this path's buffer), as the system leaves such paths; so does the null path. A failed
  /// allocation gives the null path.
  WINTEXT_API BasicPath Normalize() const noexcept;
  /// Returns the relative path that leads from `base` to this path, both normalised first: `..\`
  /// for each of base's elements past the ones they share, then this path's remaining elements, or
  /// "." when there are neither. Elements, drives and shares match ignoring case, as
  /// `CompareIgnoreCase` compares. Defined when both paths are absolute on the same drive or
  /// share (a `\\?\` path and a plain one never share a root), or both are relative with no
  /// drive and no root; otherwise the null path: for a drive-relative or rooted-relative path on
  /// either side, for an empty or null path, for a null base, and when base, past the shared
  /// elements, climbs out with ".." (the way back would need the current directory's name). An
  /// empty base stands for ".". A result too long for a string, or a failed allocation, gives
  /// the null path too.
  WINTEXT_API BasicPath RelativeTo(const BasicPath& base) const noexcept;
  /// The extended-length (`\\?\`) form of an absolute path, normalised: `C:\a` gives
  /// `\\?\C:\a`, `\\srv\sh\a` gives `\\?\UNC\srv\sh\a`, `\\.\dev` gives
  /// `\\?\dev`. A path that already starts with `\\?\` comes back unchanged. The null path
  /// for a path that is not absolute, for the null path and for a failed allocation.
  WINTEXT_API BasicPath ToExtendedLength() const noexcept;

  /// Three-way comparison as Windows file systems compare names (ordinal, ignoring case): −1, 0
  /// or 1, by each UTF-16 unit's simple uppercase form, a text ordering after its proper
  /// prefixes. The texts are compared as they are: `C:\a` and "C:/a" differ (compare the
  /// `Normalize()` forms to compare paths). `Path` compares the UTF-16 forms of its texts in the
  /// ANSI code page. On Windows the system answers (`CompareStringOrdinal`); elsewhere a table
  /// made from the Unicode character data (its simple uppercase mappings). The system's table is
  /// narrower for a few units whose Unicode uppercase form does not map back to them (U+00B5,
  /// U+0131, U+017F, the titlecase digraphs, U+03C2 final sigma, Greek symbol variants), which
  /// compare as themselves on Windows. The null path compares as the empty text, as the
  /// comparison operators take it. Allocates nothing.
  WINTEXT_API int CompareIgnoreCase(const BasicPath& other) const noexcept;
  /// `CompareIgnoreCase(other) == 0`. Allocates nothing.
  WINTEXT_API bool EqualsIgnoreCase(const BasicPath& other) const noexcept;

  // Windows names: what Windows does with a name beyond its syntax. Like the path operations,
  // '/' separates as well as '\'; narrow text is read by the ANSI code page's characters, so
  // that the second byte of a double-byte character is never a separator, dot or colon.

  /// Returns true when Windows would not store some element as typed, as Python 3.13's
  /// `ntpath.isreserved` tells it: an element that ends in a space or a dot (`name.`), holds a
  /// colon (`a.txt:stream`), one of `*?"<>|` or a control character below 0x20, or whose part
  /// before its first dot, without trailing spaces, is a DOS device name ignoring case (`NUL`,
  /// `CON`, `CONIN$`, `CONOUT$`, `AUX`, `PRN`, `COM1`-`COM9`, `LPT1`-`LPT9`, and `COM` or `LPT`
  /// with a superscript digit one to three): `CON.txt`, `com1 .log`, `LPT¹`. The drive and the
  /// UNC share are not elements, and `.` and `..` are not reserved. False for the null path.
  /// Allocates nothing.
  WINTEXT_API bool IsReserved() const noexcept;

  /// Returns a file name that Windows stores as typed, made from `name`: each of `<>:"/\|?*`
  /// and each control character below 0x20 becomes `replacement`; trailing dots and spaces go;
  /// a device name gets `replacement` after the part before its first dot (`CON.txt` gives
  /// `CON_.txt`); the name is cut to 255 UTF-16 units without splitting a character; and an
  /// empty result is `replacement` alone. The result is never reserved (`IsReserved`), and a
  /// valid name comes back unchanged. The null string for a null name, for a replacement that
  /// may not stand in a name (one of the characters above, a dot, a space, a NUL; a surrogate;
  /// for narrow text, a byte that is not a whole character of the ANSI code page), and for a
  /// failed allocation.
  WINTEXT_API static StringType ToValidFileName(const Char* name,
                                                Char replacement = Char('_')) noexcept;
  /// The same for a `char16_t` (and 16-bit `wchar_t`) name, for `PathW`.
  template <class Other>
  static typename std::enable_if<detail::IsAltChar<Char, Other>::value, StringType>::type
  ToValidFileName(const Other* name, Other replacement = Other('_')) noexcept {
    return ToValidFileName(reinterpret_cast<const Char*>(name), static_cast<Char>(replacement));
  }

  /// Returns this path (the base) joined with a relative part that comes from outside, such as
  /// a name from an upload or an archive: the base, one backslash and the part's elements, with
  /// `.` elements dropped, `..` taking away the element before it and `/` written as `\`
  /// (`Path("C:\\up").JoinWithin("a/./b") // "C:\\up\\a\\b"`). The null path where the
  /// result would not name something inside the base: for a part that is empty or names the
  /// base itself (`.`, `a\..`), is absolute or rooted (`\x`), has a drive (`C:x`), is UNC,
  /// `\\?\` or `\\.\`, climbs out of the base with `..`, or holds an element that
  /// `IsReserved` refuses (`NUL`, `x.`, `a:b`); for a base that is not absolute (`IsAbsolute`);
  /// for a null part, the null path, a result of more than 32,767 characters and a failed
  /// allocation. Lexical only: links, junctions and short 8.3 names are the file system's.
  WINTEXT_API BasicPath JoinWithin(const Char* untrusted) const noexcept;
  /// The same for a `char16_t` (and 16-bit `wchar_t`) part, for `PathW`.
  template <class Other>
  typename std::enable_if<detail::IsAltChar<Char, Other>::value, BasicPath>::type JoinWithin(
      const Other* untrusted) const noexcept {
    return JoinWithin(reinterpret_cast<const Char*>(untrusted));
  }

  /// Returns the longest path that both paths lie in, as Python's `ntpath.commonpath([a, b])`
  /// gives it: this path's drive and root, then the leading elements that the two share, matched
  /// ignoring case as `CompareIgnoreCase` matches them (`.` elements and repeated separators are
  /// passed over, `..` is an element like any other), written with `\` and in this path's case
  /// (`Path("C:\\a\\B\\c").CommonPathWith(Path("c:/a/b/d")) // "C:\\a\\B"`). The null path
  /// where ntpath raises: one path absolute or rooted and the other not, different drives or
  /// shares; and for the null path on either side and a failed allocation.
  WINTEXT_API BasicPath CommonPathWith(const BasicPath& other) const noexcept;

  /// Returns the elements of the path, in order, as a range for a range-based `for`
  /// (`for (auto e : path.Elements())`): the texts between separators (`/` and `\`), empty ones
  /// passed over; the drive, the UNC share and the root are not among them (`C:\\a\\b` has
  /// `a` and `b`), and `.` and `..` are elements as written. Each is a
  /// `BasicPathElement<Char>` pointing into the path's text, valid while the range (which shares
  /// the path's buffer) or the path keeps it. Nothing is allocated; the null path has none.
  BasicPathElements<Char> Elements() const noexcept { return BasicPathElements<Char>(*this); }

  // Wildcards, Explorer's order and environment variables (docs/api.md, "Wildcards, natural
  // order and environment variables").
  /// Returns true when the last element (as `GetExtension` finds it: after the last `\` or '/'
  /// and after any drive or share) matches the wildcard pattern as `PathMatchSpecW` matches a
  /// name: `*` matches any run of characters, `?` exactly one character, and the others match
  /// themselves ignoring case as `CompareIgnoreCase` compares. The pattern is a list separated by
  /// ';' (so no pattern holds a ';'), spaces before each pattern are skipped, and the list matches
  /// when one of its patterns matches the whole element. A pattern starts the list and follows each
  /// ';' that is not the last character; an empty one (spaces alone, or nothing before a ';')
  /// matches the empty name only, and an empty list matches nothing. A pattern of `*.*` matches
  /// every name, one without a dot too. Narrow text is divided into
  /// the ANSI code page's characters, so no byte inside a character is a wildcard. A directory
  /// listing's DOS rules and short 8.3 names belong to the file system and are not applied. False
  /// for the null path and a null pattern. Allocates nothing.
  ///
  /// @code
  /// wintext::Path("C:\\photos\\IMG_01.JPG").MatchesPattern("*.png; *.jpg");  // true
  /// @endcode
  WINTEXT_API bool MatchesPattern(const Char* pattern) const noexcept;
  /// The same for a `char16_t` (and 16-bit `wchar_t`) pattern, for `PathW`.
  template <class Other>
  typename std::enable_if<detail::IsAltChar<Char, Other>::value, bool>::type MatchesPattern(
      const Other* pattern) const noexcept {
    return MatchesPattern(reinterpret_cast<const Char*>(pattern));
  }
  /// Returns −1, 0 or 1: the texts in the order that Windows Explorer lists names, as
  /// `BasicString::CompareNatural` compares them ("file2" before "file10"). Allocates nothing.
  int CompareNatural(const BasicPath& other) const noexcept {
    return m_text.CompareNatural(other.m_text);
  }
  /// Returns the text with each `%NAME%` replaced by the environment variable's value, as
  /// `BasicString::ExpandEnvironment()` (a string: the result need not be a path).
  StringType ExpandEnvironment() const noexcept { return m_text.ExpandEnvironment(); }
  /// Returns the text expanded with the caller's look-up, as
  /// `BasicString::ExpandEnvironment(lookUp)`.
  template <class LookUp>
  StringType ExpandEnvironment(LookUp&& lookUp) const {
    return m_text.ExpandEnvironment(static_cast<LookUp&&>(lookUp));
  }

 private:
  friend struct detail::PathAccess<Char>;
  friend struct PathHashIgnoreCase;
  friend class BasicPathElements<Char>;

  /// Where the next element begins, at or after `from` (the end of the element before it; 0 for
  /// the first, which passes over the drive and root), with its length in `length`; `size()` and
  /// length 0 when there is none. Reached through `Elements()`.
  WINTEXT_API size_t ElementAt(size_t from, size_t& length) const noexcept;

  /// The hash of the text folded as `CompareIgnoreCase` folds it, reached through
  /// `PathHashIgnoreCase`.
  WINTEXT_API size_t HashIgnoreCase() const noexcept;

  static BasicPath Failed() noexcept { return BasicPath(static_cast<const Char*>(nullptr)); }

  /// The joining constructors, reached through `operator/`.
  WINTEXT_API BasicPath(const BasicPath& base, const StringType& relative) noexcept;
  WINTEXT_API BasicPath(const BasicPath& base, const Char* relative) noexcept;

  /// The join proper, once the relative part is known not to start with a backslash and the
  /// base not to be empty.
  void Join(const BasicPath& base, const Char* relative, size_t length) noexcept;

  /// Makes and fills the path info unless there is one already (or the text is too long for it).
  void AnalysePath() const noexcept;

  StringType m_text;
  mutable Info* m_info;
};

typedef BasicPath<char> Path;             ///< 8-bit path
typedef BasicPath<unsigned short> PathW;  ///< 16-bit (UTF-16 code unit) path

/// One element of a path, as `BasicPath::Elements()` hands it out: a pointer into the path's
/// text and a count of characters, not terminated. Valid while the path keeps its buffer.
template <class Char>
class BasicPathElement {
 public:
  /// The empty element.
  BasicPathElement() noexcept : m_data(nullptr), m_size(0) {}
  /// The `size` characters at `data`.
  BasicPathElement(const Char* data, size_t size) noexcept : m_data(data), m_size(size) {}
  /// The first character, in the path's text (not terminated at the element's end).
  const Char* data() const noexcept { return m_data; }
  /// Characters in the element.
  size_t size() const noexcept { return m_size; }
  /// True for no characters (only the default element).
  bool empty() const noexcept { return m_size == 0; }
  /// The first character's place.
  const Char* begin() const noexcept { return m_data; }
  /// The place after the last character.
  const Char* end() const noexcept { return m_data + m_size; }
  /// The character at `index` (below `size()`).
  const Char& operator[](size_t index) const noexcept { return m_data[index]; }
#if defined(WINTEXT_HAS_STRING_VIEW)
  /// The element as a standard view (`std::string_view`, `std::u16string_view` for `PathW`).
  std::basic_string_view<typename detail::ViewChar<Char>::type> View() const noexcept {
    typedef typename detail::ViewChar<Char>::type Unit;
    return std::basic_string_view<Unit>(reinterpret_cast<const Unit*>(m_data), m_size);
  }
  /// The element as a standard view (C++17), as `View()`.
  operator std::basic_string_view<typename detail::ViewChar<Char>::type>() const noexcept {
    return View();
  }
#endif

 private:
  const Char* m_data;
  size_t m_size;
};

typedef BasicPathElement<char> PathElement;             ///< element of a `Path`
typedef BasicPathElement<unsigned short> PathElementW;  ///< element of a `PathW`

/// The elements of a path in order (see `BasicPath::Elements()`): a forward range whose
/// iterators step from element to element without allocating. The range holds a copy of the
/// path (sharing its buffer, one more count), so `for (auto e : Path(text).Elements())` is safe;
/// elements and iterators are valid while the range lives.
template <class Char>
class BasicPathElements {
 public:
  /// Steps over the elements of one path.
  class iterator {
   public:
    typedef std::forward_iterator_tag iterator_category;  ///< a forward iterator
    typedef BasicPathElement<Char> value_type;            ///< an element
    typedef ptrdiff_t difference_type;                    ///< a distance in elements
    typedef const value_type* pointer;                    ///< points to an element
    typedef value_type reference;                         ///< elements are made on the way

    /// The end of no range.
    iterator() noexcept : m_path(nullptr), m_start(0), m_size(0) {}
    /// The current element.
    value_type operator*() const noexcept {
      return value_type(m_path->GetText() + m_start, m_size);
    }
    /// Steps to the next element (or the end).
    iterator& operator++() noexcept {
      m_start = m_path->ElementAt(m_start + m_size, m_size);
      return *this;
    }
    /// Steps to the next element, returning where it stood.
    iterator operator++(int) noexcept {
      iterator before = *this;
      ++*this;
      return before;
    }
    /// The same place in the same path.
    friend bool operator==(const iterator& a, const iterator& b) noexcept {
      return a.m_path == b.m_path && a.m_start == b.m_start;
    }
    /// Another place.
    friend bool operator!=(const iterator& a, const iterator& b) noexcept { return !(a == b); }

   private:
    friend class BasicPathElements;
    iterator(const BasicPath<Char>* path, size_t start, size_t size) noexcept
        : m_path(path), m_start(start), m_size(size) {}
    const BasicPath<Char>* m_path;
    size_t m_start;
    size_t m_size;
  };
  typedef iterator const_iterator;  ///< the elements are read-only

  /// The elements of `path`, which the range shares.
  explicit BasicPathElements(const BasicPath<Char>& path) noexcept : m_path(path) {}
  /// The first element (the end when there is none).
  iterator begin() const noexcept {
    size_t size = 0;
    const size_t start = m_path.ElementAt(0, size);
    return iterator(&m_path, start, size);
  }
  /// The place after the last element.
  iterator end() const noexcept { return iterator(&m_path, m_path.size(), 0); }
  /// True when the path has no element.
  bool empty() const noexcept { return begin() == end(); }

 private:
  BasicPath<Char> m_path;
};

typedef BasicPathElements<char> PathElements;             ///< the elements of a `Path`
typedef BasicPathElements<unsigned short> PathElementsW;  ///< the elements of a `PathW`

/// The path info of a path: offsets and lengths (in characters, from the start of the
/// text) of its components, and the cached pieces. Made only by the analysis, shared by the
/// paths that point to it (`RefCount`), and freed with its pieces when the last one lets go.
template <class Char>
struct BasicPathInfo {
  int32_t RefCount;            ///< paths pointing here
  int16_t RestOffset;          ///< the rest: after the first element and its backslash
  int16_t EndOffset;           ///< the last element, which runs to the end
  int16_t FirstOffset;         ///< the first element
  int16_t FirstLength;         ///< length of the first element
  BasicString<Char> FirstEle;  ///< cached first element (empty until asked)
  int16_t HeadLength;          ///< length of the head, which starts at 0
  BasicPath<Char> HeadPath;    ///< cached head, with a path info of its own once asked
  int16_t UncLength;           ///< length of the prefix; 0 when there is none
  BasicString<Char> Unc;       ///< cached prefix (empty until asked)

  BasicPathInfo(const BasicPathInfo&) = delete;             ///< path infos are shared, not copied
  BasicPathInfo& operator=(const BasicPathInfo&) = delete;  ///< nor assigned

 private:
  friend struct detail::PathAccess<Char>;
  BasicPathInfo() noexcept
      : RefCount(1),
        RestOffset(0),
        EndOffset(0),
        FirstOffset(0),
        FirstLength(0),
        FirstEle(),
        HeadLength(0),
        HeadPath(),
        UncLength(0),
        Unc() {}
  // Members go in reverse order: the prefix, the head (its own path info, then its buffer), then
  // the first element.
  ~BasicPathInfo() = default;
};

typedef BasicPathInfo<char> PathInfo;             ///< path info of a `Path`
typedef BasicPathInfo<unsigned short> PathInfoW;  ///< path info of a `PathW`

#if defined(WINTEXT_HAS_FILESYSTEM)
namespace detail {
/// The path's UTF-8 form: `u8string()`, a `std::string` before C++20, a `std::u8string` after.
template <class Fs>
std::string FsUtf8(const Fs& path) {
  const auto bytes = path.u8string();
  return std::string(bytes.begin(), bytes.end());
}
/// A path from its UTF-8 form.
template <class Fs>
Fs FsFromUtf8(const std::string& bytes) {
#if defined(__cpp_lib_char8_t)
  return Fs(std::u8string(bytes.begin(), bytes.end()));
#else
  return std::filesystem::u8path(bytes);
#endif
}
/// True for well-formed text that the validators' counts can name (longer text is not taken).
inline bool FsWellFormed(const char* text, size_t length) noexcept {
  return length <= kUtfChunkLimit && ::FindInvalidUtf8(text, static_cast<int>(length)) == -1;
}
/// The same for 16-bit text.
template <class Unit>
bool FsWellFormed(const Unit* text, size_t length) noexcept {
  return length <= kUtfChunkLimit &&
         ::FindInvalidUtf16(Units16(text), static_cast<int>(length)) == -1;
}

// Each width, each native form: units as they are where the widths agree, converted (and
// refused where they are ill-formed) where they differ.
template <>
struct FsConvert<char> {
  template <class Fs>
  static Path From(const Fs& path) {
#if defined(_WIN32)
    if (!FsWellFormed(path.native().data(), path.native().size()))
      return Path(static_cast<const char*>(nullptr));
#endif
    return Path(FsUtf8(path));
  }
  template <class Fs>
  static Fs To(const String& text) {
    if (text.IsNull()) return Fs();
#if defined(_WIN32)
    if (!FsWellFormed(text.data(), text.size())) return Fs();
    return Fs(ToUtf16<wchar_t>(text.data(), text.size()));
#else
    return FsFromUtf8<Fs>(std::string(text.data(), text.size()));
#endif
  }
};
template <>
struct FsConvert<unsigned short> {
  template <class Fs>
  static PathW From(const Fs& path) {
#if defined(_WIN32)
    return PathW(path.native());
#else
    const std::string bytes = FsUtf8(path);
    if (!FsWellFormed(bytes.data(), bytes.size()))
      return PathW(static_cast<const unsigned short*>(nullptr));
    return PathW(ToUtf16(bytes));
#endif
  }
  template <class Fs>
  static Fs To(const StringW& text) {
    if (text.IsNull()) return Fs();
#if defined(_WIN32)
    return Fs(std::wstring(text.GetText<wchar_t>(), text.size()));
#else
    if (!FsWellFormed(text.data(), text.size())) return Fs();
    return FsFromUtf8<Fs>(ToUtf8(text.data(), text.size()));
#endif
  }
};
}  // namespace detail
#endif

/// Orders paths by `CompareIgnoreCase`: a `std::map` or `std::set` key compare for names as
/// Windows file systems compare them.
struct PathLessIgnoreCase {
  /// `a.CompareIgnoreCase(b) < 0`.
  template <class Char>
  bool operator()(const BasicPath<Char>& a, const BasicPath<Char>& b) const noexcept {
    return a.CompareIgnoreCase(b) < 0;
  }
};

/// Orders paths as Windows Explorer lists names, by `CompareNatural`: a `std::sort` or
/// `std::map` compare that puts "file2.txt" before "file10.txt".
struct PathLessNatural {
  /// `a.CompareNatural(b) < 0`.
  template <class Char>
  bool operator()(const BasicPath<Char>& a, const BasicPath<Char>& b) const noexcept {
    return a.CompareNatural(b) < 0;
  }
};

/// Equality by `EqualsIgnoreCase`, for `std::unordered_map` keys with `PathHashIgnoreCase`.
struct PathEqualIgnoreCase {
  /// `a.EqualsIgnoreCase(b)`.
  template <class Char>
  bool operator()(const BasicPath<Char>& a, const BasicPath<Char>& b) const noexcept {
    return a.EqualsIgnoreCase(b);
  }
};

/// A hash consistent with `PathEqualIgnoreCase`: paths equal ignoring case hash alike.
struct PathHashIgnoreCase {
  /// The hash of the path's text with each UTF-16 unit in its uppercase form.
  template <class Char>
  size_t operator()(const BasicPath<Char>& path) const noexcept {
    return path.HashIgnoreCase();
  }
};

}  // namespace wintext

namespace std {
/// The strings' hash over the path's text, so that paths can key unordered containers.
template <class Char>
struct hash<wintext::BasicPath<Char> > {
  size_t operator()(const wintext::BasicPath<Char>& path) const noexcept {
    return wintext::detail::HashText(path.GetText(), path.GetLength());
  }
};
}  // namespace std

#endif  // WINTEXT_PATH_H

#endif /* __cplusplus */
