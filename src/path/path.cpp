// SPDX-License-Identifier: MIT
// Path and PathW: sharing, joining, analysis and the component accessors. One implementation over
// the character type, instantiated for both widths.
#include <string.h>
#include <wintext/path.h>

#include "path/access.h"
#include "path/characters.h"
#include "string/buffer.h"

namespace wintext {

namespace {

template <class Char>
using Access = detail::StringAccess<Char>;
template <class Char>
using Paths = detail::PathAccess<Char>;

constexpr char kBackslash = '\\';
// The path info's offsets are 16-bit signed numbers.
constexpr uint32_t kLongestAnalysed = 32767;
// Pieces handed out as objects are copied through a working buffer of this many characters,
// terminator included, so only pieces shorter than this are cached.
constexpr size_t kPieceBuffer = 2048;

template <class Char>
void AssignPiece(BasicString<Char>& piece, const Char* text) noexcept {
  Access<Char>::AssignText(piece, text);
}
template <class Char>
void AssignPiece(BasicPath<Char>& piece, const Char* text) noexcept {
  piece = text;
}

// The copy itself, kept out of line: its working buffer would otherwise make every cached
// accessor call set up a 2048-character stack frame.
template <class Char, class Piece>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
void CopyPiece(Piece& piece, const Char* source, size_t n) noexcept {
  Char buffer[kPieceBuffer];
  memcpy(buffer, source, n * sizeof(Char));
  buffer[n] = 0;
  AssignPiece(piece, static_cast<const Char*>(buffer));
}

// Brings a cached piece in place: the n characters at source, copied once. A piece only ever
// receives its own path info's text, so a Length of n means it is there already (an empty piece
// is never copied); a failed copy leaves the null string, whose Length of 0 asks for a retry.
template <class Char, class Piece>
bool FillPiece(Piece& piece, const Char* source, size_t n) noexcept {
  if (piece.GetLength() != n && n < kPieceBuffer) CopyPiece(piece, source, n);
  return piece.GetLength() == n;
}

// Steps over a name (a server, a share, an element) that begins a character at i: characters up
// to a backslash or the terminator.
template <class Char, class Steps>
size_t SkipName(const Char* text, size_t i, Steps steps) noexcept {
  while (text[i] != 0 && text[i] != kBackslash) i = steps.Next(text, i);
  return i;
}

// Length of the UNC or "\\?\" prefix at the start of text, 0 when there is none. Every
// comparison stops at the first mismatch, so nothing past the terminator is read. The letters
// compared are ASCII, which are whole characters in every code page.
template <class Char, class Steps>
size_t PrefixLength(const Char* t, Steps steps) noexcept {
  if (t[0] != kBackslash || t[1] != kBackslash) return 0;
  size_t server = 2;
  if (t[2] == '?' && t[3] == kBackslash) {
    if (!(t[4] == 'U' && t[5] == 'N' && t[6] == 'C' && t[7] == kBackslash)) return 4;
    server = 8;
  }
  size_t i = SkipName(t, server, steps);
  if (t[i] == 0) return 0;
  i = SkipName(t, i + 1, steps);
  if (t[i] == 0) return 0;
  return i + 1;
}

int16_t Offset(size_t n) noexcept { return static_cast<int16_t>(n); }

}  // namespace

template <class Char>
BasicPath<Char>::BasicPath(const BasicPath& source) noexcept
    : m_text(source.m_text), m_info(source.m_info) {
  if (m_info != nullptr) ++m_info->RefCount;
}

template <class Char>
BasicPath<Char>::BasicPath(const BasicPath& base, const StringType& relative) noexcept
    : m_text(), m_info(nullptr) {
  if (relative.GetText()[0] == kBackslash) return;
  if (base.GetLength() == 0) {
    m_text = relative;
    return;
  }
  Join(base, relative.GetText(), relative.GetLength());
}

template <class Char>
BasicPath<Char>::BasicPath(const BasicPath& base, const Char* relative) noexcept
    : m_text(), m_info(nullptr) {
  if (relative == nullptr) {
    Access<Char>::SetBuffer(m_text, Access<Char>::Null());
    return;
  }
  const size_t length = charset::TerminatedLength(relative);
  if (relative[0] == kBackslash) return;
  if (base.GetLength() == 0) {
    Access<Char>::AssignText(m_text, relative);
    return;
  }
  Join(base, relative, length);
}

template <class Char>
void BasicPath<Char>::Join(const BasicPath& base, const Char* relative, size_t length) noexcept {
  if (length == 0) {
    // Indistinguishable from a copy of the base: its buffer and its path info.
    m_text = base.m_text;
    m_info = base.m_info;
    if (m_info != nullptr) ++m_info->RefCount;
    return;
  }
  const Char* head = base.GetText();
  size_t kept = base.GetLength();
  // Only one backslash goes: a base ending in two keeps one. A 0x5C that ends a double-byte
  // character is no backslash, and the base gets its separator after it.
  if (head[kept - 1] == kBackslash && internal::PathCharacters<Char>::ForSeparators(
                                          [&](auto steps) { return steps.Starts(head, kept - 1); }))
    --kept;
  // Both parts are below 2^32 characters, so the sum cannot wrap; too large a sum gives the
  // null string.
  m_text = Access<Char>::Sized(uint64_t(kept) + 1 + uint64_t(length));
  if (m_text.GetLength() == 0) return;  // the null path: nothing to write
  Char* text = Access<Char>::MutableText(m_text);
  memcpy(text, head, kept * sizeof(Char));
  text[kept] = kBackslash;
  memcpy(text + kept + 1, relative, length * sizeof(Char));
}

template <class Char>
BasicPath<Char>::~BasicPath() {
  if (m_info != nullptr) Paths<Char>::ReleasePathInfo(m_info);
  m_info = nullptr;
}

template <class Char>
BasicPath<Char>& BasicPath<Char>::operator=(const BasicPath& source) noexcept {
  if (&source == this) return *this;
  // Both new references are taken before anything is released: the source may be the head
  // kept in this path's own path info, which releasing the path info destroys.
  m_text = source.m_text;
  Info* const info = source.m_info;
  if (info != nullptr) ++info->RefCount;
  if (m_info != nullptr) Paths<Char>::ReleasePathInfo(m_info);
  m_info = info;
  return *this;
}

template <class Char>
BasicPath<Char>& BasicPath<Char>::operator=(const StringType& text) noexcept {
  m_text = text;  // read before the path info (which may hold text) goes
  if (m_info != nullptr) Paths<Char>::ReleasePathInfo(m_info);
  m_info = nullptr;
  return *this;
}

template <class Char>
BasicPath<Char>& BasicPath<Char>::operator=(const Char* text) noexcept {
  Access<Char>::AssignText(m_text, text);
  if (m_info != nullptr) Paths<Char>::ReleasePathInfo(m_info);
  m_info = nullptr;
  return *this;
}

namespace {

// The analysis of the text t of the given length into a fresh path info, dividing the text into
// characters as steps does.
template <class Char, class Steps>
void AnalyseInto(BasicPathInfo<Char>& info, const Char* t, size_t length, Steps steps) noexcept {
  // One scan from the front: prefix, drive, root, first element.
  size_t p = PrefixLength(t, steps);
  info.UncLength = Offset(p);
  if (t[p] != 0 && t[p + 1] == ':' && steps.Next(t, p) == p + 1) p += 2;  // a one-unit drive
  if (t[p] == kBackslash) ++p;
  info.FirstOffset = Offset(p);
  size_t q = SkipName(t, p, steps);
  info.FirstLength = Offset(q - p);
  if (t[q] == kBackslash) ++q;
  info.RestOffset = Offset(q);

  // One scan from the back, down to the last backslash at or after the first element.
  size_t e = length;
  bool separator = false;
  while (e != p) {
    --e;
    if (t[e] == kBackslash && steps.Starts(t, e)) {
      separator = true;
      break;
    }
  }
  info.HeadLength = Offset(e);
  info.EndOffset = Offset(separator ? e + 1 : e);
}

// The analysis proper: a new path info for the text, or null when the text is too long for the
// path info's numbers or the path info cannot be allocated. Out of line, so that the accessors'
// path for an analysed path stays a few instructions.
template <class Char>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
BasicPathInfo<Char>*
AnalyseText(const BasicString<Char>& text) noexcept {
  const uint32_t length = text.GetLength();
  if (length > kLongestAnalysed) return nullptr;  // the offsets could not describe it
  BasicPathInfo<Char>* const info = Paths<Char>::NewPathInfo();
  if (info == nullptr) return nullptr;
  const Char* const t = text.GetText();
  internal::PathCharacters<Char>::ForSeparators(
      [&](auto steps) { AnalyseInto(*info, t, length, steps); });
  return info;
}

}  // namespace

template <class Char>
void BasicPath<Char>::AnalysePath() const noexcept {
  if (m_info == nullptr) m_info = AnalyseText(m_text);
}

template <class Char>
Char BasicPath<Char>::GetDrive() const noexcept {
  AnalysePath();
  if (m_info == nullptr) return 0;
  // The analysis stepped over a drive exactly when the first element starts two or three
  // characters after the prefix (a drive, then perhaps a root).
  return m_info->FirstOffset - m_info->UncLength >= 2 ? GetText()[m_info->UncLength] : Char(0);
}

template <class Char>
const BasicString<Char>* BasicPath<Char>::GetPathUnc() const noexcept {
  AnalysePath();
  if (m_info == nullptr || m_info->UncLength == 0) return nullptr;
  const bool ready = FillPiece(m_info->Unc, GetText(), size_t(m_info->UncLength));
  return ready ? &m_info->Unc : nullptr;
}

template <class Char>
const BasicString<Char>* BasicPath<Char>::GetPathFirstEle() const noexcept {
  AnalysePath();
  if (m_info == nullptr) return nullptr;
  const bool ready =
      FillPiece(m_info->FirstEle, GetText() + m_info->FirstOffset, size_t(m_info->FirstLength));
  return ready ? &m_info->FirstEle : nullptr;
}

template <class Char>
const Char* BasicPath<Char>::GetPathFirst() const noexcept {
  const StringType* first = GetPathFirstEle();
  return first != nullptr ? first->GetText() : nullptr;
}

template <class Char>
const Char* BasicPath<Char>::GetPathRest() const noexcept {
  AnalysePath();
  return m_info != nullptr ? GetText() + m_info->RestOffset : nullptr;
}

template <class Char>
const BasicPath<Char>* BasicPath<Char>::GetPathPath() const noexcept {
  AnalysePath();
  if (m_info == nullptr) return nullptr;
  const bool ready = FillPiece(m_info->HeadPath, GetText(), size_t(m_info->HeadLength));
  return ready ? &m_info->HeadPath : nullptr;
}

template <class Char>
const Char* BasicPath<Char>::GetPathHead() const noexcept {
  const BasicPath* head = GetPathPath();
  return head != nullptr ? head->GetText() : nullptr;
}

template <class Char>
const Char* BasicPath<Char>::GetPathEnd() const noexcept {
  AnalysePath();
  return m_info != nullptr ? GetText() + m_info->EndOffset : nullptr;
}

template class BasicPath<char>;
template class BasicPath<unsigned short>;

}  // namespace wintext
