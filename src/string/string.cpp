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
BasicString<Char>::BasicString(const BasicString& base, const Char* text) noexcept
    : m_data(Access<Char>::Null()) {
  Data* const head = base.m_data;
  if (head->RefCount == 0 || text == nullptr) return;
  if (text[0] == 0) {
    Access<Char>::Retain(head);
    m_data = head;
    return;
  }
  const size_t tail = detail::Measure(text);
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
  Data* const data = source.m_data;
  Access<Char>::Retain(data);
  Access<Char>::Release(m_data);
  m_data = data;
  return *this;
}

template <class Char>
int BasicString<Char>::StringCompare(const Char* text) const noexcept {
  typedef typename std::make_unsigned<Char>::type U;
  if (text == m_data->Text) return 0;
  if (text == nullptr) return 1;
  const U* mine = reinterpret_cast<const U*>(m_data->Text);
  const U* theirs = reinterpret_cast<const U*>(text);
  // Length + 1 positions: the terminator takes part. Stops at the first difference, so text is
  // never read past its own terminator.
  const uint32_t positions = m_data->Length;
  for (uint32_t i = 0; i <= positions; ++i) {
    if (mine[i] != theirs[i]) return mine[i] > theirs[i] ? 1 : -1;
  }
  return 0;
}

template class BasicString<char>;
template class BasicString<unsigned short>;

}  // namespace wintext
