// SPDX-License-Identifier: MIT
// The C++ conveniences as a standard-library or Win32 caller uses them: standard strings in and
// out, exact sizing, validating before converting, paths as keys and streams.
#include <wintext/iostream.h>
#include <wintext/wintext.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "demo.h"

using demo::Format;
using demo::Row;

namespace {

// What a Win32 caller does with a wide caption; here it only counts the units.
#if defined(_WIN32)
size_t ShowCaption(const wchar_t* text) { return std::wstring(text).size(); }
#else
size_t ShowCaption(const char16_t* text) { return std::u16string(text).size(); }
#endif

}  // namespace

void DemoInterop() {
  demo::Section("C++ conveniences: standard strings, sizing, validation, paths");
  // A file name as a std::string of UTF-8, in and out of the library with no cast.
  const std::string name =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC.txt";
  const std::u16string wide = wintext::ToUtf16(name);
  Row("ToUtf16(std::string name)",
      Format("%u units; ToUtf8 back: %s", static_cast<unsigned>(wide.size()),
             wintext::ToUtf8(wide) == name ? "same bytes" : "differs"));
  // Sizing a buffer for the plain function, exactly.
  const size_t units = Utf16LengthFromUtf8(name.c_str(), -1);
  std::vector<char16_t> buffer(units + 1);
  const int whole = wintext::ConvertUtf8ToUtf16(name.c_str(), -1, buffer.data(),
                                                static_cast<unsigned>(buffer.size()));
  Row("Utf16LengthFromUtf8, then convert",
      Format("%u units + terminator: result %d", static_cast<unsigned>(units), whole));
  // Validation: the lenient decoder reads C0 AF as '/', so check before trusting separators.
  const char* sneaky =
      "..\xC0\xAF"
      "etc";
  Row("FindInvalidUtf8(\"..\\xC0\\xAFetc\")",
      Format("%d (the overlong '/' at offset 2)", FindInvalidUtf8(sneaky, -1)));
  // Strings and paths from standard strings; a caption straight into a wide Win32 call.
  const wintext::StringW caption = wintext::WinCaptionW(u"Editor", wide.c_str());
#if defined(_WIN32)
  const size_t shown = ShowCaption(caption.GetWText());  // SetWindowTextW(window, ...)
#else
  const size_t shown = ShowCaption(caption.GetU16Text());
#endif
  Row("WinCaptionW(u\"Editor\", that).GetWText()",
      Format("%u units for SetWindowTextW", static_cast<unsigned>(shown)));
  wintext::Path folder(std::string("C:\\Users\\demo"));
  folder /= std::string("Documents");
  const wintext::Path file = folder / wintext::Path(std::string("notes.txt"));
  std::map<wintext::Path, int> opened = {{file, 1}, {folder, 2}};
  Row("Path(std::string) /= and /, as map keys",
      Format("first key %s", demo::Quoted(opened.begin()->first.GetText()).c_str()));
  std::ostringstream out;
  out << wintext::PathW(u"C:\\") / wide;  // wide text is written as UTF-8
  Row("std::ostream << PathW(u\"C:\\\\\") / name", out.str());

  // Std-style reading and the typed accessors: a path reads as a view would, and its pieces go
  // to W functions and std::u16string as they are.
  const wintext::PathW report(u"C:\\uploads\\report.txt");
  Row("PathW: size(), EndsWith(u\".txt\"), back()",
      Format("%u, %s, '%c'", static_cast<unsigned>(report.size()),
             report.EndsWith(u".txt") ? "true" : "false", static_cast<char>(report.back())));
  const std::u16string last = report.GetPathEnd<char16_t>();  // GetPathEnd<wchar_t>() on Windows
  Row("std::u16string(GetPathEnd<char16_t>())", wintext::ToUtf8(last));
  Row("WinCaptionW(u\"Editor\", report.GetPathEnd())",
      wintext::ToUtf8(wintext::WinCaptionW(u"Editor", report.GetPathEnd()).GetU16Text()));
  // No silent cuts: the lenient decoder reads an overlong NUL as U+0000, which no path takes;
  // the replacing decoder keeps it visible.
  const char* upload = "report.exe\xC0\x80.txt";
  Row("PathW(ToUtf16(\"report.exe\\xC0\\x80.txt\"))",
      wintext::PathW(wintext::ToUtf16(upload)).IsNull() ? "the null path (a NUL inside)"
                                                        : "a path");
  Row("ToUtf16Replacing(same)", wintext::ToUtf8(wintext::ToUtf16Replacing(upload)));
}
