// SPDX-License-Identifier: MIT
// Narrow paths against the shell's own functions, in whatever ANSI code page the process has (the
// suite runs in several: see cmake/wine.sh). The paths are generated from characters found in
// the code page at run time, in a double-byte code page among them those whose second byte is
// 0x5C, the backslash, and compared where the library's rules and the shell's coincide:
// - GetPathEnd with PathFindFileNameA, on every path;
// - GetPathHead with PathRemoveFileSpecA, except for a UNC path of one element (the shell drops
//   the share's closing backslash, which the library's head keeps);
// - the first element's offset with PathSkipRootA, behind a drive and a root or a UNC prefix;
// - joining with PathCombineA;
// and Truncate is held to the code page's own conversion: what it keeps converts to a prefix and
// a suffix of the path's UTF-16 form, so no character is cut.
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <string.h>
#include <windows.h>
#include <wintext/path.h>

#include <random>
#include <string>
#include <vector>

#include "path/access.h"

namespace {

std::wstring Wide(const std::string& text, bool* valid = nullptr) {
  if (valid != nullptr) *valid = true;
  if (text.empty()) return std::wstring();
  wchar_t out[1024];
  const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                                    static_cast<int>(text.size()), out, 1024);
  if (n <= 0 && valid != nullptr) *valid = false;
  return std::wstring(out, n > 0 ? static_cast<size_t>(n) : 0);
}

// One character of the code page: the bytes of a single UTF-16 character, or nothing.
std::string OneCharacter(const char* bytes, int length) {
  wchar_t out[4];
  const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, length, out, 4);
  const bool single = n == 1 || (n == 2 && IS_HIGH_SURROGATE(out[0]));
  return single ? std::string(bytes, static_cast<size_t>(length)) : std::string();
}

struct Pool {
  UINT codePage = 0;
  UINT maxCharSize = 1;
  std::vector<std::string> characters;   // everything the paths are made of
  std::vector<std::string> backslashed;  // those of them whose second byte is 0x5C
};

// The characters of the ANSI code page that paths are made of: ASCII letters; in a double-byte
// code page, characters whose second byte is 0x5C, whose second byte is itself a lead byte, and
// plain ones; and a few letters beyond ASCII that the code page can encode.
Pool FindCharacters() {
  Pool pool;
  pool.codePage = GetACP();
  CPINFO info = {};
  GetCPInfo(CP_ACP, &info);
  pool.maxCharSize = info.MaxCharSize;
  for (const char* c : {"a", "b", "x", "1"}) pool.characters.push_back(c);
  if (info.MaxCharSize == 2) {
    std::vector<std::string> backslashed, leadTrailed, plain;  // every one of each kind
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
      for (unsigned lead = info.LeadByte[i]; lead <= info.LeadByte[i + 1]; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
          const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
          const std::string c = OneCharacter(pair, 2);
          if (c.empty()) continue;
          if (trail == 0x5C)
            backslashed.push_back(c);
          else if (IsDBCSLeadByte(static_cast<BYTE>(trail)))
            leadTrailed.push_back(c);
          else if (trail == 0x41 || trail == 0xA1)
            plain.push_back(c);
        }
      }
    }
    // A spread of each kind: the first, the last and some between.
    for (auto* kind : {&backslashed, &leadTrailed, &plain}) {
      for (size_t k = 0; k < 6 && !kind->empty(); ++k) {
        const std::string& c = (*kind)[k * (kind->size() - 1) / 5];
        pool.characters.push_back(c);
        if (kind == &backslashed) pool.backslashed.push_back(c);
      }
    }
  }
  const wchar_t* const letters[] = {L"\u00E9", L"\u00FC", L"\u0416",    L"\u03B1",
                                    L"\u8868", L"\u30BD", L"\U0001F600"};
  for (const wchar_t* w : letters) {
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, pool.codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS,
                                      w, -1, bytes, sizeof bytes, nullptr,
                                      pool.codePage == CP_UTF8 ? nullptr : &usedDefault);
    if (n > 1 && !usedDefault) pool.characters.push_back(std::string(bytes, size_t(n - 1)));
  }
  return pool;
}

const Pool& Characters() {
  static const Pool pool = FindCharacters();
  return pool;
}

enum class Form { kDrive, kUnc, kLongDrive, kLongUnc, kRooted, kRelative };

struct Generated {
  Form form;
  size_t elements;
  std::string text;
};

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  std::string Element() {
    std::string e;
    const size_t n = 1 + random_() % 3;
    for (size_t i = 0; i < n; ++i) e += Pick();
    return e;
  }
  // Elements joined by backslashes, the last one often ending in a second byte 0x5C.
  std::string Elements(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += (i ? "\\" : "") + Element();
    return s;
  }
  Generated Path() {
    Generated g;
    g.form = static_cast<Form>(random_() % 6);
    g.elements = 1 + random_() % 4;
    switch (g.form) {
      case Form::kDrive:
        g.text = "C:\\";
        break;
      case Form::kUnc:
        g.text = "\\\\" + Element() + "\\" + Element() + "\\";
        break;
      case Form::kLongDrive:
        g.text = "\\\\?\\D:\\";
        break;
      case Form::kLongUnc:
        g.text = "\\\\?\\UNC\\" + Element() + "\\" + Element() + "\\";
        break;
      case Form::kRooted:
        g.text = "\\";
        break;
      case Form::kRelative:
        break;
    }
    g.text += Elements(g.elements);
    return g;
  }

 private:
  const std::string& Pick() {
    const Pool& pool = Characters();
    // Half the time one of the characters that end in 0x5C, where there are any.
    if (!pool.backslashed.empty() && random_() % 2 == 0)
      return pool.backslashed[random_() % pool.backslashed.size()];
    return pool.characters[random_() % pool.characters.size()];
  }

  std::mt19937 random_;
};

TEST(ShellPathsTest, TheCodePageHasItsCharacters) {
  const Pool& pool = Characters();
  std::printf("ANSI code page %u, %u characters, %u with a second byte 0x5C\n", pool.codePage,
              unsigned(pool.characters.size()), unsigned(pool.backslashed.size()));
  // The double-byte code pages where a second byte can be 0x5C: they must be found.
  if (pool.codePage == 932 || pool.codePage == 936 || pool.codePage == 950) {
    EXPECT_FALSE(pool.backslashed.empty());
  }
}

TEST(ShellPathsTest, AnalysisAgreesWithTheShell) {
  Generator generate(18);
  for (int i = 0; i < 3000; ++i) {
    const Generated g = generate.Path();
    SCOPED_TRACE(testing::Message() << "path " << i << ": «" << g.text << "»");
    const wintext::Path p(g.text.c_str());
    const char* t = p.GetText();
    EXPECT_EQ(p.GetPathEnd() - t, PathFindFileNameA(t) - t);

    const bool oneElementUnc =
        (g.form == Form::kUnc || g.form == Form::kLongUnc) && g.elements == 1;
    if (!oneElementUnc) {
      char head[MAX_PATH];
      strcpy(head, t);
      PathRemoveFileSpecA(head);
      ASSERT_NE(p.GetPathHead(), nullptr);
      EXPECT_STREQ(p.GetPathHead(), head);
    }

    if (g.form == Form::kDrive || g.form == Form::kUnc || g.form == Form::kLongDrive) {
      const char* skipped = PathSkipRootA(t);
      ASSERT_NE(skipped, nullptr);
      const wintext::PathInfo* pathInfo = wintext::detail::PathAccess<char>::PathInfoOf(p);
      ASSERT_NE(pathInfo, nullptr);
      EXPECT_EQ(skipped - t, pathInfo->FirstOffset);
    }

    const std::string relative = generate.Elements(1 + i % 2);
    char combined[MAX_PATH];
    ASSERT_NE(PathCombineA(combined, t, relative.c_str()), nullptr);
    EXPECT_STREQ((p / relative.c_str()).GetText(), combined);
    if (HasFailure()) break;  // one path's report is enough
  }
}

TEST(ShellPathsTest, TruncateCutsNoCharacter) {
  const Pool& pool = Characters();
  Generator generate(1800);
  for (int i = 0; i < 400; ++i) {
    const std::string path = generate.Path().text;
    const wintext::Path p(path.c_str());
    bool valid = false;
    const std::wstring whole = Wide(path, &valid);
    ASSERT_TRUE(valid);
    for (unsigned limit = 7; limit < path.size(); ++limit) {
      SCOPED_TRACE(testing::Message() << "«" << path << "» to " << limit);
      const wintext::String s = p.Truncate(limit);
      const std::string result(s.GetText(), s.GetLength());
      ASSERT_LE(result.size(), limit);
      const size_t dots = result.find("...");
      ASSERT_NE(dots, std::string::npos);
      ASSERT_LE(dots, 3u);
      const std::string kept = result.substr(0, dots);
      const std::string tail = result.substr(dots + 3);
      EXPECT_EQ(path.compare(0, kept.size(), kept), 0);
      ASSERT_EQ(path.compare(path.size() - tail.size(), tail.size(), tail), 0);
      // Both pieces are whole characters of the path.
      const std::wstring wideKept = Wide(kept, &valid);
      EXPECT_TRUE(valid);
      EXPECT_EQ(whole.compare(0, wideKept.size(), wideKept), 0);
      const std::wstring wideTail = Wide(tail, &valid);
      EXPECT_TRUE(valid);
      ASSERT_LE(wideTail.size(), whole.size());
      EXPECT_EQ(whole.compare(whole.size() - wideTail.size(), wideTail.size(), wideTail), 0);
      // Shorter than the window only by what begins at a backslash or by part of one character.
      const size_t window = limit - dots - 3;
      if (tail.size() < window && !(tail.size() > 0 && tail[0] == '\\')) {
        EXPECT_LT(window - tail.size(), pool.maxCharSize);
      }
      if (HasFailure()) return;
    }
  }
}

}  // namespace
