// SPDX-License-Identifier: MIT
// The library's own access to string buffers: the static buffers, the counting rule, the sized
// constructor and AssignText. Used by the strings, the captions and the paths; not public.
#ifndef WINTEXT_SRC_STRING_BUFFER_H
#define WINTEXT_SRC_STRING_BUFFER_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <wintext/string.h>

#include "charset/terminated.h"
#include "platform/memory.h"

namespace wintext {

// The static buffers: the empty string (RefCount 1) and the null string (RefCount 0). Their
// Length of 0 keeps them out of the counting rule, so they are never written or freed.
extern StringData EmptyData;
extern StringData NullData;
extern StringDataW EmptyDataW;
extern StringDataW NullDataW;

namespace internal {

template <class Char>
struct StaticBuffers;
template <>
struct StaticBuffers<char> {
  static StringData* Empty() noexcept { return &EmptyData; }
  static StringData* Null() noexcept { return &NullData; }
};
template <>
struct StaticBuffers<unsigned short> {
  static StringDataW* Empty() noexcept { return &EmptyDataW; }
  static StringDataW* Null() noexcept { return &NullDataW; }
};

// Characters before the first NUL among the first length ones (length if there is none).
template <class Char>
inline size_t MeasureWithin(const Char* text, size_t length) noexcept {
  size_t n = 0;
  while (n < length && text[n] != 0) ++n;
  return n;
}
template <>
inline size_t MeasureWithin<char>(const char* text, size_t length) noexcept {
  const void* nul = memchr(text, 0, length);
  return nul == nullptr ? length : static_cast<size_t>(static_cast<const char*>(nul) - text);
}

}  // namespace internal

namespace detail {

template <class Char>
struct StringAccess {
  typedef BasicStringData<Char> Data;
  typedef BasicString<Char> Str;

  static Data* Empty() noexcept { return internal::StaticBuffers<Char>::Empty(); }
  static Data* Null() noexcept { return internal::StaticBuffers<Char>::Null(); }

  static Data* Buffer(const Str& s) noexcept { return s.m_data; }
  static void SetBuffer(Str& s, Data* data) noexcept { s.m_data = data; }

  // The counting rule: only buffers with a Length are counted and freed.
  static void Retain(Data* data) noexcept {
    if (data->Length != 0) ++data->RefCount;
  }
  static void Release(Data* data) noexcept {
    if (data->Length != 0 && --data->RefCount == 0) platform::Free(data);
  }

  // A new block for n characters (1 <= n), RefCount 1, Length n, terminator in place; null when
  // n exceeds the largest Length or the allocator fails. The characters are left to the caller.
  static Data* NewBuffer(uint64_t n) noexcept {
    if (n > platform::LengthLimit()) return nullptr;
    // Where size_t is 32 bits, the block size itself could wrap before Length does.
    // uncovered: another platform — a 32-bit size_t; on 64 bits LengthLimit refuses far smaller
    // sizes first
    if (n >= (SIZE_MAX - offsetof(Data, Text)) / sizeof(Char)) return nullptr;
    const size_t bytes = offsetof(Data, Text) + (static_cast<size_t>(n) + 1) * sizeof(Char);
    Data* data = static_cast<Data*>(platform::Allocate(bytes));
    if (data == nullptr) return nullptr;
    data->RefCount = 1;
    data->Length = static_cast<uint32_t>(n);
    data->Text[n] = 0;
    return data;
  }

  // A buffer holding a copy of the terminated text, or a static buffer: null gives the null
  // string, the empty text the empty string, a failure the null string.
  static Data* FromText(const Char* text) noexcept {
    if (text == nullptr) return Null();
    if (text[0] == 0) return Empty();
    const size_t length = charset::TerminatedLength(text);
    Data* data = NewBuffer(length);
    if (data == nullptr) return Null();
    memcpy(data->Text, text, length * sizeof(Char));
    return data;
  }

  // A buffer holding a copy of text[0, length). A NUL among those characters refuses the range
  // (Length never counts a NUL, and cutting there would hand out a different, shorter text): the
  // null string. A null text gives the empty string for length 0 and the null string otherwise,
  // as a length beyond the largest Length does (before anything is read); a failure gives the
  // null string.
  static Data* FromRange(const Char* text, size_t length) noexcept {
    if (text == nullptr) return length == 0 ? Empty() : Null();
    if (static_cast<uint64_t>(length) > platform::LengthLimit()) return Null();
    if (internal::MeasureWithin(text, length) != length) return Null();
    if (length == 0) return Empty();
    Data* data = NewBuffer(length);
    if (data == nullptr) return Null();
    memcpy(data->Text, text, length * sizeof(Char));
    return data;
  }

  // The sized constructor: n characters, all NUL with the terminator, for the maker to fill;
  // n = 0 gives the empty string and a failure (or an n too large) the null string. The maker
  // tests Length before it writes.
  static Str Sized(uint64_t n) noexcept {
    Str s;
    if (n == 0) return s;
    Data* data = NewBuffer(n);
    if (data == nullptr) {
      s.m_data = Null();
      return s;
    }
    memset(data->Text, 0, static_cast<size_t>(n) * sizeof(Char));
    s.m_data = data;
    return s;
  }

  // Assignment from a terminated text. The new buffer is complete before the old one is
  // released, so text may point into the value's own text.
  static Str& AssignText(Str& s, const Char* text) noexcept {
    Data* fresh = FromText(text);
    Data* old = s.m_data;
    s.m_data = fresh;
    Release(old);
    return s;
  }

  // Writable characters of a buffer that the caller made and holds alone.
  static Char* MutableText(Str& s) noexcept { return s.m_data->Text; }
  static void SetLength(Str& s, uint32_t length) noexcept { s.m_data->Length = length; }
};

}  // namespace detail
}  // namespace wintext

#endif  // WINTEXT_SRC_STRING_BUFFER_H
