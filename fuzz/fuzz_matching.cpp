// SPDX-License-Identifier: MIT
// Wildcards, Explorer's order and the expansion of environment variables, in both widths, on
// names, patterns and texts over small alphabets that reach every rule. Checked:
// - MatchesPattern agrees with a plain reference: each pattern of the list (as the list is
//   divided) against the name by dynamic programming over the two texts, "*.*" for every name;
// - CompareNatural is antisymmetric and transitive on the input's three texts, 0 only for texts
//   equal ignoring case, and orders texts of digits alone by their value (then leading zeros);
// - ExpandEnvironment with a look-up that gives every name back between its percent signs gives
//   the text itself; with one that sets nothing, the same text, sharing its buffer; each look-up
//   is of a name that the text holds between two percent signs;
// - when the values are gone, every block is gone.
#include <wintext/path.h>

#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/test_hooks.h"

namespace {

using wintext_fuzz::Input;

template <class Char>
using Units = std::basic_string<Char>;

// A text over alphabet, from the input's bytes.
template <class Char>
Units<Char> Over(Input& in, const char* alphabet, size_t most) {
  const size_t letters = strlen(alphabet);
  Units<Char> t;
  const size_t n = in.Byte() % (most + 1);
  for (size_t i = 0; i < n && !in.Empty(); ++i) t += Char(alphabet[in.Byte() % letters]);
  return t;
}

template <class Char>
Char FoldAscii(Char c) {
  return c >= 'a' && c <= 'z' ? Char(c - 'a' + 'A') : c;
}

// The whole of name against one pattern: match[i][j] for name[i..] and pattern[j..].
template <class Char>
bool ReferenceOne(const Units<Char>& name, const Units<Char>& pattern) {
  if (pattern.size() == 3 && pattern[0] == '*' && pattern[1] == '.' && pattern[2] == '*')
    return true;
  const size_t n = name.size();
  const size_t m = pattern.size();
  std::vector<std::vector<char> > match(n + 1, std::vector<char>(m + 1, 0));
  match[n][m] = 1;
  for (size_t j = m; j-- > 0;) match[n][j] = pattern[j] == '*' && match[n][j + 1];
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      if (pattern[j] == '*')
        match[i][j] = match[i][j + 1] || match[i + 1][j];
      else if (pattern[j] == '?' || FoldAscii(pattern[j]) == FoldAscii(name[i]))
        match[i][j] = match[i + 1][j + 1];
    }
  }
  return match[0][0] != 0;
}

// The list: a pattern starts it and follows each ';' that is not its last character; spaces
// before a pattern are skipped.
template <class Char>
bool ReferenceList(const Units<Char>& name, const Units<Char>& list) {
  if (list.empty()) return false;
  std::vector<Units<Char> > patterns(1);
  for (Char c : list) {
    if (c == ';')
      patterns.emplace_back();
    else
      patterns.back() += c;
  }
  if (list.back() == ';') patterns.pop_back();
  for (Units<Char>& p : patterns) {
    const size_t start = p.find_first_not_of(Char(' '));
    p = start == Units<Char>::npos ? Units<Char>() : p.substr(start);
    if (ReferenceOne(name, p)) return true;
  }
  return false;
}

template <class Char>
int Sign(int n) {
  return (n > 0) - (n < 0);
}

template <class Char>
void CheckNatural(const Units<Char> (&t)[3]) {
  const wintext::BasicString<Char> s[3] = {wintext::BasicString<Char>(t[0].c_str()),
                                           wintext::BasicString<Char>(t[1].c_str()),
                                           wintext::BasicString<Char>(t[2].c_str())};
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      const int ab = s[a].CompareNatural(s[b]);
      FUZZ_CHECK(ab == -s[b].CompareNatural(s[a]));
      Units<Char> fa = t[a];
      Units<Char> fb = t[b];
      for (Char& c : fa) c = FoldAscii(c);
      for (Char& c : fb) c = FoldAscii(c);
      FUZZ_CHECK((ab == 0) == (fa == fb));
      for (int c = 0; c < 3; ++c)
        if (ab < 0 && s[b].CompareNatural(s[c]) < 0) FUZZ_CHECK(s[a].CompareNatural(s[c]) < 0);
      // Digits alone, as numbers: by value, then more leading zeros first.
      if (!t[a].empty() && !t[b].empty() &&
          t[a].find_first_not_of(Units<Char>({'0', '1', '2', '9'})) == Units<Char>::npos &&
          t[b].find_first_not_of(Units<Char>({'0', '1', '2', '9'})) == Units<Char>::npos) {
        const size_t za = std::min(t[a].find_first_not_of(Char('0')), t[a].size());
        const size_t zb = std::min(t[b].find_first_not_of(Char('0')), t[b].size());
        const Units<Char> va = t[a].substr(za);
        const Units<Char> vb = t[b].substr(zb);
        int expected =
            va.size() != vb.size() ? (va.size() < vb.size() ? -1 : 1) : Sign<Char>(va.compare(vb));
        if (expected == 0) expected = za == zb ? 0 : (za > zb ? -1 : 1);
        FUZZ_CHECK(ab == expected);
      }
    }
  }
}

template <class Char>
void CheckExpansion(const Units<Char>& text) {
  const wintext::BasicString<Char> s(text.c_str());
  // Every name given back between its percent signs: the text itself.
  const Char* begin = s.GetText();
  const Char* end = begin + s.GetLength();
  const auto same = [begin, end](const Char* name, size_t length) {
    // The name stands in the text, right after a '%' and before another.
    FUZZ_CHECK(length != 0 && name > begin && name + length < end);
    FUZZ_CHECK(name[-1] == '%' && name[length] == '%');
    for (size_t i = 0; i < length; ++i) FUZZ_CHECK(name[i] != '%');
    Units<Char> back(1, Char('%'));
    back.append(name, length);
    back += Char('%');
    return wintext::BasicString<Char>(back.c_str());
  };
  const wintext::BasicString<Char> again = s.ExpandEnvironment(same);
  FUZZ_CHECK(again.IsNull() || Units<Char>(again.GetText()) == text);
  const auto unset = [](const Char*, size_t) {
    return wintext::BasicString<Char>(static_cast<const Char*>(nullptr));
  };
  const wintext::BasicString<Char> kept = s.ExpandEnvironment(unset);
  FUZZ_CHECK(kept.IsNull() || kept.GetData() == s.GetData());
}

template <class Char>
void Round(Input& in) {
  const Units<Char> name = Over<Char>(in, "aAb.x ;", 12);
  const Units<Char> list = Over<Char>(in, "aBb.x*?; ", 12);
  const wintext::BasicPath<Char> path(name.c_str());
  FUZZ_CHECK(path.MatchesPattern(list.c_str()) == ReferenceList(name, list));
  const Units<Char> texts[3] = {Over<Char>(in, "aB0129.", 8), Over<Char>(in, "ab0129", 8),
                                Over<Char>(in, "0129", 8)};
  CheckNatural(texts);
  CheckExpansion(Over<Char>(in, "%%aB ", 16));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const long live = wintext_test_live_blocks();
  {
    Input in(data, size);
    while (!in.Empty()) {
      if (in.Byte() % 2 == 0)
        Round<char>(in);
      else
        Round<unsigned short>(in);
    }
  }
  FUZZ_CHECK(wintext_test_live_blocks() == live);
  return 0;
}
