// Loads the shipped wintext.dll the way an application does: LoadLibrary, GetProcAddress, calls
// through the found addresses, and the DLL's entry point called as the loader calls it.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>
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

// Members called through their exported addresses: the object is the first argument.
template <class Char>
struct StringMembers {
  using Construct = void (*)(void* self, const Char* text);
  using Caption = void (*)(void* self, const Char* first, const Char* second);
  using Compare = int (*)(const void* self, const Char* text);
  using Destroy = void (*)(void* self);
};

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
