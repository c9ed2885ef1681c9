// SPDX-License-Identifier: MIT
// Wildcards, Explorer's order and environment variables against the system's own functions, in
// whatever ANSI code page the process has (the suite runs in several: see cmake/wine.sh):
// - MatchesPattern with PathMatchSpecW, on generated names and patterns, wide and (where the
//   characters are the ANSI code page's) narrow;
// - CompareNatural with StrCmpLogicalW, on generated names of letters and digits (the system
//   orders punctuation and accents by its locale's collation, which the library does not);
// - ExpandEnvironment with ExpandEnvironmentStringsW and ExpandEnvironmentStringsA.
// Where the system's answer is not what its documentation says, the case is listed on its own
// with the library's answer, and the system's is printed beside it.
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <stdio.h>
#include <windows.h>
#include <wintext/path.h>

#include <random>
#include <string>
#include <vector>

namespace {

typedef std::basic_string<unsigned short> Units;

Units U(const wchar_t* w) { return Units(reinterpret_cast<const unsigned short*>(w)); }
const wchar_t* W(const Units& u) { return reinterpret_cast<const wchar_t*>(u.c_str()); }

// The ANSI form of a wide text, or false when the code page has no exact form for it.
bool Narrow(const Units& wide, std::string& out) {
  out.clear();
  if (wide.empty()) return true;
  const bool utf8 = GetACP() == CP_UTF8;
  char bytes[512];
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, W(wide),
                                    static_cast<int>(wide.size()), bytes, sizeof bytes, nullptr,
                                    utf8 ? nullptr : &usedDefault);
  if (n <= 0 || usedDefault) return false;
  wchar_t back[512];
  const int m = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, n, back, 512);
  if (m != static_cast<int>(wide.size()) ||
      Units(reinterpret_cast<unsigned short*>(back), m) != wide)
    return false;
  out.assign(bytes, static_cast<size_t>(n));
  return true;
}

std::string Show(const Units& u) {
  std::string s;
  char hex[8];
  for (unsigned short c : u) {
    if (c >= 0x20 && c < 0x7F) {
      s += static_cast<char>(c);
    } else {
      snprintf(hex, sizeof hex, "<%04X>", c);
      s += hex;
    }
  }
  return s;
}

// Letters beyond ASCII in both cases, and, where the ANSI code page is double-byte, characters
// whose second byte is an ASCII letter or 0x5C (they must stay whole in narrow text).
std::vector<Units> ExtraCharacters() {
  std::vector<Units> extra = {U(L"\u00E9"), U(L"\u00C9"), U(L"\u0436"), U(L"\u0416")};
  CPINFO info = {};
  GetCPInfo(CP_ACP, &info);
  if (info.MaxCharSize != 2) return extra;
  for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
    for (unsigned lead = info.LeadByte[i]; lead <= info.LeadByte[i + 1]; ++lead) {
      for (unsigned trail : {0x41u, 0x61u, 0x5Cu}) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        wchar_t out[2];
        if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, pair, 2, out, 2) != 1) continue;
        if (extra.size() < 10) extra.push_back(Units(1, out[0]));
      }
    }
  }
  return extra;
}

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}
  size_t Below(size_t n) { return random_() % n; }
  Units From(const std::vector<Units>& alphabet, size_t most) {
    Units s;
    const size_t n = Below(most + 1);
    for (size_t i = 0; i < n; ++i) s += alphabet[Below(alphabet.size())];
    return s;
  }

 private:
  std::mt19937 random_;
};

bool Matches(const Units& name, const Units& pattern, bool narrow) {
  if (!narrow) return wintext::PathW(name.c_str()).MatchesPattern(pattern.c_str());
  std::string n;
  std::string p;
  EXPECT_TRUE(Narrow(name, n) && Narrow(pattern, p));
  return wintext::Path(n.c_str()).MatchesPattern(p.c_str());
}

TEST(ShellMatchTest, MatchesPatternAgreesWithPathMatchSpec) {
  std::vector<Units> names = {U(L"a"), U(L"B"), U(L"."), U(L"x"), U(L"ab")};
  std::vector<Units> patterns = {U(L"a"), U(L"A"), U(L"b"), U(L"."), U(L"*"), U(L"?"), U(L"x")};
  for (const Units& c : ExtraCharacters()) {
    names.push_back(c);
    patterns.push_back(c);
  }
  Generator generate(26);
  int narrowChecked = 0;
  for (int i = 0; i < 6000; ++i) {
    const Units name = generate.From(names, 5);
    Units pattern = generate.From(patterns, 5);
    if (i % 3 == 0) {
      // A list: the system takes "*.*" as every name only as the whole list (see below).
      const Units second = generate.From(patterns, 3);
      const Units third = generate.From(patterns, 3);
      if (pattern == U(L"*.*") || second == U(L"*.*") || third == U(L"*.*")) continue;
      pattern += U(L";") + (generate.Below(2) ? U(L" ") : Units()) + second + U(L";") + third;
    }
    const bool system = PathMatchSpecW(W(name), W(pattern)) != FALSE;
    SCOPED_TRACE("«" + Show(name) + "» against «" + Show(pattern) + "»");
    EXPECT_EQ(Matches(name, pattern, false), system);
    std::string n;
    std::string p;
    if (Narrow(name, n) && Narrow(pattern, p)) {
      EXPECT_EQ(Matches(name, pattern, true), system);
      ++narrowChecked;
    }
  }
  printf("ANSI code page %u: %d narrow cases checked\n", GetACP(), narrowChecked);
  EXPECT_GT(narrowChecked, 1000);
}

// Where the system is not what its documentation (and the library) says; its answers printed.
TEST(ShellMatchTest, WhereTheSystemDiffers) {
  struct Case {
    const wchar_t* name;
    const wchar_t* pattern;
    bool library;
  };
  const Case cases[] = {
      {L"abc", L"*.txt;*.*", true},  // "*.*" matches every name in a list too
      {L"\U0001F600", L"?", true},   // '?' is one character, a surrogate pair too
      {L"\U0001F600", L"??", false},
  };
  for (const Case& c : cases) {
    const bool ours = wintext::PathW(U(c.name).c_str()).MatchesPattern(U(c.pattern).c_str());
    EXPECT_EQ(ours, c.library);
    printf("PathMatchSpecW(«%s», «%s»): system %d, library %d\n", Show(U(c.name)).c_str(),
           Show(U(c.pattern)).c_str(), PathMatchSpecW(c.name, c.pattern), ours);
  }
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The text with the leading zeros of each number taken away.
Units WithoutLeadingZeros(const Units& t) {
  Units out;
  for (size_t i = 0; i < t.size(); ++i) {
    const bool starts = t[i] == '0' && (i == 0 || t[i - 1] < '0' || t[i - 1] > '9');
    if (starts) {
      size_t j = i;
      while (j + 1 < t.size() && t[j] == '0' && t[j + 1] >= '0' && t[j + 1] <= '9') ++j;
      i = j;
    }
    out += t[i];
  }
  return out;
}

TEST(ShellMatchTest, CompareNaturalAgreesWithStrCmpLogical) {
  const std::vector<Units> alphabet = {U(L"a"), U(L"B"), U(L"c"),  U(L"0"), U(L"1"),
                                       U(L"2"), U(L"9"), U(L"10"), U(L"00")};
  Generator generate(27);
  int ties = 0;
  for (int i = 0; i < 20000; ++i) {
    const Units a = generate.From(alphabet, 4);
    const Units b = generate.Below(4) == 0 ? a : generate.From(alphabet, 4);
    SCOPED_TRACE("«" + Show(a) + "» with «" + Show(b) + "»");
    const int system = Sign(StrCmpLogicalW(W(a), W(b)));
    const int ours = wintext::StringW(a.c_str()).CompareNatural(wintext::StringW(b.c_str()));
    if (system == 0 && ours != 0) {
      // The system calls equal numbers with other leading zeros equal (its documentation: zero
      // for identical strings only); the library orders them, and only them.
      EXPECT_EQ(wintext::StringW(WithoutLeadingZeros(a).c_str())
                    .CompareNatural(wintext::StringW(WithoutLeadingZeros(b).c_str())),
                0);
      ++ties;
      continue;
    }
    EXPECT_EQ(ours, system);
  }
  printf("%d pairs that differ in leading zeros alone\n", ties);
}

TEST(ShellMatchTest, CompareNaturalWhereTheSystemDiffers) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int library;
  };
  const Case cases[] = {
      {L"a01", L"a1", -1},       // equal numbers: more leading zeros first
      {L"4294967296", L"1", 1},  // no wrap at 32 bits
      {L"2147483648", L"1", 1},  // nor at 31
      {L"18446744073709551616", L"1", 1},
      {L"\u00E9", L"f", 1},  // ordinal past ASCII, where the system collates
      {L"a_", L"aB", 1},
  };
  for (const Case& c : cases) {
    const int ours =
        wintext::StringW(U(c.a).c_str()).CompareNatural(wintext::StringW(U(c.b).c_str()));
    EXPECT_EQ(ours, c.library);
    printf("StrCmpLogicalW(«%s», «%s»): system %d, library %d\n", Show(U(c.a)).c_str(),
           Show(U(c.b)).c_str(), StrCmpLogicalW(c.a, c.b), ours);
  }
}

TEST(ShellMatchTest, ExpandEnvironmentAgreesWithTheSystem) {
  SetEnvironmentVariableW(L"WTFOO", L"foo");
  SetEnvironmentVariableW(L"WTBAR", L"C:\\bar");
  SetEnvironmentVariableW(L"WTEMPTY", L"");
  SetEnvironmentVariableW(L"WTPCT", L"%WTFOO%");
  SetEnvironmentVariableW(L"WTWIDE", L"\u00E9\u0436\U0001F600");
  const std::vector<Units> tokens = {U(L"%"),       U(L"WTFOO"),  U(L"wtfoo"),  U(L"WTBAR"),
                                     U(L"WTEMPTY"), U(L"WTPCT"),  U(L"WTNOPE"), U(L"x"),
                                     U(L" "),       U(L"WTWIDE"), U(L"=C:"),    U(L"%%")};
  Generator generate(28);
  int narrowChecked = 0;
  for (int i = 0; i < 4000; ++i) {
    const Units text = generate.From(tokens, 7);
    SCOPED_TRACE("«" + Show(text) + "»");
    wchar_t expanded[2048];
    const DWORD made = ExpandEnvironmentStringsW(W(text), expanded, 2048);
    ASSERT_GT(made, 0u);
    const wintext::StringW ours = wintext::StringW(text.c_str()).ExpandEnvironment();
    ASSERT_FALSE(ours.IsNull());
    EXPECT_EQ(Show(Units(ours.GetText())), Show(U(expanded)));
    std::string narrow;
    std::string value;
    if (Narrow(text, narrow) && Narrow(U(expanded), value)) {
      char bytes[4096];
      ASSERT_GT(ExpandEnvironmentStringsA(narrow.c_str(), bytes, sizeof bytes), 0u);
      EXPECT_STREQ(wintext::String(narrow.c_str()).ExpandEnvironment().GetText(), bytes);
      ++narrowChecked;
    }
  }
  printf("ANSI code page %u: %d narrow texts checked\n", GetACP(), narrowChecked);
  EXPECT_GT(narrowChecked, 1000);
}

}  // namespace
