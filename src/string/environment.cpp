// SPDX-License-Identifier: MIT
// %NAME% in a text replaced by a variable's value, as ExpandEnvironmentStringsW replaces it: a
// name runs from a '%' to the next '%'; a name that is not set (and the empty name of "%%")
// stays as written, percent signs and all, and the scan goes on after its closing '%'; a '%'
// without a closing one stays. Values are copied, never expanded again. One implementation over
// the character type, with the look-up as a plain function: the process environment's
// (platform/environment.h) or the caller's. A '%' byte is never inside a character of an ANSI
// code page (second bytes of double-byte characters lie above 0x3F, UTF-8's continuation bytes
// above 0x7F), so narrow text is scanned byte by byte.
#include <string.h>
#include <wintext/string.h>

#include <climits>

#include "platform/code_page_services.h"
#include "platform/environment.h"
#include "string/buffer.h"

namespace wintext {

namespace {

template <class Char>
using Access = detail::StringAccess<Char>;

// A text that grows by doubling; Finish hands it out as a string cut to its length.
template <class Char>
class Growing {
 public:
  bool Put(const Char* t, size_t n) noexcept {
    if (n == 0) return true;
    if (n > m_room - m_length) {
      uint64_t room = m_room < 64 ? 64 : uint64_t(m_room) * 2;
      while (room - m_length < n) room *= 2;
      if (uint64_t(m_length) + n > platform::LengthLimit()) return false;
      if (room > platform::LengthLimit()) room = platform::LengthLimit();
      BasicString<Char> bigger = Access<Char>::Sized(room);
      if (bigger.IsNull()) return false;
      if (m_length != 0)
        memcpy(Access<Char>::MutableText(bigger), m_text.GetText(), m_length * sizeof(Char));
      m_text = bigger;
      m_room = static_cast<size_t>(room);
    }
    memcpy(Access<Char>::MutableText(m_text) + m_length, t, n * sizeof(Char));
    m_length += n;
    return true;
  }
  BasicString<Char> Finish() noexcept {
    if (m_length == 0) return BasicString<Char>();
    Access<Char>::MutableText(m_text)[m_length] = 0;
    Access<Char>::SetLength(m_text, static_cast<uint32_t>(m_length));
    return m_text;
  }

 private:
  BasicString<Char> m_text;
  size_t m_length = 0;
  size_t m_room = 0;
};

template <class Char>
BasicString<Char> Null() noexcept {
  return BasicString<Char>(static_cast<const Char*>(nullptr));
}

// The process environment's look-up, for each width: false when a name or value could not be
// copied, which ends the expansion with the null string (never a text with the name left in).
template <class Char>
bool ProcessLookUp(void* context, const Char* name, size_t length,
                   BasicString<Char>& value) noexcept;

template <>
bool ProcessLookUp<unsigned short>(void* /*context*/, const unsigned short* name, size_t length,
                                   StringW& value) noexcept {
  return platform::EnvironmentValue(name, length, value);
}

// Narrow names and values go through their UTF-16 forms in the ANSI code page.
template <>
bool ProcessLookUp<char>(void* /*context*/, const char* name, size_t length,
                         String& value) noexcept {
  value = Null<char>();
  // uncovered: huge text — a name of more than 512 Mi bytes, in a string of its own size
  if (length > INT_MAX / 4) return true;  // no variable has so long a name
  // No ANSI character becomes more UTF-16 units than it has bytes.
  StringW wide = Access<unsigned short>::Sized(length);
  if (wide.IsNull()) return false;
  const int units =
      platform::AnsiToUtf16(name, static_cast<int>(length),
                            Access<unsigned short>::MutableText(wide), static_cast<int>(length));
  // uncovered: defensive — a conversion of length bytes into length units always has room; no code
  // page here fails one
  if (units <= 0) return true;  // no UTF-16 form: no variable's name
  StringW found;
  if (!platform::EnvironmentValue(wide.GetText(), static_cast<size_t>(units), found)) return false;
  if (found.IsNull() || found.IsEmpty()) {
    value = found.IsNull() ? Null<char>() : String();
    return true;
  }
  // A UTF-16 unit becomes at most three bytes of any ANSI code page; the terminator goes along.
  const uint64_t room = uint64_t(found.GetLength()) * 3;
  // uncovered: huge text — a value of more than 682 Mi units in the environment
  if (room + 1 > INT_MAX) return false;
  String bytes = Access<char>::Sized(room);
  if (bytes.IsNull()) return false;
  const int made =
      platform::Utf16ToAnsi(found.GetText(), static_cast<int>(found.GetLength()) + 1,
                            Access<char>::MutableText(bytes), static_cast<int>(room) + 1);
  // uncovered: defensive — the destination has room for three bytes a unit, more than any code page
  // needs
  if (made <= 0) return false;
  Access<char>::SetLength(bytes, static_cast<uint32_t>(made - 1));
  value = bytes;
  return true;
}

}  // namespace

template <class Char>
BasicString<Char> BasicString<Char>::ExpandWith(LookUpStep step, void* context) const noexcept {
  if (IsNull()) return *this;
  const Char* t = GetText();
  const size_t n = GetLength();
  Growing<Char> out;
  size_t copied = 0;  // t[0, copied) is written or replaced
  size_t at = 0;
  for (;;) {
    while (at < n && t[at] != '%') ++at;
    if (at == n) break;
    size_t close = at + 1;
    while (close < n && t[close] != '%') ++close;
    if (close == n) break;  // a '%' without a closing one stays
    const size_t length = close - at - 1;
    if (length == 0) {  // "%%": the empty name is never set
      at = close + 1;
      continue;
    }
    BasicString value = Null<Char>();
    if (!step(context, t + at + 1, length, value)) return Null<Char>();
    if (!value.IsNull()) {
      if (!out.Put(t + copied, at - copied) || !out.Put(value.GetText(), value.GetLength()))
        return Null<Char>();
      copied = close + 1;
    }
    at = close + 1;
  }
  if (copied == 0) return *this;  // nothing replaced: the same text, sharing its buffer
  if (!out.Put(t + copied, n - copied)) return Null<Char>();
  return out.Finish();
}

template <class Char>
BasicString<Char> BasicString<Char>::ExpandEnvironment() const noexcept {
  return ExpandWith(&ProcessLookUp<Char>, nullptr);
}

template String BasicString<char>::ExpandWith(LookUpStep, void*) const noexcept;
template StringW BasicString<unsigned short>::ExpandWith(LookUpStep, void*) const noexcept;
template String BasicString<char>::ExpandEnvironment() const noexcept;
template StringW BasicString<unsigned short>::ExpandEnvironment() const noexcept;

}  // namespace wintext
