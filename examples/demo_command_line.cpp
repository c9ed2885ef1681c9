// SPDX-License-Identifier: MIT
// Start a program: a command line built from an argument vector, read back word by word, and a
// word for a batch file; on Windows the line goes to CreateProcessW.
#include <wintext/command_line.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "demo.h"

using demo::Format;
using demo::Quoted;
using demo::Row;

void DemoCommandLine() {
  demo::Section("Start a program: command lines");
  const char* const words[] = {"C:\\Program Files\\Tool\\tool.exe", "--out", "my file.txt",
                               "say \"hi\"", "C:\\dir with space\\"};
  const wintext::String line = wintext::BuildCommandLine(words, 5);
  Row("BuildCommandLine(5 words)", Quoted(line.GetText()));
  const std::vector<wintext::String> back = wintext::SplitCommandLine(line.GetText());
  for (size_t i = 0; i < back.size(); ++i)
    Row(Format("SplitCommandLine(line)[%u]", static_cast<unsigned>(i)), Quoted(back[i].GetText()));
  Row("QuoteForCmd(\"a&b \\\"c\\\"\")", Quoted(wintext::QuoteForCmd("a&b \"c\"").GetText()));
  Row("QuoteForCmd(\"100%\")", Format("null: %s (cmd.exe expands %% even in quotes)",
                                      wintext::QuoteForCmd("100%").IsNull() ? "yes" : "no"));

#if defined(_WIN32)
  // cmd.exe from the system folder, told to end with the exit code 3.
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  std::wstring cmd(system, length);
  cmd += L"\\cmd.exe";
  const wchar_t* const run[] = {cmd.c_str(), L"/d", L"/c", L"exit", L"3"};
  const wintext::StringW command = wintext::BuildCommandLine(run, 5);
  std::wstring writable(command.GetText<wchar_t>());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(cmd.c_str(), &writable[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    Row("CreateProcessW(cmd.exe, line)", Format("exit code %lu", static_cast<unsigned long>(code)));
  } else {
    Row("CreateProcessW(cmd.exe, line)",
        Format("failed: %lu", static_cast<unsigned long>(GetLastError())));
  }
#else
  Row("CreateProcessW", "on Windows only: the line above is what it would be given");
#endif
}
