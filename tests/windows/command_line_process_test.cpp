// SPDX-License-Identifier: MIT
// Command lines through real processes: a child (argv_child.c) writes how msvcrt, the UCRT and
// CommandLineToArgvW read the line it was started with, and the words must be the vector that
// the line was built from. Each child gets one long line of a few hundred words, so that a few
// processes cover many cases. Batch files get their words through cmd.exe and start the child
// with %1 ... %9 and with %*.
//
// Program names: the runtimes under Wine take \" inside a program name as an escape, where the
// C runtime's rule takes nothing there as one; the generated names keep away from a backslash
// before the closing quote, and the native tests hold the library to the rule.
#include <wintext/command_line.h>

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "string/command_line_cases.h"

namespace {

typedef std::vector<unsigned> Units;
typedef std::vector<Units> Words;

struct Reading {
  Units line;
  std::map<std::string, Words> readers;  // msvcrt, msvcrt-wide, ucrt, ucrt-wide, shell
};

template <class Char>
Units UnitsOf(const std::basic_string<Char>& text) {
  Units u;
  for (Char c : text)
    u.push_back(static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(c)));
  return u;
}
template <class Char>
Words WordsOf(const std::vector<std::basic_string<Char>>& v) {
  Words w;
  for (const auto& s : v) w.push_back(UnitsOf(s));
  return w;
}

std::wstring Folder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L'\\'));
}
std::wstring Child() { return Folder() + L"\\argv_child.exe"; }

std::wstring TempFile(const wchar_t* extension) {
  wchar_t folder[MAX_PATH];
  wchar_t name[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, L"wcl", 0, name);
  DeleteFileW(name);
  return std::wstring(name) + extension;
}

Units ParseHex(const std::string& line, size_t digits) {
  Units u;
  for (size_t i = 0; i + digits <= line.size(); i += digits)
    u.push_back(static_cast<unsigned>(std::stoul(line.substr(i, digits), nullptr, 16)));
  return u;
}

std::vector<Reading> ParseDump(const std::string& text) {
  std::vector<Reading> records;
  size_t at = 0;
  auto next = [&](std::string& line) {
    if (at >= text.size()) return false;
    const size_t end = text.find('\n', at);
    line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    return true;
  };
  std::string line;
  while (next(line)) {
    if (line.compare(0, 2, "L ") != 0) continue;
    Reading r;
    r.line = ParseHex(line.substr(2), 4);
    while (next(line) && line != "E") {
      if (line.compare(0, 2, "P ") != 0) continue;
      const size_t space = line.find(' ', 2);
      const std::string reader = line.substr(2, space - 2);
      const int count = std::stoi(line.substr(space + 1));
      Words& words = r.readers[reader];
      const size_t digits = reader.find("wide") != std::string::npos || reader == "shell" ? 4 : 2;
      for (int i = 0; i < count && next(line); ++i) words.push_back(ParseHex(line, digits));
    }
    records.push_back(r);
  }
  return records;
}

// Starts `application` with the command line and waits for it; returns every record that the
// children it started wrote.
std::vector<Reading> Start(const std::wstring& application, const std::wstring& commandLine) {
  const std::wstring dump = TempFile(L".txt");
  SetEnvironmentVariableW(L"WINTEXT_ARGV_DUMP", dump.c_str());
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Now and then, on a busy machine, Wine fails to make a process at all with
  // ERROR_INTERNAL_ERROR before the child runs; only that is tried again, twice at most.
  BOOL started = FALSE;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt != 0) Sleep(500);
    started = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &process);
    if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
  }
  if (!started) {
    ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
    return {};
  }
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::string text;
  const HANDLE file = CreateFileW(dump.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got != 0) text.append(chunk, got);
    CloseHandle(file);
  }
  DeleteFileW(dump.c_str());
  return ParseDump(text);
}

std::wstring Wide(const wintext::StringW& s) { return std::wstring(s.GetText<wchar_t>()); }

// Pieces of random words: what the rules turn on, and characters beyond ASCII and the BMP.
const wchar_t* const kWidePieces[] = {L"a",      L"Z",      L" ",          L"\t",     L"\n", L"\v",
                                      L"\"",     L"\\",     L"\\\\",       L"\\\\\\", L"&",  L"^",
                                      L"\u00e9", L"\u4e2d", L"\U0001F600", L"\u00a0"};

std::wstring RandomWord(std::mt19937& random, const std::vector<std::wstring>& pieces) {
  std::wstring w;
  const unsigned shape = random() % 10;
  const size_t count = shape == 0 ? 0 : shape == 1 ? 100 + random() % 200 : random() % 10;
  for (size_t i = 0; i < count; ++i) w += pieces[random() % pieces.size()];
  return w;
}

// A program name the Wine runtimes read as the rule does: no quote, and no backslash before the
// closing quote of a quoted name.
template <class Str>
Str TameName(Str name) {
  for (auto& c : name)
    if (c == '"') c = 'q';
  const bool quoted = name.empty() || name.find_first_of(Str(1, ' ') + Str(1, '\t') + Str(1, '\n') +
                                                         Str(1, '\v')) != Str::npos;
  while (quoted && !name.empty() && name.back() == '\\') name.pop_back();
  return name.empty() ? Str(1, 'p') + Str(1, ' ') : name;
}

std::vector<std::wstring> RandomVector(std::mt19937& random, size_t limit) {
  const std::vector<std::wstring> pieces(std::begin(kWidePieces), std::end(kWidePieces));
  std::vector<std::wstring> v{TameName(RandomWord(random, pieces))};
  size_t total = v[0].size();
  while (total < limit) {
    v.push_back(RandomWord(random, pieces));
    total += 3 * v.back().size() + 3;
  }
  return v;
}

wintext::StringW BuildW(const std::vector<std::wstring>& v) {
  std::vector<const wchar_t*> p;
  for (const auto& w : v) p.push_back(w.c_str());
  return wintext::BuildCommandLine(reinterpret_cast<const unsigned short* const*>(p.data()),
                                   p.size());
}

TEST(CommandLineProcessTest, WideVectorsComeBackFromEveryReader) {
  std::mt19937 random(5);
  for (int run = 0; run < 3; ++run) {
    const std::vector<std::wstring> v = RandomVector(random, 24000);
    const wintext::StringW line = BuildW(v);
    ASSERT_FALSE(line.IsNull());
    ASSERT_LT(line.GetLength(), 32767u);
    const std::vector<Reading> r = Start(Child(), Wide(line));
    ASSERT_EQ(r.size(), 1u);
    for (const char* reader : {"msvcrt-wide", "ucrt-wide", "shell"}) {
      SCOPED_TRACE(reader);
      EXPECT_EQ(r[0].readers.at(reader), WordsOf(v));
    }
    // The library reads the line back as the runtimes do.
    std::vector<std::wstring> split;
    for (const auto& w : wintext::SplitCommandLine(line.GetText())) split.push_back(Wide(w));
    EXPECT_EQ(WordsOf(split), WordsOf(v));
  }
}

// Characters of the process's ANSI code page: in a double-byte one, those whose second byte is
// 0x5C, the backslash, among them.
std::vector<std::string> AnsiPieces() {
  std::vector<std::string> pieces = {"a", " ", "\t", "\"", "\\", "\\\\", "&"};
  CPINFO info = {};
  GetCPInfo(CP_ACP, &info);
  auto single = [](const std::string& bytes) {
    wchar_t out[4];
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(),
                                      static_cast<int>(bytes.size()), out, 4);
    return n == 1 || (n == 2 && IS_HIGH_SURROGATE(out[0]));
  };
  if (info.MaxCharSize == 2) {
    int found = 0;
    for (unsigned lead = 0x81; lead < 0x100 && found < 6; ++lead) {
      if (!IsDBCSLeadByte(static_cast<BYTE>(lead))) continue;
      const std::string c{static_cast<char>(lead), '\x5C'};
      if (single(c)) pieces.push_back(c), ++found;
    }
    // 932, 936 and 950 have such characters; 949's second bytes never take the value 0x5C.
    const UINT acp = GetACP();
    if (acp == 932 || acp == 936 || acp == 950) {
      EXPECT_GT(found, 0) << "no character with the second byte 0x5C in code page " << acp;
    }
    for (unsigned lead = 0x81; lead < 0x100; ++lead) {
      const std::string c{static_cast<char>(lead), '\x80'};
      if (IsDBCSLeadByte(static_cast<BYTE>(lead)) && single(c)) {
        pieces.push_back(c);
        break;
      }
    }
  } else if (info.MaxCharSize == 1) {
    for (unsigned b : {0xE9u, 0xC0u, 0xA0u})
      if (single(std::string(1, static_cast<char>(b))))
        pieces.push_back(std::string(1, static_cast<char>(b)));
  } else {
    pieces.push_back("\xC3\xA9");
    pieces.push_back("\xE4\xB8\xAD");
    pieces.push_back("\xF0\x9F\x98\x80");
  }
  return pieces;
}

std::wstring WideOfAnsi(const std::string& text) {
  if (text.empty()) return std::wstring();
  std::wstring out(text.size() * 2 + 2, L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0],
                                    static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

TEST(CommandLineProcessTest, NarrowVectorsComeBackInTheAnsiCodePage) {
  const std::vector<std::string> pieces = AnsiPieces();
  std::mt19937 random(932);
  for (int run = 0; run < 2; ++run) {
    std::vector<std::string> v{"prog"};
    size_t total = 0;
    while (total < 12000) {
      std::string w;
      const size_t count = random() % 7 == 0 ? 0 : random() % 12;
      for (size_t i = 0; i < count; ++i) w += pieces[random() % pieces.size()];
      v.push_back(w);
      total += 3 * w.size() + 3;
    }
    std::vector<const char*> p;
    for (const auto& w : v) p.push_back(w.c_str());
    const wintext::String line = wintext::BuildCommandLine(p.data(), p.size());
    ASSERT_FALSE(line.IsNull());
    const std::vector<Reading> r = Start(Child(), WideOfAnsi(line.GetText()));
    ASSERT_EQ(r.size(), 1u);
    std::vector<std::wstring> wide;
    for (const auto& w : v) wide.push_back(WideOfAnsi(w));
    for (const char* reader : {"msvcrt", "ucrt"}) {
      SCOPED_TRACE(reader);
      EXPECT_EQ(r[0].readers.at(reader), WordsOf(v));
    }
    for (const char* reader : {"msvcrt-wide", "ucrt-wide", "shell"}) {
      SCOPED_TRACE(reader);
      EXPECT_EQ(r[0].readers.at(reader), WordsOf(wide));
    }
    std::vector<std::string> split;
    for (const auto& w : wintext::SplitCommandLine(line.GetText())) split.push_back(w.GetText());
    EXPECT_EQ(WordsOf(split), WordsOf(v));
  }
}

// Random lines, not built ones: the library splits them as the UCRT does.
TEST(CommandLineProcessTest, RandomLinesSplitAsTheUcrtReads) {
  const wchar_t* const pieces[] = {L"a",    L"b",  L" ",    L"\t",     L"\"",
                                   L"\"\"", L"\\", L"\\\\", L"\u00e9", L"\U0001F600"};
  std::mt19937 random(7);
  for (int run = 0; run < 4; ++run) {
    std::wstring line = L"p ";
    while (line.size() < 3000) line += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    const std::vector<Reading> r = Start(Child(), line);
    ASSERT_EQ(r.size(), 1u);
    std::vector<std::wstring> split;
    for (const auto& w : wintext::SplitCommandLine(line.c_str())) split.push_back(Wide(w));
    EXPECT_EQ(WordsOf(split), r[0].readers.at("ucrt-wide"));
    EXPECT_EQ(WordsOf(split), r[0].readers.at("msvcrt-wide"));
  }
}

std::wstring WideOfAscii(const char* text) { return std::wstring(text, text + strlen(text)); }

// Where CommandLineToArgvW reads a line of the table otherwise: it takes a quote inside a
// program name that does not begin with one literally, ends a program name that begins with a
// quote at the next quote, and reads "" inside quotes as a literal quote that also ends them.
const wintext_test::SplitCase kShellReadings[] = {
    {"a\"b c\"d e", {"a\"b", "cd e"}, false},
    {"p \"a\"\"b c\"", {"p", "a\"b", "c"}, false},
    {"\"a b\"c d", {"a b", "c", "d"}, false},
};

Words Expected(const wintext_test::SplitCase& c) {
  std::vector<std::wstring> words;
  for (const char* w : c.words) {
    if (w == nullptr) break;
    words.push_back(WideOfAscii(w));
  }
  return WordsOf(words);
}

Words ShellReading(const wintext_test::SplitCase& c) {
  for (const auto& s : kShellReadings)
    if (strcmp(s.line, c.line) == 0) return Expected(s);
  return Expected(c);
}

// The table of the native tests, line by line: the runtimes read each as the table says.
TEST(CommandLineProcessTest, TheTableIsHowTheRuntimesRead) {
  std::vector<wintext_test::SplitCase> cases(std::begin(wintext_test::kSplitCases),
                                             std::end(wintext_test::kSplitCases));
  cases.insert(cases.end(), std::begin(wintext_test::kSplitNameCases),
               std::end(wintext_test::kSplitNameCases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Wine's runtimes take \" in a program name as an escape; and CreateProcessW puts the
    // program's name in place of an empty command line.
    if (c.backslashedName || c.line[0] == 0) continue;
    const std::vector<Reading> r = Start(Child(), WideOfAscii(c.line));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].readers.at("ucrt-wide"), Expected(c));
    EXPECT_EQ(r[0].readers.at("msvcrt-wide"), Expected(c));
    EXPECT_EQ(r[0].readers.at("shell"), ShellReading(c));
  }
  // The quoted words, all on one line.
  std::wstring line = L"p";
  std::vector<std::wstring> arguments{L"p"};
  for (const auto& c : wintext_test::kQuoteCases) {
    line += L" " + WideOfAscii(c.word);
    arguments.push_back(WideOfAscii(c.argument));
  }
  const std::vector<Reading> r = Start(Child(), line);
  ASSERT_EQ(r.size(), 1u);
  for (const char* reader : {"msvcrt-wide", "ucrt-wide", "shell"}) {
    SCOPED_TRACE(reader);
    EXPECT_EQ(r[0].readers.at(reader), WordsOf(arguments));
  }
}

// Batch files: cmd.exe gives the batch file its words as %1 ... %9 and %*, and the batch file
// starts the child with them; the child must get each word exactly and read back each argument.
std::wstring BatchFile() {
  const std::wstring path = TempFile(L".bat");
  std::string text;
  for (const char* words : {" %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n", " %*\r\n"}) {
    text += "@\"";
    for (wchar_t c : Child()) text.push_back(static_cast<char>(c));  // an ASCII path here
    text += "\"";
    text += words;
  }
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return path;
}

std::wstring Joined(const std::vector<std::wstring>& words, size_t count) {
  std::wstring line;
  for (size_t i = 0; i < count; ++i) line += (i == 0 ? L"" : L" ") + words[i];
  return line;
}

Words Arguments(const Words& argv) {
  return argv.empty() ? argv : Words(argv.begin() + 1, argv.end());
}

TEST(CommandLineProcessTest, BatchFilesPassEveryWordWhole) {
  for (wchar_t c : Child()) ASSERT_LT(static_cast<unsigned>(c), 0x80u);
  const std::wstring batch = BatchFile();
  const std::wstring batchWord = Wide(wintext::QuoteForCmd(batch.c_str()));
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring cmd = std::wstring(system, n) + L"\\cmd.exe";
  const std::vector<std::wstring> pieces = {
      L"a", L"Z", L" ",      L"\t",     L"\"",         L"\\",         L"\\\\", L"&",
      L"|", L"<", L">",      L"^",      L"(",          L")",          L",",    L";",
      L"=", L"@", L"\u00e9", L"\u4e2d", L"\U0001F600", L"\"&calc&\"", L"\"^\""};
  std::mt19937 random(24576);
  for (int run = 0; run < 4; ++run) {
    std::vector<std::wstring> arguments;
    std::vector<std::wstring> words;
    while (arguments.size() < 24) {
      const std::wstring a = RandomWord(random, pieces);
      if (a.size() > 40) continue;
      arguments.push_back(a);
      const wintext::StringW w = wintext::QuoteForCmd(a.c_str());
      ASSERT_FALSE(w.IsNull());
      words.push_back(Wide(w));
    }
    const std::wstring tail = L" " + Joined(words, words.size());
    // Through cmd.exe /c, the whole command in one more pair of quotes (which it removes), and
    // through CreateProcessW of the batch file itself.
    const bool direct = run % 2 == 1;
    SCOPED_TRACE(direct ? "CreateProcessW of the batch file" : "cmd.exe /d /c");
    const std::vector<Reading> r = direct
                                       ? Start(batch, batchWord + tail)
                                       : Start(cmd, L"cmd.exe /d /c \"" + batchWord + tail + L"\"");
    ASSERT_EQ(r.size(), 2u);
    const Words nine = WordsOf(std::vector<std::wstring>(arguments.begin(), arguments.begin() + 9));
    const std::wstring lines[] = {L" " + Joined(words, 9), tail};
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k == 0 ? "%1 ... %9" : "%*");
      const Units got = r[k].line;
      const Units want = UnitsOf(lines[k]);
      ASSERT_GE(got.size(), want.size());
      EXPECT_EQ(Units(got.end() - static_cast<std::ptrdiff_t>(want.size()), got.end()), want);
      for (const char* reader : {"msvcrt-wide", "ucrt-wide"}) {
        SCOPED_TRACE(reader);
        EXPECT_EQ(Arguments(r[k].readers.at(reader)), k == 0 ? nine : WordsOf(arguments));
      }
    }
  }
  DeleteFileW(batch.c_str());
}

}  // namespace
