// SPDX-License-Identifier: MIT
// The plain rendering of the path analysis: the prefix, drive, root, first element, rest, head
// and last element of a path, and what each accessor answers, written out rule by rule over a
// vector of units with nothing made fast and nothing shared with the library. The tests and the
// path fuzzer hold the library's analysis to these results. Header only; both widths go in as
// unsigned units (a narrow path's bytes read as unsigned).
#ifndef WINTEXT_TESTS_ORACLE_PATH_REFERENCE_H
#define WINTEXT_TESTS_ORACLE_PATH_REFERENCE_H

#include <stddef.h>

#include <vector>

namespace wintext_oracle {

typedef std::vector<unsigned> PathUnits;

// Longest path that the record's 16-bit offsets describe; longer ones get no record at all.
const size_t kLongestAnalysedPath = 32767;
// Pieces handed out as objects are cached below this many characters.
const size_t kLongestCachedPiece = 2047;

// Where the analysis puts each component of a path; all offsets and lengths in units.
struct PathLayout {
  bool analysed;  // false: the text is too long for the record, every accessor fails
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

// The position of the first backslash at or after pos, or the length when there is none.
inline size_t NextBackslash(const PathUnits& t, size_t pos) {
  while (pos < t.size() && t[pos] != '\\') ++pos;
  return pos;
}

// The length of the prefix: two backslashes (or "\\?\UNC\"), a server name, a backslash, a share
// name and a closing backslash; or "\\?\" alone when "UNC\" does not follow; else nothing.
inline size_t PrefixLength(const PathUnits& t) {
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
  const size_t afterServer = NextBackslash(t, server);
  if (afterServer == t.size()) return 0;  // a server without a share
  const size_t afterShare = NextBackslash(t, afterServer + 1);
  if (afterShare == t.size()) return 0;  // a share without its closing backslash
  return afterShare + 1;
}

// t holds the path's units before its terminator.
inline PathLayout AnalysePath(const PathUnits& t) {
  PathLayout r = {};
  r.analysed = t.size() <= kLongestAnalysedPath;
  if (!r.analysed) return r;
  const size_t n = t.size();
  size_t p = PrefixLength(t);
  r.uncLength = p;
  if (p + 1 < n && t[p + 1] == ':') {
    r.drive = t[p];
    p += 2;
  }
  if (p < n && t[p] == '\\') ++p;
  r.firstOffset = p;
  const size_t firstEnd = NextBackslash(t, p);
  r.firstLength = firstEnd - p;
  r.restOffset = firstEnd < n ? firstEnd + 1 : n;
  // The last backslash at or after the first element's start, if any.
  bool found = false;
  size_t last = 0;
  for (size_t i = r.firstOffset; i < n; ++i) {
    if (t[i] == '\\') {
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

inline PathAnswers AnswersFor(const PathUnits& t) {
  const PathLayout r = AnalysePath(t);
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

}  // namespace wintext_oracle

#endif  // WINTEXT_TESTS_ORACLE_PATH_REFERENCE_H
