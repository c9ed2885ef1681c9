// SPDX-License-Identifier: MIT
// Loads the shipped wintext.dll the way an application does: LoadLibrary, GetProcAddress, calls
// through the found addresses, and the DLL's entry point called as the loader calls it.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>
#include <wintext/charset.h>
#include <wintext/string.h>

#include <string>

namespace {

std::wstring DllPath() {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"wintext.dll";
}

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW(DllPath().c_str());
    ASSERT_NE(module_, nullptr) << "LoadLibrary failed, error " << GetLastError();
  }
  void TearDown() override {
    if (module_ != nullptr) {
      EXPECT_TRUE(FreeLibrary(module_));
    }
  }

  template <class Function>
  Function Find(const char* name) {
    FARPROC found = GetProcAddress(module_, name);
    EXPECT_NE(found, nullptr) << name << " is not exported";
    return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
  }

  HMODULE module_ = nullptr;
};

// Members called through their exported addresses, as functions of the object and the member's
// arguments in the member's own calling convention: on 32-bit x86 that is thiscall (the object
// in ECX, the arguments on the stack, popped by the callee); on x86-64 members take the object as
// the first argument of the one calling convention.
#if defined(__i386__)
#define MEMBER_CALL __attribute__((thiscall))
// GCC's -Wpedantic remarks that thiscall is given to a type that is not a member's; it applies
// the convention all the same, which is the point here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#else
#define MEMBER_CALL
#endif
template <class Char>
struct StringMembers {
  using Construct = void(MEMBER_CALL*)(void* self, const Char* text);
  using Caption = void(MEMBER_CALL*)(void* self, const Char* first, const Char* second);
  using Compare = int(MEMBER_CALL*)(const void* self, const Char* text);
  using Destroy = void(MEMBER_CALL*)(void* self);
};
#if defined(__i386__)
#pragma GCC diagnostic pop
#endif

TEST_F(LoaderTest, ExportedMembersWorkThroughGetProcAddress) {
  using M = StringMembers<char>;
  auto construct = Find<M::Construct>("_ZN7wintext11BasicStringIcEC1EPKc");
  auto caption = Find<M::Caption>("_ZN7wintext15BasicWinCaptionIcEC1EPKcS3_");
  auto compare = Find<M::Compare>("_ZNK7wintext11BasicStringIcE13StringCompareEPKc");
  auto destroy = Find<M::Destroy>("_ZN7wintext11BasicStringIcED1Ev");
  ASSERT_FALSE(HasFailure());

  wintext::StringData* value = nullptr;  // a String is one pointer to its buffer
  construct(&value, "abc");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->RefCount, 1);
  EXPECT_EQ(value->Length, 3u);
  EXPECT_STREQ(value->Text, "abc");
  EXPECT_EQ(compare(&value, "abc"), 0);
  EXPECT_EQ(compare(&value, "abd"), -1);
  EXPECT_EQ(compare(&value, "ab"), 1);
  destroy(&value);

  caption(&value, "Editor", "file.txt");
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value->Text, "Editor - file.txt");
  destroy(&value);
}

TEST_F(LoaderTest, WideMembersWorkThroughGetProcAddress) {
  using M = StringMembers<unsigned short>;
  auto construct = Find<M::Construct>("_ZN7wintext11BasicStringItEC1EPKt");
  auto destroy = Find<M::Destroy>("_ZN7wintext11BasicStringItED1Ev");
  ASSERT_FALSE(HasFailure());
  const unsigned short text[] = {0x48, 0x20AC, 0xD83D, 0xDE00, 0};
  wintext::StringDataW* value = nullptr;
  construct(&value, text);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Length, 4u);
  EXPECT_EQ(memcmp(value->Text, text, sizeof text), 0);
  destroy(&value);
}

// The plain functions under their undecorated names, called through the found addresses.
TEST_F(LoaderTest, PlainFunctionsWorkThroughGetProcAddress) {
  auto oemUpper = Find<decltype(&OemUpper)>("OemUpper");
  auto ansiUpper = Find<decltype(&ANSIUpper)>("ANSIUpper");
  auto oemCompare = Find<decltype(&OemCompare)>("OemCompare");
  auto ansiCompare = Find<decltype(&ANSICompare)>("ANSICompare");
  auto strCmpA = Find<decltype(&PhpStrCmpA)>("PhpStrCmpA");
  auto strCmpW = Find<decltype(&PhpStrCmpW)>("PhpStrCmpW");
  auto toUtf8 = Find<decltype(&ConvertUtf16ToUtf8)>("ConvertUtf16ToUtf8");
  auto fromUtf8 = Find<decltype(&ConvertUtf8ToUtf16)>("ConvertUtf8ToUtf16");
  auto isBom = Find<decltype(&IsUtf8BOM)>("IsUtf8BOM");
  auto isHigh = Find<decltype(&IsUtf16HighSurrogate)>("IsUtf16HighSurrogate");
  auto isLow = Find<decltype(&IsUtf16LowSurrogate)>("IsUtf16LowSurrogate");
  auto fromAnsi = Find<decltype(&ConvertMbToUtf16)>("ConvertMbToUtf16");
  auto toAnsi = Find<decltype(&ConvertUtf16ToMb)>("ConvertUtf16ToMb");
  ASSERT_FALSE(HasFailure());

  char upper[8];
  oemUpper("abc", upper);
  EXPECT_STREQ(upper, "ABC");
  ansiUpper("x1y", upper);
  EXPECT_STREQ(upper, "X1Y");
  EXPECT_EQ(oemCompare("abc", "ABC", 1), 0);
  EXPECT_EQ(ansiCompare("a", "c", 1), -2);
  EXPECT_EQ(strCmpA("ab", "abc"), -1);
  const unsigned short high[] = {0xFFFF, 0}, low[] = {0x0041, 0};
  EXPECT_EQ(strCmpW(high, low), 1);

  // U+00E9 and U+1F600 (a surrogate pair) through UTF-8 and back.
  const unsigned short wide[] = {0x00E9, 0xD83D, 0xDE00, 0};
  char utf8[16];
  ASSERT_EQ(toUtf8(wide, -1, utf8, sizeof utf8, 0), 1);
  EXPECT_STREQ(utf8, "\xC3\xA9\xF0\x9F\x98\x80");
  unsigned short back[8];
  ASSERT_EQ(fromUtf8(utf8, -1, back, 8), 1);
  EXPECT_EQ(memcmp(back, wide, sizeof wide), 0);
  EXPECT_EQ(isBom("\xEF\xBB\xBF"), 1);
  EXPECT_NE(isHigh(0xD83D), 0);
  EXPECT_EQ(isHigh(0xDE00), 0);
  EXPECT_NE(isLow(0xDE00), 0);
  EXPECT_EQ(isLow(0xD83D), 0);

  // Through the ANSI code page, with text that every ANSI code page holds.
  unsigned short units[8];
  ASSERT_EQ(fromAnsi("Abc", units, 8), 1);
  const unsigned short abc[] = {'A', 'b', 'c', 0};
  EXPECT_EQ(memcmp(units, abc, sizeof abc), 0);
  char bytes[4];
  EXPECT_EQ(toAnsi(abc, bytes, 4), 1);
  EXPECT_STREQ(bytes, "Abc");
  EXPECT_EQ(toAnsi(abc, bytes, 3), 0) << "no room for the terminator";
  EXPECT_EQ(bytes[2], 0);
}

TEST_F(LoaderTest, UnknownNamesAreNotFound) {
  EXPECT_EQ(GetProcAddress(module_, "DllMain"), nullptr);
  EXPECT_EQ(GetProcAddress(module_, "_ZN7wintext6detail12StringAccessIcE5EmptyEv"), nullptr);
}

// The entry point recorded in the DLL's headers, found in the loaded image.
using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
Entry EntryPointOf(HMODULE module) {
  auto base = reinterpret_cast<const unsigned char*>(module);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return reinterpret_cast<Entry>(
      reinterpret_cast<UINT_PTR>(base + nt->OptionalHeader.AddressOfEntryPoint));
}

TEST_F(LoaderTest, EntryPointAnswersEachNotification) {
  Entry entry = EntryPointOf(module_);
  // Attach passes on what DisableThreadLibraryCalls answers: yes for the DLL's own module, no
  // for a handle that is no loaded module.
  EXPECT_NE(entry(module_, DLL_PROCESS_ATTACH, nullptr), FALSE);
  alignas(16) static unsigned char notAModule[4096];
  SetLastError(0);
  EXPECT_EQ(entry(reinterpret_cast<HINSTANCE>(notAModule), DLL_PROCESS_ATTACH, nullptr), FALSE);
  for (DWORD reason :
       {DWORD{DLL_THREAD_ATTACH}, DWORD{DLL_THREAD_DETACH}, DWORD{DLL_PROCESS_DETACH}})
    EXPECT_EQ(entry(module_, reason, nullptr), TRUE) << "notification " << reason;
}

TEST_F(LoaderTest, LoadsAgainAfterUnloading) {
  ASSERT_TRUE(FreeLibrary(module_));
  module_ = nullptr;
  module_ = LoadLibraryW(DllPath().c_str());
  ASSERT_NE(module_, nullptr) << "second LoadLibrary failed, error " << GetLastError();
}

}  // namespace
