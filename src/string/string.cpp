// SPDX-License-Identifier: MIT
// String and StringW: one implementation over the character type, instantiated for both widths.
#include <wintext/string.h>

#include <string.h>

#include <type_traits>

#include "string/buffer.h"

namespace wintext {

StringData EmptyData = {1, 0, {0}};
StringData NullData = {0, 0, {0}};
StringDataW EmptyDataW = {1, 0, {0}};
StringDataW NullDataW = {0, 0, {0}};

namespace {
template <class Char>
using Access = detail::StringAccess<Char>;
}  // namespace

template <class Char>
BasicString<Char>::BasicString() noexcept : m_data(Access<Char>::Empty()) {}

template <class Char>
BasicString<Char>::BasicString(const Char* text) noexcept : m_data(Access<Char>::FromText(text)) {}

template <class Char>
BasicString<Char>::BasicString(const Char* text, size_t length) noexcept
    : m_data(Access<Char>::FromRange(text, length)) {}

template <class Char>
BasicString<Char>::BasicString(const BasicString& base, const Char* text) noexcept
    : m_data(Access<Char>::Null()) {
  Data* const head = base.m_data;
  if (head->RefCount == 0 || text == nullptr) return;
  if (text[0] == 0) {
    Access<Char>::Retain(head);
    m_data = head;
    return;
  }
  const size_t tail = charset::TerminatedLength(text);
  // Both counts are below 2^32 (or the text is refused), so the sum cannot wrap.
  if (tail > platform::kMaxLength) return;
  Data* data = Access<Char>::NewBuffer(static_cast<uint64_t>(head->Length) + tail);
  if (data == nullptr) return;
  // text may point into head's text: head stays alive (base holds it) until both copies are done.
  memcpy(data->Text, head->Text, head->Length * sizeof(Char));
  memcpy(data->Text + head->Length, text, tail * sizeof(Char));
  m_data = data;
}

template <class Char>
BasicString<Char>::~BasicString() {
  Access<Char>::Release(m_data);
  m_data = nullptr;
}

template <class Char>
BasicString<Char>& BasicString<Char>::operator=(const BasicString& source) noexcept {
  if (&source == this) return *this;
  // The new reference is taken before the old one goes: the source may share this buffer.
  Data* const data = source.m_data;
  Access<Char>::Retain(data);
  Access<Char>::Release(m_data);
  m_data = data;
  return *this;
}

namespace {

// Three-way order of the Length + 1 positions of a string's text (the terminator takes part)
// against text, as unsigned values. Stops at the first difference, so text is never read past
// its own terminator.
template <class Char>
int ComparePositions(const Char* mine, uint32_t length, const Char* text) noexcept {
  typedef typename std::make_unsigned<Char>::type U;
  const U* a = reinterpret_cast<const U*>(mine);
  const U* b = reinterpret_cast<const U*>(text);
  for (uint32_t i = 0; i <= length; ++i) {
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  }
  return 0;
}

// Bytes: the string's text holds no NUL before its terminator, so the C library's comparison
// (unsigned bytes, up to the first difference or terminator) covers exactly those positions.
inline int ComparePositions(const char* mine, uint32_t /*length*/, const char* text) noexcept {
  const int order = strcmp(mine, text);
  return static_cast<int>(order > 0) - static_cast<int>(order < 0);
}

}  // namespace

template <class Char>
int BasicString<Char>::StringCompare(const Char* text) const noexcept {
  if (text == m_data->Text) return 0;
  if (text == nullptr) return 1;
  return ComparePositions(m_data->Text, m_data->Length, text);
}

template class BasicString<char>;
template class BasicString<unsigned short>;

}  // namespace wintext
