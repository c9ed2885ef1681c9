// SPDX-License-Identifier: MIT
// WinCaption and WinCaptionW: «first - second».
#include <wintext/caption.h>

#include <string.h>

#include "string/buffer.h"

namespace wintext {

template <class Char>
BasicWinCaption<Char>::BasicWinCaption(const Char* first, const Char* second) noexcept
    : BasicString<Char>() {
  typedef detail::StringAccess<Char> Access;
  if (first == nullptr || second == nullptr) {
    Access::SetBuffer(*this, Access::Null());
    return;
  }
  const size_t a = charset::TerminatedLength(first);
  const size_t b = charset::TerminatedLength(second);
  // Either length beyond the largest Length already makes the total too large; below it the
  // sum fits 64 bits.
  const uint64_t total = (a > platform::kMaxLength || b > platform::kMaxLength)
                             ? uint64_t(platform::kMaxLength) + 1
                             : uint64_t(a) + 3 + uint64_t(b);
  static_cast<BasicString<Char>&>(*this) = Access::Sized(total);
  if (this->GetLength() == 0) return;  // the null string: nothing to write
  Char* text = Access::MutableText(*this);
  memcpy(text, first, a * sizeof(Char));
  text[a] = ' ';  // the separator " - "
  text[a + 1] = '-';
  text[a + 2] = ' ';
  memcpy(text + a + 3, second, b * sizeof(Char));
}

template class BasicWinCaption<char>;
template class BasicWinCaption<unsigned short>;

}  // namespace wintext
