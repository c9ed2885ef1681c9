// SPDX-License-Identifier: MIT
// A tour of wintext on built-in inputs: every part of the library, with the results printed.
#include "demo.h"

#include <stdarg.h>
#include <stdio.h>
#include <wintext/wintext.h>

void DemoUtf();
void DemoPaths();
void DemoCodePages();
void DemoInterop();
void DemoCommandLine();

namespace demo {

void Section(const char* title) { printf("\n== %s\n", title); }

void Row(const std::string& call, const std::string& result) {
  const int column = 44;
  if (call.size() > static_cast<size_t>(column)) {
    printf("  %s\n  %-*s %s\n", call.c_str(), column, "", result.c_str());
  } else {
    printf("  %-*s %s\n", column, call.c_str(), result.c_str());
  }
}

std::string Quoted(const char* text) {
  return text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
}

std::string Quoted(const unsigned short* text) {
  if (text == nullptr) return "null";
  char utf8[512];
  ConvertUtf16ToUtf8(text, -1, utf8, sizeof utf8, 0);
  return Quoted(utf8);
}

std::string Escaped(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p != 0; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    out += (c >= 0x20 && c < 0x7F) ? std::string(1, *p) : Format("\\x%02X", c);
  }
  return out + "\"";
}

std::string Bytes(const char* text) {
  std::string out;
  for (const char* p = text; *p != 0; ++p) out += Format(out.empty() ? "%02X" : " %02X", *p & 0xFF);
  return out;
}

std::string Units(const unsigned short* text) {
  std::string out;
  for (const unsigned short* p = text; *p != 0; ++p)
    out += Format(out.empty() ? "%04X" : " %04X", *p);
  return out;
}

std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace demo

namespace {

using demo::Format;
using demo::Quoted;
using demo::Row;

const char* YesNo(bool b) { return b ? "yes" : "no"; }

void Strings() {
  demo::Section("Strings: copies share one counted buffer");
  wintext::String a("hello");
  Row("String a(\"hello\")", Format("%s, length %u, RefCount %d", Quoted(a.GetText()).c_str(),
                                    a.GetLength(), a.GetData()->RefCount));
  wintext::String b = a;
  Row("String b = a", Format("same buffer: %s, RefCount %d (no characters copied)",
                             YesNo(a.GetData() == b.GetData()), a.GetData()->RefCount));
  wintext::String c = a + ", world";
  Row("a + \", world\"",
      Format("%s in a new buffer, RefCount %d; a's RefCount stays %d", Quoted(c.GetText()).c_str(),
             c.GetData()->RefCount, a.GetData()->RefCount));
  wintext::String d = a + "";
  Row("a + \"\"", Format("shares a's buffer: %s, RefCount %d", YesNo(d.GetData() == a.GetData()),
                         a.GetData()->RefCount));
  wintext::String empty;
  Row("String()", Format("the empty string: length %u, IsNull %s, nothing allocated",
                         empty.GetLength(), YesNo(empty.IsNull())));
  wintext::String missing(static_cast<const char*>(nullptr));
  wintext::String still = missing + "x";
  Row("String(nullptr)", Format("the null string: IsNull %s; null + \"x\" is null: %s",
                                YesNo(missing.IsNull()), YesNo(still.IsNull())));
  Row("String(\"abc\").Compare(\"abd\")", Format("%d", wintext::String("abc").Compare("abd")));
  Row("String(\"abc\").Compare(\"ab\")",
      Format("%d (a string orders after its prefixes)", wintext::String("abc").Compare("ab")));
  Row("String(\"a\") < \"A\"",
      Format("%s (plain unsigned order, no case folding)", YesNo(wintext::String("a") < "A")));
  wintext::StringW wide(u"Gr\u00FC\u00DFe");
  Row("StringW(u\"Gr\\u00FC\\u00DFe\")",
      Format("%u units: %s", wide.GetLength(), demo::Units(wide.GetText()).c_str()));
}

void Captions() {
  demo::Section("Window captions: \"first - second\"");
  wintext::WinCaption caption("Editor", "file.txt");
  Row("WinCaption(\"Editor\", \"file.txt\")",
      Format("%s, length %u", Quoted(caption.GetText()).c_str(), caption.GetLength()));
  wintext::WinCaption bare("", "");
  Row("WinCaption(\"\", \"\")",
      Format("%s: the separator is always written", Quoted(bare.GetText()).c_str()));
  wintext::WinCaptionW wide(u"\u00C9diteur", u"notes.txt");
  Row("WinCaptionW(u\"\\u00C9diteur\", u\"notes.txt\")",
      Format("%s, %u units", Quoted(wide.GetText()).c_str(), wide.GetLength()));
}

}  // namespace

int main() {
  printf("wintext %s: every part of the library on built-in inputs\n", WINTEXT_VERSION_STRING);
  Strings();
  Captions();
  DemoPaths();
  DemoUtf();
  DemoCodePages();
  DemoInterop();
  DemoCommandLine();
  return 0;
}
