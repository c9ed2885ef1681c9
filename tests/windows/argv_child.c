/* SPDX-License-Identifier: MIT */
/* Writes how the runtimes read this process's command line: its command line, then the argv
 * that msvcrt and the UCRT make of it (narrow and wide, each from the runtime's own DLL, whose
 * start-up code reads it the same way) and what CommandLineToArgvW makes of it. A record is
 * appended to the file named by WINTEXT_ARGV_DUMP:
 *   L <units of the command line in hex>
 *   P <reader> <count>, then one line of hex units for each word
 *   E
 * A reader that cannot be loaded writes a count of -1. */
#include <windows.h>
/* after windows.h, which it needs */
#include <shellapi.h>

typedef struct {
  int newmode;
} StartupInfo;
typedef int(__cdecl* GetMainArgs)(int*, char***, char***, int, StartupInfo*);
typedef int(__cdecl* GetWMainArgs)(int*, wchar_t***, wchar_t***, int, StartupInfo*);
typedef int(__cdecl* ConfigureArgv)(int);
typedef int*(__cdecl* ArgcPointer)(void);
typedef char***(__cdecl* ArgvPointer)(void);
typedef wchar_t***(__cdecl* WArgvPointer)(void);

static HANDLE out;
static char buffer[1 << 16];
static size_t used;

static void Flush(void) {
  DWORD written = 0;
  if (used != 0) WriteFile(out, buffer, (DWORD)used, &written, NULL);
  used = 0;
}
static void Put(char c) {
  if (used == sizeof buffer) Flush();
  buffer[used++] = c;
}
static void PutText(const char* text) {
  while (*text != 0) Put(*text++);
}
static void PutNumber(int n) {
  char digits[12];
  int k = 0;
  if (n < 0) {
    Put('-');
    n = -n;
  }
  do {
    digits[k++] = (char)('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (k > 0) Put(digits[--k]);
}
static void PutHex(unsigned value, int digits) {
  static const char kHex[] = "0123456789abcdef";
  while (digits-- > 0) Put(kHex[(value >> (4 * digits)) & 15u]);
}
static void PutNarrow(const char* text) {
  for (; *text != 0; ++text) PutHex((unsigned char)*text, 2);
  Put('\n');
}
static void PutWide(const wchar_t* text) {
  for (; *text != 0; ++text) PutHex((unsigned short)*text, 4);
  Put('\n');
}
static void Header(const char* reader, int count) {
  PutText("P ");
  PutText(reader);
  Put(' ');
  PutNumber(count);
  Put('\n');
}
static void PutNarrowWords(const char* reader, int count, char** words) {
  int i;
  if (words == NULL) count = -1;
  Header(reader, count);
  for (i = 0; i < count; ++i) PutNarrow(words[i]);
}
static void PutWideWords(const char* reader, int count, wchar_t** words) {
  int i;
  if (words == NULL) count = -1;
  Header(reader, count);
  for (i = 0; i < count; ++i) PutWide(words[i]);
}

static void Msvcrt(void) {
  HMODULE crt = LoadLibraryW(L"msvcrt.dll");
  GetMainArgs narrow = crt ? (GetMainArgs)(void (*)(void))GetProcAddress(crt, "__getmainargs") : 0;
  GetWMainArgs wide = crt ? (GetWMainArgs)(void (*)(void))GetProcAddress(crt, "__wgetmainargs") : 0;
  StartupInfo info = {0};
  int argc = 0;
  char** argv = NULL;
  char** env = NULL;
  wchar_t** wargv = NULL;
  wchar_t** wenv = NULL;
  if (narrow != 0) narrow(&argc, &argv, &env, 0, &info);
  PutNarrowWords("msvcrt", argc, argv);
  argc = 0;
  if (wide != 0) wide(&argc, &wargv, &wenv, 0, &info);
  PutWideWords("msvcrt-wide", argc, wargv);
}

static void Ucrt(void) {
  HMODULE crt = LoadLibraryW(L"ucrtbase.dll");
  ConfigureArgv narrow = 0;
  ConfigureArgv wide = 0;
  ArgcPointer argc = 0;
  ArgvPointer argv = 0;
  WArgvPointer wargv = 0;
  if (crt != NULL) {
    narrow = (ConfigureArgv)(void (*)(void))GetProcAddress(crt, "_configure_narrow_argv");
    wide = (ConfigureArgv)(void (*)(void))GetProcAddress(crt, "_configure_wide_argv");
    argc = (ArgcPointer)(void (*)(void))GetProcAddress(crt, "__p___argc");
    argv = (ArgvPointer)(void (*)(void))GetProcAddress(crt, "__p___argv");
    wargv = (WArgvPointer)(void (*)(void))GetProcAddress(crt, "__p___wargv");
  }
  if (narrow == 0 || wide == 0 || argc == 0 || argv == 0 || wargv == 0) {
    Header("ucrt", -1);
    Header("ucrt-wide", -1);
    return;
  }
  narrow(1); /* the words as they are, no wildcards expanded */
  PutNarrowWords("ucrt", *argc(), *argv());
  wide(1);
  PutWideWords("ucrt-wide", *argc(), *wargv());
}

int main(void) {
  wchar_t name[1024];
  int count = 0;
  wchar_t** words;
  if (GetEnvironmentVariableW(L"WINTEXT_ARGV_DUMP", name, 1024) == 0) return 2;
  out = CreateFileW(name, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, NULL);
  if (out == INVALID_HANDLE_VALUE) return 3;
  PutText("L ");
  PutWide(GetCommandLineW());
  Msvcrt();
  Ucrt();
  words = CommandLineToArgvW(GetCommandLineW(), &count);
  PutWideWords("shell", count, words);
  PutText("E\n");
  Flush();
  CloseHandle(out);
  return 0;
}
