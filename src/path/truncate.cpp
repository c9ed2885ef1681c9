// SPDX-License-Identifier: MIT
// Shortening a path for display: drive and root, "...", then the end of the path. Works on the
// path's text alone; the path info is neither made nor read.
#include <string.h>
#include <wintext/path.h>

#include "path/characters.h"
#include "string/buffer.h"

namespace wintext {

namespace {
constexpr char kBackslash = '\\';
// The shortest limit that leaves room for a drive, a root, the dots and one character.
constexpr unsigned int kShortestLimit = 7;

// Fills out, which has room for limit characters and a terminator, with the shortened form of
// the text t of the given length (7 <= limit < length), keeping each character whole as steps
// divides them; returns the number of characters written before the terminator.
template <class Char, class Steps>
size_t Shorten(const Char* t, size_t length, size_t limit, Char* out, Steps steps) noexcept {
  size_t space = limit;
  size_t read = 0;
  size_t written = 0;
  if (t[1] == ':' && steps.Starts(t, 1)) {  // a drive, whatever its first character
    out[written++] = t[0];
    out[written++] = t[1];
    space -= 2;
    read = 2;
  }
  if (t[read] == kBackslash) {  // one root backslash
    out[written++] = t[read++];
    --space;
  }
  for (int i = 0; i < 3; ++i) out[written++] = '.';
  space -= 3;

  // The window is the last `space` characters. It starts at least four characters after the
  // copied drive and root, since length exceeds limit, so window - 1 is never before read. A
  // window that would begin inside a character begins after it: the result is then shorter than
  // the limit, never longer.
  size_t window = length - space;
  while (!steps.Starts(t, window)) ++window;
  size_t tail = window;
  const bool afterSeparator = t[window - 1] == kBackslash && steps.Starts(t, window - 1);
  if (t[window] != kBackslash && !afterSeparator) {
    // Start at the window's first backslash, if it has one, so that the tail is whole elements.
    for (size_t i = window; i < length; i = steps.Next(t, i)) {
      if (t[i] == kBackslash) {
        tail = i;
        break;
      }
    }
  }
  memcpy(out + written, t + tail, (length - tail + 1) * sizeof(Char));  // with the terminator
  return written + length - tail;
}

}  // namespace

template <class Char>
BasicString<Char> BasicPath<Char>::Truncate(unsigned int limit) const noexcept {
  typedef detail::StringAccess<Char> Access;
  const Char* const t = GetText();
  const size_t length = GetLength();
  StringType result;
  if (limit >= length) {
    // The whole path, in a buffer of its own (never the path's).
    Access::AssignText(result, t);
    return result;
  }
  if (limit < kShortestLimit) return result;
  result = Access::Sized(limit);
  if (result.GetLength() == 0) return result;  // the null string: nothing to write
  Char* const out = Access::MutableText(result);
  const size_t written = internal::PathCharacters<Char>::ForCharacters(
      [&](auto steps) { return Shorten(t, length, limit, out, steps); });
  Access::SetLength(result, static_cast<uint32_t>(written));
  return result;
}

template BasicString<char> BasicPath<char>::Truncate(unsigned int) const noexcept;
template BasicString<unsigned short> BasicPath<unsigned short>::Truncate(
    unsigned int) const noexcept;

}  // namespace wintext
