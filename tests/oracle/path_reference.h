// SPDX-License-Identifier: MIT
// The plain rendering of the path analysis: the prefix, drive, root, first element, rest, head
// and last element of a path, what each accessor answers, and the shortened text that Truncate
// gives, written out rule by rule over a vector of units with nothing made fast and nothing shared
// with the library. The tests and the path fuzzer hold the library to these results. Header only;
// both widths go in as unsigned units (a narrow path's bytes read as unsigned).
//
// A text is first divided into characters, one unit each in a single-byte code page, and
// otherwise as its encoding says: a lead byte and the byte after it in a double-byte code page,
// a lead byte and its continuation bytes in UTF-8, a surrogate pair in UTF-16. Only a backslash
// that is a character of its own separates (in a double-byte code page, the second byte of a
// character can be 0x5C), only a one-unit character before a colon is a drive, and Truncate cuts
// no character.
#ifndef WINTEXT_TESTS_ORACLE_PATH_REFERENCE_H
#define WINTEXT_TESTS_ORACLE_PATH_REFERENCE_H

#include <stddef.h>

#include <vector>

namespace wintext_oracle {

typedef std::vector<unsigned> PathUnits;

// How a text divides into characters.
enum class Division { kUnits, kLeadBytes, kUtf8, kUtf16 };
struct Characters {
  Division division;
  const unsigned char* lead;  // kLeadBytes: 256 entries, nonzero for a lead byte
};
const Characters kEachUnit = {Division::kUnits, nullptr};

// Units that the character beginning at unit i takes, by walking the text from its start.
inline size_t CharacterLength(const PathUnits& t, size_t i, const Characters& c) {
  const size_t n = t.size();
  switch (c.division) {
    case Division::kUnits:
      return 1;
    case Division::kLeadBytes:
      // A lead byte is a character alone only at the end of the text.
      return c.lead[t[i] & 0xFF] != 0 && i + 1 < n ? 2 : 1;
    case Division::kUtf8: {
      // C2-DF, E0-EF and F0-F4 begin sequences of 2, 3 and 4 bytes, which end early at a byte
      // that does not continue them; every other byte is a character alone.
      size_t claimed = 1;
      if (t[i] >= 0xC2 && t[i] <= 0xDF) claimed = 2;
      if (t[i] >= 0xE0 && t[i] <= 0xEF) claimed = 3;
      if (t[i] >= 0xF0 && t[i] <= 0xF4) claimed = 4;
      size_t length = 1;
      while (length < claimed && i + length < n && (t[i + length] & 0xC0) == 0x80) ++length;
      return length;
    }
    case Division::kUtf16:
      return t[i] >= 0xD800 && t[i] <= 0xDBFF && i + 1 < n && t[i + 1] >= 0xDC00 &&
                     t[i + 1] <= 0xDFFF
                 ? 2
                 : 1;
  }
  return 1;
}

// starts[i] says whether a character begins at unit i, for i from 0 to the length (the end of the
// text begins one).
inline std::vector<bool> CharacterStarts(const PathUnits& t, const Characters& c) {
  std::vector<bool> starts(t.size() + 1, false);
  for (size_t i = 0; i < t.size(); i += CharacterLength(t, i, c)) starts[i] = true;
  starts[t.size()] = true;
  return starts;
}

// Where a backslash that is a character of its own stands.
inline std::vector<bool> Separators(const PathUnits& t, const Characters& c) {
  const std::vector<bool> starts = CharacterStarts(t, c);
  std::vector<bool> separators(t.size(), false);
  for (size_t i = 0; i < t.size(); ++i) separators[i] = starts[i] && t[i] == '\\';
  return separators;
}

// Longest path that the path info's 16-bit offsets describe; longer ones get no path info at all.
const size_t kLongestAnalysedPath = 32767;
// Pieces handed out as objects are cached below this many characters.
const size_t kLongestCachedPiece = 2047;

// Where the analysis puts each component of a path; all offsets and lengths in units.
struct PathLayout {
  bool analysed;  // false: the text is too long for the path info, every accessor fails
  size_t uncLength;
  unsigned drive;  // 0: none
  size_t firstOffset, firstLength, restOffset, headLength, endOffset;
};

// Whether the units at pos spell out the ASCII text word.
inline bool SpellsAt(const PathUnits& t, size_t pos, const char* word) {
  for (size_t i = 0; word[i] != 0; ++i) {
    if (pos + i >= t.size() || t[pos + i] != static_cast<unsigned char>(word[i])) return false;
  }
  return true;
}

// The position of the first separator at or after pos, or the length when there is none.
inline size_t NextSeparator(const std::vector<bool>& separators, size_t pos) {
  while (pos < separators.size() && !separators[pos]) ++pos;
  return pos;
}

// The length of the prefix: two backslashes (or "\\?\UNC\"), a server name, a backslash, a share
// name and a closing backslash; or "\\?\" alone when "UNC\" does not follow; else nothing. The
// prefixes' letters are ASCII, whole characters in every division.
inline size_t PrefixLength(const PathUnits& t, const std::vector<bool>& separators) {
  size_t server;
  if (SpellsAt(t, 0, "\\\\?\\UNC\\")) {
    server = 8;
  } else if (SpellsAt(t, 0, "\\\\?\\")) {
    return 4;
  } else if (SpellsAt(t, 0, "\\\\")) {
    server = 2;
  } else {
    return 0;
  }
  const size_t afterServer = NextSeparator(separators, server);
  if (afterServer == t.size()) return 0;  // a server without a share
  const size_t afterShare = NextSeparator(separators, afterServer + 1);
  if (afterShare == t.size()) return 0;  // a share without its closing backslash
  return afterShare + 1;
}

// t holds the path's units before its terminator.
inline PathLayout AnalysePath(const PathUnits& t, const Characters& c = kEachUnit) {
  PathLayout r = {};
  r.analysed = t.size() <= kLongestAnalysedPath;
  if (!r.analysed) return r;
  const size_t n = t.size();
  const std::vector<bool> separators = Separators(t, c);
  size_t p = PrefixLength(t, separators);
  r.uncLength = p;
  if (p + 1 < n && t[p + 1] == ':' && CharacterLength(t, p, c) == 1) {
    r.drive = t[p];
    p += 2;
  }
  if (p < n && separators[p]) ++p;
  r.firstOffset = p;
  const size_t firstEnd = NextSeparator(separators, p);
  r.firstLength = firstEnd - p;
  r.restOffset = firstEnd < n ? firstEnd + 1 : n;
  // The last backslash at or after the first element's start, if any.
  bool found = false;
  size_t last = 0;
  for (size_t i = r.firstOffset; i < n; ++i) {
    if (separators[i]) {
      found = true;
      last = i;
    }
  }
  r.headLength = found ? last : r.firstOffset;
  r.endOffset = found ? last + 1 : r.firstOffset;
  return r;
}

// What the accessors answer, as texts; a piece that an accessor does not hand out is absent.
struct PathAnswers {
  bool hasUnc, hasFirst, hasHead, hasRest, hasEnd;
  PathUnits unc, first, head, rest, end;
  unsigned drive;
};

inline PathUnits Slice(const PathUnits& t, size_t from, size_t length) {
  return PathUnits(t.begin() + static_cast<long>(from),
                   t.begin() + static_cast<long>(from + length));
}

inline PathAnswers AnswersFor(const PathUnits& t, const Characters& c = kEachUnit) {
  const PathLayout r = AnalysePath(t, c);
  PathAnswers a = {};
  if (!r.analysed) return a;
  a.drive = r.drive;
  a.hasUnc = r.uncLength > 0 && r.uncLength <= kLongestCachedPiece;
  if (a.hasUnc) a.unc = Slice(t, 0, r.uncLength);
  a.hasFirst = r.firstLength <= kLongestCachedPiece;
  if (a.hasFirst) a.first = Slice(t, r.firstOffset, r.firstLength);
  a.hasHead = r.headLength <= kLongestCachedPiece;
  if (a.hasHead) a.head = Slice(t, 0, r.headLength);
  a.hasRest = true;
  a.rest = Slice(t, r.restOffset, t.size() - r.restOffset);
  a.hasEnd = true;
  a.end = Slice(t, r.endOffset, t.size() - r.endOffset);
  return a;
}

// The units of Truncate's result for the path t and the limit. A limit of 7 or more below the
// length gives the drive (a one-unit character and a colon) and one root backslash as they are,
// "...", and then the tail: the window (the last characters that fit in what is left, beginning
// with the first character that lies wholly inside it), unless neither the window's first
// character nor the one before it is a separator and the window holds a separator: then from the
// first of those to the end.
inline PathUnits TruncatePath(const PathUnits& t, size_t limit, const Characters& c = kEachUnit) {
  const size_t n = t.size();
  if (limit >= n) return t;
  if (limit < 7) return PathUnits();
  const std::vector<bool> starts = CharacterStarts(t, c);
  const std::vector<bool> separators = Separators(t, c);
  size_t kept = 0;
  if (t[1] == ':' && starts[1]) kept = 2;
  if (separators[kept]) ++kept;
  PathUnits out(t.begin(), t.begin() + static_cast<long>(kept));
  out.insert(out.end(), 3, '.');
  size_t window = n - (limit - kept - 3);
  while (!starts[window]) ++window;
  size_t tail = window;
  if ((window == n || !separators[window]) && !separators[window - 1]) {
    const size_t first = NextSeparator(separators, window);
    if (first < n) tail = first;
  }
  out.insert(out.end(), t.begin() + static_cast<long>(tail), t.end());
  return out;
}

}  // namespace wintext_oracle

#endif  // WINTEXT_TESTS_ORACLE_PATH_REFERENCE_H
