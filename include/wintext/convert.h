/* SPDX-License-Identifier: MIT */
#if !defined(__cplusplus)
#error "<wintext/convert.h> is C++; from C, include <wintext/charset.h> (the plain functions)"
#else
/// @file convert.h
/// Whole-text UTF-8 / UTF-16 conversion into standard strings, sized exactly: the lenient
/// conversions of `<wintext/charset.h>` over a whole text (`ToUtf16`, `ToUtf8`), and the
/// replacing ones (`ToUtf16Replacing`, `ToUtf8Replacing`), and the conversions by code page
/// (`ToUtf16(text, codePage)`, `FromUtf16`, `Utf8ToAnsi`, `AnsiToUtf8`). docs/api.md (Whole-text
/// conversion, Code pages by name) has the guide.
#ifndef WINTEXT_CONVERT_H
#define WINTEXT_CONVERT_H

#include <stddef.h>

#include <string>

#include <wintext/char_types.h>
#include <wintext/charset.h>

namespace wintext {
namespace detail {

/// The most bytes or units one plain-function call is given: inside the `int` counts, and small
/// enough that three UTF-8 bytes a unit stay inside the `unsigned int` capacity.
const size_t kUtfChunkLimit = static_cast<size_t>(1) << 30;

/// Bytes in a UTF-8 sequence that begins with `first`, under the conversions' lenient reading.
inline size_t LenientSequenceLength(char first) noexcept {
  const unsigned byte = static_cast<unsigned char>(first);
  return byte < 0xC0u   ? 1
         : byte < 0xE0u ? 2
         : byte < 0xF0u ? 3
         : byte < 0xF8u ? 4
         : byte < 0xFCu ? 5
                        : 6;
}

inline bool StartsWithMark(const char* text, size_t available) noexcept {
  return available >= 3 && static_cast<unsigned char>(text[0]) == 0xEFu &&
         static_cast<unsigned char>(text[1]) == 0xBBu &&
         static_cast<unsigned char>(text[2]) == 0xBFu;
}

/// Where the chunk of `text` that begins at `start` (a sequence's first byte) ends: the end of
/// the text if at most `limit` bytes remain, else the first byte of the first sequence that would
/// not end within `limit` bytes. Reads nothing at or beyond `start + limit`. `limit` >= 6.
inline size_t Utf8ChunkEnd(const char* text, size_t start, size_t length, size_t limit) noexcept {
  if (length - start <= limit) return length;
  size_t at = start;
  for (;;) {
    const size_t next = at + LenientSequenceLength(text[at]);
    if (next > start + limit) return at;
    at = next;
  }
}

/// Where a chunk of 16-bit text that begins at `start` ends: never between a high surrogate and
/// what follows it. `limit` >= 2.
inline size_t Utf16ChunkEnd(const unsigned short* text, size_t start, size_t count,
                            size_t limit) noexcept {
  if (count - start <= limit) return count;
  const size_t end = start + limit;
  return ::IsUtf16HighSurrogate(text[end - 1]) != 0 ? end - 1 : end;
}

/// Walks the chunks of a UTF-8 text: for each one, the marks that begin it after the first chunk
/// (the conversion would skip a mark at the start of a chunk, where the whole text has U+FEFF)
/// and the rest of it.
template <class Visit>
void ForEachUtf8Chunk(const char* text, size_t length, size_t limit, Visit& visit) {
  if (limit < 6) limit = 6;
  for (size_t start = 0; start < length;) {
    const size_t end = Utf8ChunkEnd(text, start, length, limit);
    size_t at = start;
    size_t marks = 0;
    if (start != 0) {
      while (StartsWithMark(text + at, end - at)) at += 3, ++marks;
    }
    visit(marks, text + at, static_cast<int>(end - at));
    start = end;
  }
}

/// A capacity for the plain functions; every caller's value is below 2^32 (chunks of at most
/// 2^30 units or bytes). Taking 64 bits keeps the cast meaningful where size_t has 32.
inline unsigned int Capacity(unsigned long long n) noexcept { return static_cast<unsigned int>(n); }

struct Utf16Total {
  size_t units;
  void operator()(size_t marks, const char* chunk, int bytes) noexcept {
    units += marks + ::Utf16LengthFromUtf8(chunk, bytes);
  }
};

template <class Unit>
struct Utf16Writer {
  Unit* out;
  void operator()(size_t marks, const char* chunk, int bytes) noexcept {
    for (; marks != 0; --marks) *out++ = static_cast<Unit>(0xFEFF);
    const size_t units = ::Utf16LengthFromUtf8(chunk, bytes);
    // One unit more than the terminator: an incomplete final sequence is dropped only with room.
    ::ConvertUtf8ToUtf16(chunk, bytes, Units16(out), Capacity(units + 2));
    out += units;
  }
};

/// `ToUtf16` with chunks of at most `limit` bytes (at least 6).
template <class Unit>
std::basic_string<Unit> ToUtf16InChunks(const char* text, size_t length, size_t limit) {
  std::basic_string<Unit> result;
  if (text == nullptr || length == 0) return result;
  Utf16Total total = {0};
  ForEachUtf8Chunk(text, length, limit, total);
  result.resize(total.units + 2);
  // &result[0]: before C++17 a standard string's data() is const.
  Utf16Writer<Unit> writer = {&result[0]};  // NOLINT(readability-container-data-pointer)
  ForEachUtf8Chunk(text, length, limit, writer);
  result.resize(total.units);
  return result;
}

/// `ToUtf8` with chunks of at most `limit` units (at least 2).
inline std::string ToUtf8InChunks(const unsigned short* text, size_t count, size_t limit) {
  std::string result;
  if (text == nullptr || count == 0) return result;
  if (limit < 2) limit = 2;
  size_t total = 0;
  for (size_t start = 0, end; start < count; start = end) {
    end = Utf16ChunkEnd(text, start, count, limit);
    total += ::Utf8LengthFromUtf16(text + start, static_cast<int>(end - start), 0);
  }
  result.resize(total + 1);
  size_t written = 0;
  for (size_t start = 0, end; start < count; start = end) {
    end = Utf16ChunkEnd(text, start, count, limit);
    const int units = static_cast<int>(end - start);
    const size_t bytes = ::Utf8LengthFromUtf16(text + start, units, 0);
    ::ConvertUtf16ToUtf8(text + start, units, &result[written], Capacity(bytes + 1), 0);
    written += bytes;
  }
  result.resize(total);
  return result;
}

template <class Unit>
size_t TerminatedLength(const Unit* text) noexcept {
  size_t n = 0;
  if (text != nullptr)
    while (text[n] != 0) ++n;
  return n;
}

/// One UTF-8 sequence at the start of `available` (>= 1) bytes, by Unicode's well-formedness
/// (its table of well-formed byte sequences): `length` bytes read and, when `valid`, the code
/// point they encode. An ill-formed start gives its maximal subpart: the longest prefix of a
/// well-formed sequence there (at least its first byte), which one U+FFFD replaces. The library's
/// strict decoder reads the same; its tests hold the two together.
struct Utf8Step {
  size_t length;
  char32_t value;
  bool valid;
};
inline Utf8Step DecodeUtf8Step(const char* text, size_t available) noexcept {
  const unsigned lead = static_cast<unsigned char>(text[0]);
  Utf8Step step = {1, lead, lead < 0x80u};
  if (step.valid) return step;
  size_t need;           // continuation bytes
  unsigned low = 0x80u;  // the range of the second byte
  unsigned high = 0xBFu;
  if (lead >= 0xC2u && lead <= 0xDFu) {
    need = 1;
  } else if (lead >= 0xE0u && lead <= 0xEFu) {
    need = 2;
    if (lead == 0xE0u) low = 0xA0u;   // no overlong forms
    if (lead == 0xEDu) high = 0x9Fu;  // no surrogates
  } else if (lead >= 0xF0u && lead <= 0xF4u) {
    need = 3;
    if (lead == 0xF0u) low = 0x90u;   // no overlong forms
    if (lead == 0xF4u) high = 0x8Fu;  // nothing above U+10FFFF
  } else {
    return step;  // a stray continuation byte, C0, C1 or F5 to FF: never part of a sequence
  }
  char32_t value = lead & (0x3Fu >> need);
  for (size_t i = 1; i <= need; ++i, low = 0x80u, high = 0xBFu) {
    if (i >= available) return step;
    const unsigned byte = static_cast<unsigned char>(text[i]);
    if (byte < low || byte > high) return step;
    value = (value << 6) | (byte & 0x3Fu);
    step.length = i + 1;
  }
  step.value = value;
  step.valid = true;
  return step;
}

template <class Unit>
void AppendUtf16(std::basic_string<Unit>& out, char32_t value) {
  if (value < 0x10000u) {
    out.push_back(static_cast<Unit>(value));
  } else {
    out.push_back(static_cast<Unit>(0xD7C0u + (value >> 10)));
    out.push_back(static_cast<Unit>(0xDC00u | (value & 0x3FFu)));
  }
}

inline void AppendUtf8(std::string& out, char32_t value) {
  if (value < 0x80u) {
    out.push_back(static_cast<char>(value));
  } else if (value < 0x800u) {
    out.push_back(static_cast<char>(0xC0u | (value >> 6)));
    out.push_back(static_cast<char>(0x80u | (value & 0x3Fu)));
  } else if (value < 0x10000u) {
    out.push_back(static_cast<char>(0xE0u | (value >> 12)));
    out.push_back(static_cast<char>(0x80u | ((value >> 6) & 0x3Fu)));
    out.push_back(static_cast<char>(0x80u | (value & 0x3Fu)));
  } else {
    out.push_back(static_cast<char>(0xF0u | (value >> 18)));
    out.push_back(static_cast<char>(0x80u | ((value >> 12) & 0x3Fu)));
    out.push_back(static_cast<char>(0x80u | ((value >> 6) & 0x3Fu)));
    out.push_back(static_cast<char>(0x80u | (value & 0x3Fu)));
  }
}

/// Appends the conversion of well-formed UTF-8 (FindInvalidUtf8 gave -1 for it): marks kept as
/// U+FEFF, where the plain conversion would skip one at the start.
template <class Unit>
void AppendWellFormedUtf8(std::basic_string<Unit>& out, const char* text, size_t length) {
  for (; StartsWithMark(text, length); text += 3, length -= 3)
    out.push_back(static_cast<Unit>(0xFEFF));
  if (length == 0) return;
  const int bytes = static_cast<int>(length);
  const size_t at = out.size();
  const size_t units = ::Utf16LengthFromUtf8(text, bytes);
  out.resize(at + units + 1);
  ::ConvertUtf8ToUtf16(text, bytes, Units16(&out[at]), Capacity(units + 1));
  out.resize(at + units);
}

/// After an ill-formed place, the replacing conversions go on one sequence (or unit) at a time
/// until this many well-formed bytes (units) in a row, so that text with many errors is not
/// handed to the plain functions in tiny chunks; then the validated runs take over again.
const size_t kReplacingCleanRun = 64;

/// `ToUtf16Replacing` that validates at most `limit` bytes (at least 4) a call.
template <class Unit>
std::basic_string<Unit> ToUtf16ReplacingInChunks(const char* text, size_t length, size_t limit) {
  std::basic_string<Unit> out;
  if (text == nullptr) return out;
  if (limit < 4) limit = 4;
  for (size_t at = 0; at < length;) {
    const size_t window = length - at < limit ? length - at : limit;
    const int invalid = ::FindInvalidUtf8(text + at, static_cast<int>(window));
    const size_t run = invalid < 0 ? window : static_cast<size_t>(invalid);
    AppendWellFormedUtf8(out, text + at, run);
    at += run;
    if (at == length || run == window) continue;
    // Ill-formed here, or a sequence that the window cut: decided on the whole text, one
    // sequence at a time.
    for (size_t clean = 0; at < length && clean < kReplacingCleanRun;) {
      const Utf8Step step = DecodeUtf8Step(text + at, length - at);
      clean = step.valid ? clean + step.length : 0;
      AppendUtf16(out, step.valid ? step.value : static_cast<char32_t>(0xFFFD));
      at += step.length;
    }
  }
  return out;
}

/// `ToUtf8Replacing` that validates at most `limit` units (at least 2) a call.
inline std::string ToUtf8ReplacingInChunks(const unsigned short* text, size_t count, size_t limit) {
  std::string out;
  if (text == nullptr) return out;
  if (limit < 2) limit = 2;
  out.reserve(count);  // a byte a unit at the least
  for (size_t at = 0; at < count;) {
    const size_t window = count - at < limit ? count - at : limit;
    const int invalid = ::FindInvalidUtf16(text + at, static_cast<int>(window));
    const size_t run = invalid < 0 ? window : static_cast<size_t>(invalid);
    if (run != 0) {
      const int units = static_cast<int>(run);
      const size_t written = out.size();
      const size_t bytes = ::Utf8LengthFromUtf16(text + at, units, 0);
      out.resize(written + bytes + 1);
      ::ConvertUtf16ToUtf8(text + at, units, &out[written], Capacity(bytes + 1), 0);
      out.resize(written + bytes);
      at += run;
    }
    if (at == count || run == window) continue;
    // An unpaired surrogate, or a pair that the window cut: decided on the whole text, one
    // character at a time.
    for (size_t clean = 0; at < count && clean < kReplacingCleanRun;) {
      const unsigned unit = text[at];
      const bool surrogate = unit >= 0xD800u && unit <= 0xDFFFu;
      const bool pair = surrogate && unit <= 0xDBFFu && at + 1 < count && text[at + 1] >= 0xDC00u &&
                        text[at + 1] <= 0xDFFFu;
      const char32_t value = pair ? 0x10000u + ((unit - 0xD800u) << 10) + (text[at + 1] - 0xDC00u)
                             : surrogate ? 0xFFFDu
                                         : unit;
      const size_t units = pair ? 2 : 1;
      clean = surrogate && !pair ? 0 : clean + units;
      AppendUtf8(out, value);
      at += units;
    }
  }
  return out;
}

}  // namespace detail

/// Returns the UTF-16 form of `length` bytes of UTF-8, as `std::u16string`, or as `std::wstring`
/// with `ToUtf16<wchar_t>` where `wchar_t` is 16 bits.
///
/// The text is measured with `Utf16LengthFromUtf8` and converted with `ConvertUtf8ToUtf16`, so
/// the result is exactly what those give under their lenient rules (a leading byte-order mark
/// skipped, unpaired high surrogates and an incomplete final sequence dropped, U+FFFD beyond
/// U+10FFFF; validate first with `FindInvalidUtf8` where that matters, or use
/// `ToUtf16Replacing`). NULs inside `length` are converted like any other unit. A text longer
/// than the plain functions' `int` counts can name (2^30 bytes at a time are given to them) is
/// converted in chunks that end on whole characters of the lenient reading, so the result equals
/// the conversion of the whole text; nothing is refused and nothing wraps. The result has at most
/// `length` units.
///
/// A null text gives the empty result, with any length (with a length of 0 it is simply the empty
/// text; with another, it is the failure value). Memory comes from the standard string, which
/// throws `std::bad_alloc` when it cannot allocate: these conversions are the one part of the
/// interface that allocates through the standard library and may throw.
///
/// @code
/// std::u16string wide = wintext::ToUtf16("caf\xC3\xA9", 5);  // u"caf\u00E9"
/// @endcode
template <class Unit = char16_t>
typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value,
                        std::basic_string<Unit> >::type
ToUtf16(const char* text, size_t length) {
  return detail::ToUtf16InChunks<Unit>(text, length, detail::kUtfChunkLimit);
}
/// Returns the UTF-16 form of a NUL-terminated UTF-8 text, as above; null gives the empty result.
template <class Unit = char16_t>
typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value,
                        std::basic_string<Unit> >::type
ToUtf16(const char* text) {
  return ToUtf16<Unit>(text, detail::TerminatedLength(text));
}
/// Returns the UTF-16 form of a standard string's bytes, as above.
template <class Unit = char16_t, class Traits, class Alloc>
typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value,
                        std::basic_string<Unit> >::type
ToUtf16(const std::basic_string<char, Traits, Alloc>& text) {
  return ToUtf16<Unit>(text.data(), text.size());
}
#if defined(WINTEXT_HAS_STRING_VIEW)
/// Returns the UTF-16 form of a view's bytes, as above (C++17).
template <class Unit = char16_t>
typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value,
                        std::basic_string<Unit> >::type
ToUtf16(std::string_view text) {
  return ToUtf16<Unit>(text.data(), text.size());
}
#endif

/// Returns the UTF-8 form of `length` 16-bit units (`char16_t`, `unsigned short`, or `wchar_t`
/// where it is 16 bits), without a byte-order mark.
///
/// As `ToUtf16` does, it measures with `Utf8LengthFromUtf16`, converts with `ConvertUtf16ToUtf8`
/// (so unpaired high surrogates are dropped; validate first with `FindInvalidUtf16`, or use
/// `ToUtf8Replacing`), converts NULs inside `length`, takes a text of any length in chunks that
/// never split a surrogate pair, gives the empty result for a null text and may throw
/// `std::bad_alloc`. The result has at most `3 * length` bytes.
///
/// @code
/// std::string narrow = wintext::ToUtf8(u"caf\u00E9");  // "caf\xC3\xA9"
/// @endcode
template <class Unit>
typename std::enable_if<detail::IsCharOf<unsigned short, Unit>::value, std::string>::type ToUtf8(
    const Unit* text, size_t length) {
  return detail::ToUtf8InChunks(detail::Units16(text), length, detail::kUtfChunkLimit);
}
/// Returns the UTF-8 form of a NUL-terminated 16-bit text, as above; null gives the empty result.
template <class Unit>
typename std::enable_if<detail::IsCharOf<unsigned short, Unit>::value, std::string>::type ToUtf8(
    const Unit* text) {
  return ToUtf8(text, detail::TerminatedLength(text));
}
/// Returns the UTF-8 form of a standard 16-bit string, as above.
template <class Unit, class Traits, class Alloc>
typename std::enable_if<detail::IsCharOf<unsigned short, Unit>::value, std::string>::type ToUtf8(
    const std::basic_string<Unit, Traits, Alloc>& text) {
  return ToUtf8(text.data(), text.size());
}
#if defined(WINTEXT_HAS_STRING_VIEW)
/// Returns the UTF-8 form of a standard 16-bit view, as above (C++17).
template <class Unit, class Traits>
typename std::enable_if<detail::IsCharOf<unsigned short, Unit>::value, std::string>::type ToUtf8(
    std::basic_string_view<Unit, Traits> text) {
  return ToUtf8(text.data(), text.size());
}
#endif

/// Returns the UTF-16 form of `length` bytes of UTF-8, each ill-formed subsequence replaced by
/// one U+FFFD as Unicode's "substitution of maximal subparts" has it (the practice of the WHATWG
/// decoder and of Python's `errors="replace"`): the longest start of a well-formed sequence that
/// stands there, or else one byte, becomes one U+FFFD. Overlong forms, surrogates, values beyond
/// U+10FFFF, stray continuation bytes and truncated sequences are all replaced; a leading
/// byte-order mark is kept as U+FEFF. Well-formed text gives what `ToUtf16` gives (but for that
/// mark). NULs inside `length` are converted; a null text gives the empty result.
///
/// @code
/// wintext::ToUtf16Replacing("a\xC0\xAF");  // u"a\uFFFD\uFFFD": C0 starts no sequence
/// @endcode
template <class Unit = char16_t>
typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value,
                        std::basic_string<Unit> >::type
ToUtf16Replacing(const char* text, size_t length) {
  return detail::ToUtf16ReplacingInChunks<Unit>(text, length, detail::kUtfChunkLimit);
}
/// Returns the same for a NUL-terminated UTF-8 text.
template <class Unit = char16_t>
typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value,
                        std::basic_string<Unit> >::type
ToUtf16Replacing(const char* text) {
  return ToUtf16Replacing<Unit>(text, detail::TerminatedLength(text));
}
/// Returns the same for a standard string's bytes.
template <class Unit = char16_t, class Traits, class Alloc>
typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value,
                        std::basic_string<Unit> >::type
ToUtf16Replacing(const std::basic_string<char, Traits, Alloc>& text) {
  return ToUtf16Replacing<Unit>(text.data(), text.size());
}
#if defined(WINTEXT_HAS_STRING_VIEW)
/// Returns the same for a view's bytes (C++17).
template <class Unit = char16_t>
typename std::enable_if<detail::IsAltChar<unsigned short, Unit>::value,
                        std::basic_string<Unit> >::type
ToUtf16Replacing(std::string_view text) {
  return ToUtf16Replacing<Unit>(text.data(), text.size());
}
#endif

/// Returns the UTF-8 form of `length` 16-bit units, each unpaired surrogate replaced by U+FFFD
/// (EF BF BD): well-formed text gives what `ToUtf8` gives, a leading U+FEFF kept. NULs inside
/// `length` are converted; a null text gives the empty result.
///
/// @code
/// wintext::ToUtf8Replacing(u"a\xD800");  // "a\xEF\xBF\xBD"
/// @endcode
template <class Unit>
typename std::enable_if<detail::IsCharOf<unsigned short, Unit>::value, std::string>::type
ToUtf8Replacing(const Unit* text, size_t length) {
  return detail::ToUtf8ReplacingInChunks(detail::Units16(text), length, detail::kUtfChunkLimit);
}
/// Returns the same for a NUL-terminated 16-bit text.
template <class Unit>
typename std::enable_if<detail::IsCharOf<unsigned short, Unit>::value, std::string>::type
ToUtf8Replacing(const Unit* text) {
  return ToUtf8Replacing(text, detail::TerminatedLength(text));
}
/// Returns the same for a standard 16-bit string.
template <class Unit, class Traits, class Alloc>
typename std::enable_if<detail::IsCharOf<unsigned short, Unit>::value, std::string>::type
ToUtf8Replacing(const std::basic_string<Unit, Traits, Alloc>& text) {
  return ToUtf8Replacing(text.data(), text.size());
}
#if defined(WINTEXT_HAS_STRING_VIEW)
/// Returns the same for a standard 16-bit view (C++17).
template <class Unit, class Traits>
typename std::enable_if<detail::IsCharOf<unsigned short, Unit>::value, std::string>::type
ToUtf8Replacing(std::basic_string_view<Unit, Traits> text) {
  return ToUtf8Replacing(text.data(), text.size());
}
#endif

namespace detail {

/// Converts `length` units of `text` (a standard string's: a NUL follows them) to `To` through
/// `convert(source, destination, capacity)` (a plain conversion by code page), piece by piece
/// between NULs, which it keeps: NUL is a whole character in every code page, and each piece
/// ends at one. `units` is the most destination units one source unit
/// can take. False when a piece fails (a code page the system does not have, or a text whose
/// size the plain functions' `int` capacities cannot name).
template <class From, class To, class Convert>
bool ConvertPieces(const From* text, size_t length, size_t units, std::basic_string<To>& out,
                   Convert convert) {
  const auto kMost = static_cast<size_t>(0x7FFFFFFF);
  for (size_t at = 0; at <= length;) {
    size_t end = at;
    while (end < length && text[end] != From()) ++end;
    if (end > at) {
      if (end - at > (kMost - 1) / units) return false;
      const size_t written = out.size();
      const size_t room = (end - at) * units + 1;
      out.resize(written + room);
      if (convert(text + at, &out[written], static_cast<int>(room)) == 0) return false;
      out.resize(written + std::char_traits<To>::length(out.data() + written));
    }
    if (end < length) out.push_back(To());
    at = end + 1;
  }
  return true;
}

}  // namespace detail

/// Returns the UTF-16 form of a text in code page `codePage` (1251, 932, 65001, ...; 0 is the
/// ANSI code page and 1 the OEM code page), through `ConvertMbToUtf16Cp`: bytes that the code
/// page leaves undefined read as Windows reads them. NULs are converted like any other
/// character. The empty result when the system does not have the code page (or the text is too
/// long for the plain functions' `int` capacities); may throw `std::bad_alloc`.
///
/// @code
/// std::u16string wide = wintext::ToUtf16("\xCF\xF0\xE8\xE2\xE5\xF2", 1251);  // u"Привет"
/// @endcode
inline std::u16string ToUtf16(const std::string& text, unsigned codePage) {
  std::u16string out;
  // Every byte gives at most one unit (a pair of bytes one unit), in every code page.
  const bool whole =
      detail::ConvertPieces(text.data(), text.size(), 1, out,
                            [codePage](const char* piece, char16_t* to, int room) noexcept {
                              return ConvertMbToUtf16Cp(piece, to, room, codePage);
                            });
  if (!whole) out.clear();
  return out;
}

/// Returns the form of UTF-16 text in code page `codePage`, through `ConvertUtf16ToMbCp`, without
/// "best fit" look-alikes: a character that has no form there becomes the code page's default
/// character ("?"). When `lost` is not null, `*lost` tells whether that happened (as
/// WideCharToMultiByte's lpUsedDefaultChar does; in UTF-8, whether an unpaired surrogate became
/// U+FFFD), or whether the conversion failed: the empty result for a nonempty text, when the
/// system does not have the code page. NULs are converted; may throw `std::bad_alloc`.
///
/// @code
/// bool lost;
/// std::string sjis = wintext::FromUtf16(u"\u65E5\u672C", 932, &lost);  // "\x93\xFA\x96\x7B"
/// @endcode
inline std::string FromUtf16(const std::u16string& text, unsigned codePage, bool* lost = nullptr) {
  std::string out;
  bool defaulted = false;
  // At most four bytes a unit: UTF-8 takes three, and four for a pair.
  const bool whole = detail::ConvertPieces(
      text.data(), text.size(), 4, out,
      [codePage, &defaulted](const char16_t* piece, char* to, int room) noexcept {
        int used = 0;
        const int converted = ConvertUtf16ToMbCp(piece, to, room, codePage, &used);
        if (used != 0) defaulted = true;
        return converted;
      });
  if (!whole) out.clear();
  if (lost != nullptr) *lost = defaulted || (!whole && !text.empty());
  return out;
}

/// Returns UTF-8 text in the ANSI code page: `FromUtf16(ToUtf16Replacing(utf8), 0, lost)`, so
/// that an ill-formed UTF-8 sequence becomes U+FFFD and then a default character, and sets `*lost`.
///
/// @code
/// std::string ansi = wintext::Utf8ToAnsi("caf\xC3\xA9");  // "caf\xE9" in Windows-1252
/// @endcode
inline std::string Utf8ToAnsi(const std::string& utf8, bool* lost = nullptr) {
  return FromUtf16(ToUtf16Replacing(utf8), 0, lost);
}

/// Returns text in the ANSI code page as UTF-8: `ToUtf8Replacing(ToUtf16(ansi, 0))`.
///
/// @code
/// std::string utf8 = wintext::AnsiToUtf8("caf\xE9");  // "caf\xC3\xA9" in Windows-1252
/// @endcode
inline std::string AnsiToUtf8(const std::string& ansi) { return ToUtf8Replacing(ToUtf16(ansi, 0)); }

}  // namespace wintext

#endif  // WINTEXT_CONVERT_H

#endif /* __cplusplus */
