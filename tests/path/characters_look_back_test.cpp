// SPDX-License-Identifier: MIT
// The scans of the path code that look back from a position, over texts that begin right after an
// inaccessible page, so that a look-back that runs one unit too far faults at once: the ways of
// dividing a text into characters (Starts), and the cut of a narrow text at a whole character for
// the comparison ignoring case. The texts are made of the units that make the scans look furthest
// back: all lead bytes, all continuation bytes, surrogates at the start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oracle/path_reference.h"
#include "path/characters.h"
#include "path/fold.h"
#include "platform/test_hooks.h"
#include "support/guarded.h"

namespace {

using wintext_oracle::Characters;
using wintext_oracle::CharacterStarts;
using wintext_oracle::Division;
using wintext_oracle::PathUnits;
using wintext_test::GuardAt;
using wintext_test::Guarded;

// The lead bytes of code page 932: 81-9F and E0-FC.
struct LeadTable {
  unsigned char lead[256] = {};
  LeadTable() {
    for (int b = 0x81; b <= 0xFC; ++b) lead[b] = b <= 0x9F || b >= 0xE0;
  }
};

// count copies of the units, then the units of tail.
PathUnits Repeated(std::vector<unsigned> units, size_t count, std::vector<unsigned> tail = {}) {
  PathUnits t;
  for (size_t i = 0; i < count; ++i) t.insert(t.end(), units.begin(), units.end());
  t.insert(t.end(), tail.begin(), tail.end());
  return t;
}

// A terminated copy of t whose first unit follows the inaccessible page.
template <class Char>
Guarded<Char> AtPageStart(const PathUnits& t) {
  std::vector<unsigned> units(t);
  units.push_back(0);
  return Guarded<Char>::Copy(units, GuardAt::kStart);
}

// Starts(t, i) at every i from 0 to the length, against the division of the text from its start.
template <class Char, class Way>
void ExpectStartsEverywhere(const PathUnits& t, Way way, const Characters& division) {
  const Guarded<Char> text = AtPageStart<Char>(t);
  const std::vector<bool> starts = CharacterStarts(t, division);
  for (size_t i = 0; i <= t.size(); ++i)
    EXPECT_EQ(way.Starts(text.data(), i), starts[i]) << "unit " << i << " of " << t.size();
}

TEST(LookBackTest, LeadBytesFromTheTextsStart) {
  static const LeadTable table;
  const wintext::internal::LeadBytes way{table.lead};
  const Characters division{Division::kLeadBytes, table.lead};
  for (size_t n = 1; n <= 40; ++n) {
    SCOPED_TRACE(testing::Message() << n << " bytes");
    // Every byte before each position a lead byte: the run reaches back to the text's start.
    for (unsigned lead : {0x81u, 0x9Fu, 0xE0u, 0xFCu})
      ExpectStartsEverywhere<char>(Repeated({lead}, n), way, division);
    // A run of them before a backslash (a second byte) and before ASCII.
    ExpectStartsEverywhere<char>(Repeated({0x81}, n, {'\\', 'a'}), way, division);
    // Second bytes alone at the start, then lead bytes.
    ExpectStartsEverywhere<char>(Repeated({0x40}, 1, Repeated({0x95}, n)), way, division);
  }
}

TEST(LookBackTest, Utf8SequencesFromTheTextsStart) {
  const wintext::internal::Utf8Sequences way;
  const Characters division{Division::kUtf8, nullptr};
  for (size_t n = 1; n <= 12; ++n) {
    SCOPED_TRACE(testing::Message() << n << " units");
    // All continuation bytes: no lead byte anywhere before a position.
    for (unsigned trail : {0x80u, 0xBFu})
      ExpectStartsEverywhere<char>(Repeated({trail}, n), way, division);
    // All lead bytes, and a lead byte at the start before continuation bytes.
    for (unsigned lead : {0xC2u, 0xE0u, 0xF0u, 0xF4u, 0xFFu}) {
      ExpectStartsEverywhere<char>(Repeated({lead}, n), way, division);
      PathUnits t = {lead};
      t.insert(t.end(), n, 0x80);
      ExpectStartsEverywhere<char>(t, way, division);
    }
  }
}

TEST(LookBackTest, SurrogatesFromTheTextsStart) {
  const wintext::internal::Surrogates way;
  const Characters division{Division::kUtf16, nullptr};
  for (size_t n = 1; n <= 8; ++n) {
    SCOPED_TRACE(testing::Message() << n << " units");
    for (unsigned unit : {0xDC00u, 0xDFFFu, 0xD800u, 0xDBFFu})
      ExpectStartsEverywhere<unsigned short>(Repeated({unit}, n), way, division);
    // A low surrogate first, then pairs; a high one first, then lows.
    ExpectStartsEverywhere<unsigned short>(Repeated({0xDC00}, 1, Repeated({0xD800, 0xDC00}, n)),
                                           way, division);
    ExpectStartsEverywhere<unsigned short>(Repeated({0xD800}, 1, Repeated({0xDC00}, n)), way,
                                           division);
  }
}

struct WholeCase {
  unsigned codePage;
  PathUnits text;
  size_t most;
  size_t kept;  // what AnsiWholeCharacters gives
};

// The cut of a narrow text at most bytes, backed off to a character's start (UTF-8: over the
// continuation bytes before it; double-byte: in whole characters from the start).
TEST(LookBackTest, WholeCharactersOfANarrowTextFromItsStart) {
  const WholeCase cases[] = {
      // Continuation bytes back to the start: no sequence begins before the cut, which stays.
      {65001, Repeated({0x80}, 8), 5, 5},
      {65001, Repeated({0x80}, 70), 64, 64},
      {65001, Repeated({0xBF}, 6), 4, 4},
      // A cut inside the first sequence backs off to the start, and so stays; later ones back off.
      {65001, Repeated({0xF0, 0x90, 0x80, 0x80}, 2), 4, 4},
      {65001, Repeated({0xF0}, 1, Repeated({0x90}, 5)), 4, 4},
      {65001, Repeated({0xE3, 0x81, 0x82}, 3), 4, 3},
      {65001, Repeated({0xE3, 0x81, 0x82}, 3), 8, 6},
      {65001, Repeated({0xF0}, 1, Repeated({0x80}, 9)), 9, 9},
      // All lead bytes pair up from the start.
      {932, Repeated({0x81}, 8), 5, 4},
      {932, Repeated({0x81}, 8), 6, 6},
      {932, Repeated({0xFC}, 70), 63, 62},
      {932, Repeated({0x40}, 1, Repeated({0x81}, 7)), 4, 3},
      // Long enough: the whole text.
      {65001, Repeated({0x80}, 4), 4, 4},
      {932, Repeated({0x81}, 3), 4, 3},
  };
  for (const WholeCase& c : cases) {
    wintext_test_set_code_page_shape(c.codePage);
    const Guarded<char> text = AtPageStart<char>(c.text);
    EXPECT_EQ(wintext::internal::AnsiWholeCharacters(text.data(), c.text.size(), c.most), c.kept)
        << c.codePage << ", " << c.text.size() << " bytes, most " << c.most;
  }
  wintext_test_set_code_page_shape(0);
}

// The comparison ignoring case and its hash read a narrow text in runs cut by that function: texts
// of lead or continuation bytes, long enough for several runs, each against a copy of itself and
// against one that differs in its last byte.
TEST(LookBackTest, ComparingIgnoringCaseFromTheTextsStart) {
  for (unsigned codePage : {65001u, 932u}) {
    wintext_test_set_code_page_shape(codePage);
    for (unsigned unit : {0x80u, 0xBFu, 0x81u, 0xFCu, 0xE3u})
      for (size_t n : {size_t{1}, size_t{2}, size_t{63}, size_t{64}, size_t{65}, size_t{130}}) {
        const PathUnits t = Repeated({unit}, n);
        PathUnits other = t;
        other.back() = 'a';
        const Guarded<char> first = AtPageStart<char>(t);
        const Guarded<char> second = AtPageStart<char>(t);
        const Guarded<char> third = AtPageStart<char>(other);
        SCOPED_TRACE(testing::Message() << codePage << ", " << n << " bytes of " << unit);
        using wintext::internal::CompareIgnoreCase;
        using wintext::internal::HashIgnoreCase;
        EXPECT_EQ(CompareIgnoreCase(first.data(), n, second.data(), n), 0);
#if !defined(_WIN32)
        // (Windows' own conversion may give ill-formed bytes and an ASCII letter after them the
        // same unit; the stand-ins keep them apart.)
        EXPECT_NE(CompareIgnoreCase(first.data(), n, third.data(), n), 0);
        EXPECT_NE(CompareIgnoreCase(third.data(), n, first.data(), n), 0);
#endif
        EXPECT_EQ(HashIgnoreCase(first.data(), n), HashIgnoreCase(second.data(), n));
      }
  }
  wintext_test_set_code_page_shape(0);
}

}  // namespace
