// SPDX-License-Identifier: MIT
// Windows names against the system itself, in whatever ANSI code page the process has (the suite
// runs in several: see cmake/wine.sh):
// - IsReserved against what CreateFileW and GetFullPathNameW do with a name in an empty
//   directory: a name that the system does not store as typed (a device opens, a stream is made,
//   a dot or space goes, the name is refused) must be reserved; a reserved name that the system
//   stores as typed must be one that Windows' documentation refuses anyway (listed below, with
//   the reason), and each such reading is printed;
// - JoinWithin against GetFullPathNameW: a result resolves to itself, inside the base; a refusal
//   is one of JoinWithin's rules (the part is absolute, rooted, has a drive, holds a reserved
//   element, or resolves to the base or outside it); in both widths, the narrow one in the ANSI
//   code page (with characters whose second byte is 0x5C where the code page has them);
// - ToValidFileName's results are stored as typed.
#include <gtest/gtest.h>
#include <windows.h>
#include <wintext/path.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The name units as a wide text.
std::wstring W(std::initializer_list<unsigned> units) {
  std::wstring out;
  for (unsigned u : units) out.push_back(static_cast<wchar_t>(u));
  return out;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  char out[4096];
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out,
                                    sizeof out, nullptr, nullptr);
  return std::string(out, n > 0 ? static_cast<size_t>(n) : 0);
}

// The text as the ANSI code page has it, or false where it cannot say it exactly.
bool Ansi(const std::wstring& text, std::string& out) {
  out.clear();
  if (text.empty()) return true;
  char bytes[4096];
  BOOL lossy = FALSE;
  const int n =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                          bytes, sizeof bytes, nullptr, &lossy);
  if (n <= 0 || lossy) return false;
  out.assign(bytes, static_cast<size_t>(n));
  return true;
}

std::wstring FullPath(const std::wstring& path) {
  wchar_t out[4096];
  const DWORD n = GetFullPathNameW(path.c_str(), 4096, out, nullptr);
  if (n == 0 || n >= 4096) return std::wstring();
  return std::wstring(out, n);
}

std::string FullPathA(const std::string& path) {
  char out[4096];
  const DWORD n = GetFullPathNameA(path.c_str(), 4096, out, nullptr);
  if (n == 0 || n >= 4096) return std::string();
  return std::string(out, n);
}

// The path without the backslash at its end, when the part ended in a separator (and so
// resolves with one); the end of a narrow text may be a second byte 0x5C, which stays.
template <class Text>
Text Untrailed(Text path, bool separated) {
  if (separated && !path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// An empty directory of the test's own, removed with what is left in it.
class Scratch {
 public:
  Scratch() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    dir_ = std::wstring(temp) + L"wintext_names_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir_.c_str(), nullptr);
  }
  ~Scratch() {
    Empty();
    RemoveDirectoryW(dir_.c_str());
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::wstring& Dir() const { return dir_; }

  // The names in the directory.
  std::vector<std::wstring> List() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE h = FindFirstFileW((dir_ + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
  }
  void Empty() const {
    for (const std::wstring& name : List()) DeleteFileW((dir_ + L"\\" + name).c_str());
  }

  // Whether the system stores the name as typed: the full path of dir\name is itself, a file
  // made by that name is a disk file, and the directory then holds that one name exactly.
  bool StoresAsTyped(const std::wstring& name) const {
    Empty();
    const std::wstring path = dir_ + L"\\" + name;
    if (FullPath(path) != path) return false;
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    const std::vector<std::wstring> names = List();
    Empty();
    return type == FILE_TYPE_DISK && names.size() == 1 && names[0] == name;
  }

 private:
  std::wstring dir_;
};

// Names whose reading is asked of the system.
std::vector<std::wstring> NamesToAsk() {
  std::vector<std::wstring> names = {
      L"plain.txt", L".profile", L" lead", L"a.b.c", L"COM0", L"COM10", L"LPT0", L"CONx", L"xCON",
      L" CON", L"CON x", L"CLOCK$", L"CONIN", L"a\x7f", L"nul\x00a0",
      // Reserved:
      L"CON", L"con.txt", L"NUL", L"nul.tar.gz", L"AUX", L"aux.c", L"PRN", L"prn.", L"COM1",
      L"com9.log", L"LPT1", L"lpt9.txt", L"CONIN$", L"CONOUT$", L"conout$.x", L"COM1 .log",
      L"CON  .txt", L"NUL. .x", L"name.", L"name ", L"name. . ", L"...", L"report.txt:hidden",
      L"x::$DATA", L"a*b", L"a?b", L"a\"b", L"a<b", L"a>b", L"a|b",
      L"a\x01"
      L"b",
      L"a\x1f", L"tab\tname"};
  for (const unsigned digit : {0xB9u, 0xB2u, 0xB3u}) {
    names.push_back(W({'C', 'O', 'M', digit}));
    names.push_back(W({'l', 'p', 't', digit, '.', 't', 'x', 't'}));
  }
  names.push_back(W({'C', 'O', 'N', 0x131, 'N', '$'}));  // dotless i: "I" to Python's upper()
  return names;
}

// Why a reserved name may still be stored as typed here: what Windows' documentation (Naming
// Files, Paths, and Namespaces) says of it, where the system at hand (Wine, or a newer Windows
// that opens fewer names as devices) stores it all the same. Null for a name that the
// documentation allows: then IsReserved is wrong.
const char* DocumentedRefusal(const std::wstring& name) {
  const wintext::PathW path(name.c_str());
  bool control = false;
  bool colon = false;
  bool dotless = false;
  bool superscript = false;
  for (wchar_t c : name) {
    control = control || c < 0x20;
    colon = colon || c == L':';
    dotless = dotless || c == 0x131;
    superscript = superscript || c == 0xB9 || c == 0xB2 || c == 0xB3;
  }
  if (control) return "control characters (1-31) may not stand in a name";
  if (name.back() == L'.' || name.back() == L' ') {
    return "a name must not end in a space or a period";
  }
  if (colon) return "the colon is reserved: it names an alternate data stream";
  if (dotless) {
    return "Python's reading, not Windows': ntpath upper-cases dotless i (U+0131) to I";
  }
  if (superscript) return "the documentation lists COM and LPT with superscript 1-3 as devices";
  if (path.IsReserved()) return "a device name, with or without an extension, is reserved";
  return nullptr;
}

bool IsAscii(const std::wstring& name) {
  for (wchar_t c : name)
    if (c >= 0x80) return false;
  return true;
}

// Whether names beyond ASCII can be stored at all: Wine keeps a file's name in the host's locale,
// and where the host lacks the locale that the suite runs in (no generated ja_JP.UTF-8, say) it
// cannot write one. Said once, and such names are then not asked.
bool StoresBeyondAscii(const Scratch& scratch) {
  static const bool stores = scratch.StoresAsTyped(L"\x00dcni");
  static const bool said = stores || printf(
                                         "names beyond ASCII cannot be stored here: asked "
                                         "only for ASCII names\n") > 0;
  (void)said;
  return stores;
}

TEST(NamesWindows, IsReservedAgreesWithCreateFile) {
  Scratch scratch;
  ASSERT_TRUE(scratch.List().empty());
  ASSERT_TRUE(scratch.StoresAsTyped(L"plain.txt"));
  const bool beyond_ascii = StoresBeyondAscii(scratch);
  int stored_though_reserved = 0;
  for (const std::wstring& name : NamesToAsk()) {
    if (!beyond_ascii && !IsAscii(name)) continue;
    SCOPED_TRACE(Utf8(name));
    const wintext::PathW path(name.c_str());
    const bool reserved = path.IsReserved();
    const bool stored = scratch.StoresAsTyped(name);
    if (!stored) {
      EXPECT_TRUE(reserved) << "the system does not store it as typed";
      continue;
    }
    if (!reserved) continue;
    const char* why = DocumentedRefusal(name);
    EXPECT_NE(why, nullptr) << "reserved, but the system stores it and nothing refuses it";
    ++stored_though_reserved;
    printf("reading: \"%s\" is stored as typed here; reserved all the same: %s\n",
           Utf8(name).c_str(), why != nullptr ? why : "?");
  }
  printf("%d reserved names stored as typed by this system\n", stored_though_reserved);
}

TEST(NamesWindows, ToValidFileNameIsStoredAsTyped) {
  Scratch scratch;
  const bool beyond_ascii = StoresBeyondAscii(scratch);
  for (const std::wstring& name : NamesToAsk()) {
    if (!beyond_ascii && !IsAscii(name)) continue;
    SCOPED_TRACE(Utf8(name));
    const wintext::StringW valid = wintext::PathW::ToValidFileName(name.c_str());
    ASSERT_FALSE(valid.IsNull());
    const std::wstring text(valid.GetText<wchar_t>(), valid.GetLength());
    EXPECT_TRUE(scratch.StoresAsTyped(text)) << Utf8(text);
  }
}

// Elements that the parts are made of: plain names, dots, climbs, reserved names, names with
// refused characters; and characters of the ANSI code page whose second byte is 0x5C.
std::vector<std::wstring> PartElements() {
  std::vector<std::wstring> elements = {L"a",     L"B.txt", L".",       L"..", L"",    L"...",
                                        L"x.",    L"x ",    L" x",      L".x", L"CON", L"nul.txt",
                                        L"a:b",   L"C:",    L"c:x",     L"a*", L"q?",  L"COM1",
                                        L"con x", L"d",     L"\x00dcni"};
  // 表 (95 5C) and ソ (83 5C) in code page 932, 功 (B9 A6) in 936, and a Hangul syllable.
  for (const wchar_t c : {L'\x8868', L'\x30BD', L'\x529F', L'\xAC00'}) {
    elements.push_back(std::wstring(1, c));
    elements.push_back(std::wstring(1, c) + L"..");
  }
  return elements;
}

std::wstring RandomPart(std::mt19937& rng, const std::vector<std::wstring>& elements) {
  static const wchar_t* const kStarts[] = {
      L"\\", L"/", L"C:", L"C:\\", L"\\\\srv\\sh\\", L"\\\\?\\C:\\", L"\\\\.\\", L"//"};
  static const wchar_t* const kPlain[] = {L"a", L"B.txt", L".", L"..", L"d", L"e.f"};
  std::wstring part;
  if (rng() % 4 == 0) part = kStarts[rng() % (sizeof kStarts / sizeof kStarts[0])];
  const unsigned count = rng() % 5;
  for (unsigned i = 0; i < count; ++i) {
    if (i != 0) part += (rng() % 2) ? L'\\' : L'/';
    if (rng() % 3 != 0) {
      part += kPlain[rng() % (sizeof kPlain / sizeof kPlain[0])];
    } else {
      part += elements[rng() % elements.size()];
    }
  }
  if (rng() % 6 == 0) part += L'\\';
  return part;
}

// Whether the part breaks one of JoinWithin's rules, with the system resolving base\part.
template <class Resolve, class Text>
bool BreaksARule(const Text& base, const Text& part, bool reserved, Resolve resolve) {
  if (part.empty() || part[0] == '\\' || part[0] == '/' || (part.size() >= 2 && part[1] == ':'))
    return true;
  if (reserved) return true;
  Text joined = base;
  joined += '\\';
  joined += part;
  const Text full = resolve(joined);
  Text inside = base;
  inside += '\\';
  // Resolves to the base itself, or outside it.
  return full.size() <= inside.size() || full.compare(0, inside.size(), inside) != 0;
}

TEST(NamesWindows, JoinWithinAgreesWithGetFullPathName) {
  const std::wstring base = L"C:\\uploads\\in";
  std::string base_ansi;
  ASSERT_TRUE(Ansi(base, base_ansi));
  const wintext::PathW wide_base(base.c_str());
  const wintext::Path narrow_base(base_ansi.c_str());
  const std::vector<std::wstring> elements = PartElements();
  std::mt19937 rng(26);
  int accepted = 0;
  int narrow_cases = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::wstring part = RandomPart(rng, elements);
    SCOPED_TRACE(Utf8(part));
    const bool reserved = wintext::PathW(part.c_str()).IsReserved();
    const bool separated = !part.empty() && (part.back() == L'\\' || part.back() == L'/');
    const wintext::PathW joined = wide_base.JoinWithin(part.c_str());
    if (joined.IsNull()) {
      EXPECT_TRUE(BreaksARule(base, part, reserved, FullPath));
    } else {
      ++accepted;
      const std::wstring text(joined.GetText<wchar_t>(), joined.GetLength());
      EXPECT_EQ(Utf8(FullPath(text)), Utf8(text)) << "the result does not resolve to itself";
      EXPECT_EQ(Utf8(Untrailed(FullPath(base + L"\\" + part), separated)), Utf8(text))
          << "the system resolves it so";
      EXPECT_EQ(text.compare(0, base.size() + 1, base + L"\\"), 0);
    }
    std::string narrow_part;
    if (!Ansi(part, narrow_part)) continue;
    ++narrow_cases;
    const bool narrow_reserved = wintext::Path(narrow_part.c_str()).IsReserved();
    EXPECT_EQ(narrow_reserved, reserved) << "narrow and wide read the part alike";
    const wintext::Path narrow = narrow_base.JoinWithin(narrow_part.c_str());
    EXPECT_EQ(narrow.IsNull(), joined.IsNull());
    if (narrow.IsNull()) {
      EXPECT_TRUE(BreaksARule(base_ansi, narrow_part, narrow_reserved, FullPathA));
    } else {
      const std::string text(narrow.GetText(), narrow.GetLength());
      EXPECT_EQ(FullPathA(text), text);
      EXPECT_EQ(Untrailed(FullPathA(base_ansi + "\\" + narrow_part), separated), text);
    }
  }
  printf("code page %u: %d of 3000 parts joined, %d also in the ANSI code page\n", GetACP(),
         accepted, narrow_cases);
  EXPECT_GT(accepted, 600);
}

}  // namespace
