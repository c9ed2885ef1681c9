// SPDX-License-Identifier: MIT
// Command lines: for every vector of words the input makes, SplitCommandLine(BuildCommandLine(v))
// gives v back, and each word's QuoteArgument and QuoteForCmd read back as the word; an arbitrary
// line splits into words no longer than it. Both widths; narrow text in the platform's code page,
// a double-byte one or UTF-8 (the test build's shapes). Allocation failures give the null
// string or no words, and nothing leaks.
//
// Input: a shape byte (modulo 3: the platform's, 932, 65001), a width byte (odd: 16-bit), an
// allocation-failure byte (0: none, else the nth allocation of the build fails), a word count
// byte, then each word (a count byte and units; see fuzz_input.h).
#include <wintext/command_line.h>

#include <vector>

#include "fuzz_input.h"
#include "platform/test_hooks.h"

namespace {

using wintext_fuzz::Input;

// Whether a narrow word ends in a lead byte of code page 932's shape (81-9F, E0-FC) without its
// second byte: no quoting can carry it.
bool EndsInLoneLead(const std::vector<char>& word) {
  auto lead = [](char c) {
    const unsigned b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  };
  size_t i = 0;
  const size_t n = word.size() - 1;  // the terminator
  bool lone = false;
  while (i < n) {
    lone = lead(word[i]) && i + 1 == n;
    i += lead(word[i]) ? 2 : 1;
  }
  return lone;
}

template <class Char>
std::vector<unsigned> UnitsOf(const Char* text) {
  std::vector<unsigned> u;
  for (; *text != 0; ++text)
    u.push_back(static_cast<unsigned>(static_cast<typename std::make_unsigned<Char>::type>(*text)));
  return u;
}

template <class Char>
void CheckReadsBack(const wintext::BasicString<Char>& word, const Char* argument) {
  if (word.IsNull()) return;
  std::vector<Char> line = {'p', ' '};
  line.insert(line.end(), word.begin(), word.end());
  line.push_back(0);
  const auto words = wintext::SplitCommandLine(line.data());
  FUZZ_CHECK(words.size() == 2);
  FUZZ_CHECK(UnitsOf(words[1].GetText()) == UnitsOf(argument));
}

template <class Char>
void Run(Input& in, bool doubleByte) {
  const unsigned fail = in.Byte() % 8;
  const size_t count = 1 + in.Byte() % 8;
  std::vector<std::vector<Char> > v;
  while (v.size() < count) v.push_back(in.Text<Char>(48));
  auto loneLead = [&](const std::vector<Char>& w) {
    return sizeof(Char) == 1 && doubleByte && EndsInLoneLead(std::vector<char>(w.begin(), w.end()));
  };
  bool lone = false;
  for (auto& w : v) lone = lone || loneLead(w);
  std::vector<const Char*> pointers;
  for (auto& w : v) pointers.push_back(w.data());

  // A program name that holds a quote has no line; without it the rest must come back.
  bool quoted = false;
  for (Char c : v[0]) quoted = quoted || c == '"';
  if (quoted) {
    FUZZ_CHECK(wintext::BuildCommandLine(pointers.data(), pointers.size()).IsNull());
    for (Char& c : v[0])
      if (c == '"') c = 'q';
  }

  wintext_test_fail_allocation(fail);
  const wintext::BasicString<Char> line = wintext::BuildCommandLine(pointers.data(), v.size());
  wintext_test_fail_allocation(0);
  if (lone) FUZZ_CHECK(line.IsNull());
  if (!line.IsNull()) {
    const auto words = wintext::SplitCommandLine(line.GetText());
    FUZZ_CHECK(words.size() == v.size());
    for (size_t i = 0; i < v.size(); ++i)
      FUZZ_CHECK(UnitsOf(words[i].GetText()) == UnitsOf(v[i].data()));
  } else {
    FUZZ_CHECK(lone || fail != 0);
  }

  for (auto& w : v) {
    const wintext::BasicString<Char> argument = wintext::QuoteArgument(w.data());
    FUZZ_CHECK(argument.IsNull() == loneLead(w));
    CheckReadsBack(argument, w.data());
    const wintext::BasicString<Char> cmd = wintext::QuoteForCmd(w.data());
    bool refused = false;
    for (Char c : w) refused = refused || c == '%' || c == '!' || c == '\r' || c == '\n';
    if (refused || loneLead(w)) FUZZ_CHECK(cmd.IsNull());
    CheckReadsBack(cmd, w.data());
  }

  // Any line: the words are never longer than the line, and there is always a program name.
  std::vector<Char> raw = in.Text<Char>(200);
  wintext_test_fail_allocation(fail);
  const auto words = wintext::SplitCommandLine(raw.data());
  wintext_test_fail_allocation(0);
  size_t total = 0;
  for (const auto& w : words) total += w.GetLength();
  FUZZ_CHECK(total <= raw.size() - 1);
  FUZZ_CHECK(!words.empty() || fail != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  static const unsigned kShapes[] = {0, 932, 65001};
  const unsigned shape = kShapes[in.Byte() % 3];
  const bool wide = (in.Byte() & 1) != 0;
  const long live = wintext_test_live_blocks();
  wintext_test_set_code_page_shape(shape);
  if (wide) {
    Run<unsigned short>(in, false);
  } else {
    Run<char>(in, shape == 932);
  }
  wintext_test_set_code_page_shape(0);
  FUZZ_CHECK(wintext_test_live_blocks() == live);
  return 0;
}
