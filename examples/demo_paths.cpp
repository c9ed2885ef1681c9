// SPDX-License-Identifier: MIT
// Paths: joining, components of drive, UNC and "\\?\" paths, shortening for display, the
// lexical path operations, comparison ignoring case, and saving an uploaded file under its
// folder (the Windows names).
#include <map>

#include <wintext/path.h>

#include "demo.h"

using demo::Format;
using demo::Quoted;
using demo::Row;

namespace {

std::string Piece(const wintext::String* piece) {
  return piece != nullptr ? Quoted(piece->GetText()) : std::string("none");
}

void Components(const char* text) {
  const wintext::Path path(text);
  const char drive = path.GetDrive();
  Row("Path(" + Quoted(text) + ")", Format("prefix %s, drive %s", Piece(path.GetPathUnc()).c_str(),
                                           drive != 0 ? Format("%c", drive).c_str() : "none"));
  Row("", Format("first %s, rest %s", Quoted(path.GetPathFirst()).c_str(),
                 Quoted(path.GetPathRest()).c_str()));
  Row("", Format("head %s, last %s", Quoted(path.GetPathHead()).c_str(),
                 Quoted(path.GetPathEnd()).c_str()));
}

}  // namespace

void DemoPaths() {
  demo::Section("Paths: joining with one backslash");
  const wintext::Path base("C:\\dir1\\dir2");
  const wintext::Path file = base / "file.txt";
  Row("Path(\"C:\\dir1\\dir2\") / \"file.txt\"", Quoted(file.GetText()));
  const wintext::Path slashed = wintext::Path("C:\\dir1\\") / "x";
  Row("Path(\"C:\\dir1\\\") / \"x\"",
      Quoted(slashed.GetText()) + " (the base's backslash is kept once)");
  const wintext::Path rooted = base / "\\x";
  Row("Path(\"C:\\dir1\\dir2\") / \"\\x\"",
      Quoted(rooted.GetText()) + " (a relative part may not start at a root)");
  const wintext::PathW wide = wintext::PathW(u"C:\\Users") / u"\u00C9mile";
  Row("PathW(u\"C:\\Users\") / u\"\\u00C9mile\"", demo::Quoted(wide.GetText()));

  demo::Section("Paths: components, found once and cached");
  Components("C:\\dir1\\dir2\\file.txt");
  Components("\\\\server\\share\\dir\\file.txt");
  Components("\\\\?\\C:\\dir\\file.txt");
  Components("\\\\?\\UNC\\server\\share\\file.txt");
  Components("C:file.txt");

  // The head is a path of its own and can be asked in turn; the root is its own head.
  std::string heads;
  const wintext::Path* head = &file;
  for (int i = 0; i < 4 && head != nullptr; ++i) {
    head = head->GetPathPath();
    heads += (heads.empty() ? "" : ", ") + Quoted(head != nullptr ? head->GetText() : nullptr);
  }
  Row("GetPathPath() of " + Quoted(file.GetText()) + ", again and again", heads);
  const wintext::Path copy = file;
  Row("a copy made after the first call",
      Format("shares the cached pieces: same pointer %s",
             copy.GetPathFirst() == file.GetPathFirst() ? "yes" : "no"));

  demo::Section("Paths: shortened for display");
  const wintext::Path longPath("C:\\Users\\someone\\Documents\\Projects\\wintext\\README.md");
  Row("Path",
      Format("%s (%u characters)", Quoted(longPath.GetText()).c_str(), longPath.GetLength()));
  for (unsigned int width : {60u, 40u, 30u, 20u, 12u, 7u, 6u}) {
    const wintext::String shown = longPath.Truncate(width);
    Row(Format("Truncate(%u)", width),
        Format("%s (%u characters)", Quoted(shown.GetText()).c_str(), shown.GetLength()));
  }
  const wintext::Path unc("\\\\server\\share\\dir\\file.txt");
  const wintext::String shown = unc.Truncate(20);
  Row("Path(\"\\\\server\\share\\dir\\file.txt\").Truncate(20)",
      Format("%s (a prefix is shortened like any middle part)", Quoted(shown.GetText()).c_str()));

  demo::Section("Paths: operations ('/' separates too; no file-system access)");
  const wintext::PathW report(u"C:/Users/Ann/Documents/report.final.docx");
  Row("PathW(u\"C:/Users/Ann/Documents/report.final.docx\")", "");
  Row("  GetExtension()", Quoted(report.GetExtension()));
  Row("  GetStem()", Quoted(report.GetStem().GetText()));
  Row("  WithExtension(u\"pdf\")", Quoted(report.WithExtension(u"pdf").GetText()));
  Row("  Normalize()", Quoted(report.Normalize().GetText()));
  const wintext::PathW music(u"c:\\users\\ann\\music");
  Row("  RelativeTo(u\"c:\\users\\ann\\music\")", Quoted(report.RelativeTo(music).GetText()));
  Row("  ToExtendedLength()", Quoted(report.ToExtendedLength().GetText()));
  const wintext::Path messy("a\\.\\b\\..\\..\\..\\c\\");
  Row("Path(\"a\\.\\b\\..\\..\\..\\c\\\").Normalize()",
      Quoted(messy.Normalize().GetText()) + " (a relative path keeps its leading \"..\")");
  const wintext::Path drive_relative("C:notes.txt");
  Row("Path(\"C:notes.txt\").IsAbsolute()",
      drive_relative.IsAbsolute() ? "true" : "false (relative to drive C:'s current directory)");

  demo::Section("Paths: compared as Windows file systems compare names");
  const wintext::PathW cat(u"C:\\\u041A\u043E\u0442");    // C:\Кот
  const wintext::PathW cats(u"c:\\\u043A\u041E\u0422");   // c:\кОТ
  const wintext::PathW house(u"C:\\\u0414\u043E\u043C");  // C:\Дом
  Row("C:\\Кот EqualsIgnoreCase c:\\кОТ", cat.EqualsIgnoreCase(cats) ? "true" : "false");
  Row("C:\\Кот EqualsIgnoreCase C:\\Дом", cat.EqualsIgnoreCase(house) ? "true" : "false");
  std::map<wintext::Path, int, wintext::PathLessIgnoreCase> sizes;
  sizes[wintext::Path("C:\\Windows\\notepad.exe")] = 1;
  sizes[wintext::Path("c:\\WINDOWS\\Notepad.EXE")] = 2;
  Row("std::map with PathLessIgnoreCase, two spellings inserted",
      Format("%u key, value %d", static_cast<unsigned>(sizes.size()), sizes.begin()->second));

  demo::Section("Paths: save an uploaded file (Windows names)");
  // The sender chooses the name and may claim folders: the name is made one that Windows stores
  // as typed, and the join refuses whatever would land outside the uploads folder.
  const wintext::Path uploads("C:\\uploads");
  for (const char* sent : {"report.pdf", "CON.txt", "notes: draft?.txt", "..\\..\\Windows\\x.dll",
                           "photos/2024/img 01.jpg", "photos/../../boot.ini", "C:x", "NUL"}) {
    const wintext::String name = wintext::Path::ToValidFileName(sent);
    const wintext::Path as_sent = uploads.JoinWithin(sent);
    Row("JoinWithin(" + Quoted(sent) + ")",
        as_sent.IsNull() ? "refused" : Quoted(as_sent.GetText()));
    Row("  or save as ToValidFileName(...)", Quoted(uploads.JoinWithin(name.GetText()).GetText()));
  }
  Row("Path(\"C:\\logs\\com1.txt\").IsReserved()",
      wintext::Path("C:\\logs\\com1.txt").IsReserved() ? "true" : "false");
  const wintext::Path common =
      wintext::Path("C:\\uploads\\a\\x.txt").CommonPathWith(wintext::Path("c:/uploads/A/y"));
  Row("CommonPathWith(C:\\uploads\\a\\x.txt, c:/uploads/A/y)", Quoted(common.GetText()));
  std::string elements;
  for (auto element : wintext::Path("C:\\uploads\\photos\\img.jpg").Elements())
    elements += (elements.empty() ? "" : ", ") + std::string(element.data(), element.size());
  Row("Elements() of C:\\uploads\\photos\\img.jpg", elements);
}
