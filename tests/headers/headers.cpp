// SPDX-License-Identifier: MIT
// Every inline part of the public headers, used once: built and run against the library in each
// language standard, and compiled under strict warnings by check_headers.py, which defines
// WINTEXT_HEADER_CHECK to instantiate the class templates whole as well.
#include <wintext/fmt.h>
#include <wintext/iostream.h>
#include <wintext/wintext.h>

#include <map>
#include <sstream>
#include <string>

#include <unordered_set>
#include <utility>
#include <vector>

#if defined(WINTEXT_HEADER_CHECK)
template class wintext::BasicString<char>;
template class wintext::BasicString<unsigned short>;
template class wintext::BasicWinCaption<char>;
template class wintext::BasicWinCaption<unsigned short>;
template class wintext::BasicPath<char>;
template class wintext::BasicPath<unsigned short>;
#endif

namespace {

int Failures(bool ok) { return ok ? 0 : 1; }

int Strings() {
  int failures = 0;
  wintext::String s("abc");
  wintext::String copy = s;
  wintext::String moved = std::move(copy);
  wintext::StringW w(u"abc");
  wintext::StringW assigned;
  assigned = w;
  wintext::StringW wide;
  wide.swap(assigned);
  failures += Failures(s == "abc" && "abc" == s && s == moved && !(s != moved));
  failures += Failures(s < "abd" && s <= "abc" && "abd" > s && s >= "abc");
  failures += Failures(s.Compare("abc") == 0 && s.Compare(moved) == 0 && !s.IsNull());
  failures += Failures(w == u"abc" && w.Compare(u"abd") == -1 && wide.GetLength() == 3 &&
                       assigned.IsEmpty());
  const wintext::String joined = s + "d" + s;
  const wintext::StringW joinedW = w + u"d" + w;
  failures += Failures(joined == "abcdabc" && joinedW == u"abcdabc");
  failures += Failures((s + wintext::String(static_cast<const char*>(nullptr))).IsNull());
  failures += Failures(joined.GetData()->Length == 7 && joined.GetText()[3] == 'd');
  std::unordered_set<wintext::String> set;
  set.insert(s);
  std::unordered_set<wintext::StringW> setW;
  setW.insert(w);
  failures += Failures(set.count(moved) == 1 && setW.count(wintext::StringW(u"abc")) == 1);
#if defined(WINTEXT_HAS_STRING_VIEW)
  failures += Failures(s.View() == "abc" && w.View() == u"abc");
#endif
  // The operations, and the fields of Split (a template that callers instantiate).
  const wintext::String list(" a;b ");
  const std::vector<wintext::String> fields = list.Trim().Split(';');
  const std::vector<wintext::StringW> fieldsW = wintext::StringW(u"a;b").Split(u';');
  failures += Failures(fields.size() == 2 && fields[1] == "b" && fieldsW.size() == 2);
  failures += Failures(list.Find("b") == 3 && list.RFind(';') == 2 &&
                       list.Find('x') == wintext::String::npos);
  failures += Failures(list.Replace(";", "|").Substring(1, 3) == "a|b" && w.ToUpper() == u"ABC" &&
                       s.ToUpper().ToLower() == s);
#if defined(WINTEXT_WCHAR_IS_UTF16)
  const wchar_t* const wideText = w.c_str();
  failures += Failures(wideText[2] == L'c');
#endif
  return failures;
}

int Captions() {
  const wintext::WinCaption caption("Editor", "file");
  const wintext::WinCaptionW captionW(u"Editor", u"file");
  return Failures(caption == "Editor - file" && captionW == u"Editor - file");
}

int Paths() {
  int failures = 0;
  wintext::Path base("C:\\dir");
  const wintext::PathW baseW(u"C:\\dir");
  const wintext::Path fromString(wintext::String("x"));
  wintext::Path path = base / "file" / wintext::String("more");
  const wintext::PathW pathW = baseW / u"file" / wintext::StringW(u"more");
  failures += Failures(path.GetLength() == 16 && pathW.GetLength() == 16);
  failures += Failures(!path.IsNull() && !path.IsEmpty() && path.GetData()->Length == 16);
  const std::vector<wintext::Path> dirs = wintext::Path("C:\\a;D:\\b").Split(';');
  failures += Failures(dirs.size() == 2 && dirs[1] == "D:\\b" &&
                       base.Replace("\\", "/").ToLower() == wintext::Path("c:/dir"));
  wintext::Path other;
  other = "y";
  other = wintext::String("z");
  other = std::move(path);
  path.swap(other);
  wintext::PathW otherW;
  otherW = u"y";
  failures += Failures(path.GetText()[0] == 'C' && fromString.GetLength() == 1);
  failures += Failures(otherW.GetLength() == 1 && wintext::Path().IsEmpty());
  // Wildcards, Explorer's order, and environment variables through the caller's look-up.
  failures += Failures(path.MatchesPattern("*") && pathW.MatchesPattern(u"*.*") &&
                       pathW.CompareNatural(pathW) == 0 && !wintext::PathLessNatural()(base, base));
  const auto lookUp = [](const char* name, size_t length) {
    return wintext::String(name, length) + "!";
  };
  const auto lookUpW = [](const unsigned short*, size_t) { return wintext::StringW(); };
  failures += Failures(wintext::String("%x%").ExpandEnvironment(lookUp) == "x!" &&
                       wintext::Path("%y%").ExpandEnvironment(lookUp) == "y!" &&
                       pathW.ExpandEnvironment(lookUpW).GetLength() == 16);
  return failures;
}

int Interop() {
  int failures = 0;
  const std::string narrow("C:\\dir\xC3\xA9");
  const std::u16string wide = wintext::ToUtf16(narrow);
  failures += Failures(wide == u"C:\\dir\u00E9" && wintext::ToUtf8(wide) == narrow);
  failures += Failures(wintext::ToUtf16("ab", 1) == u"a" && wintext::ToUtf8(u"ab", 1) == "a");
  failures += Failures(wintext::ToUtf16("x") == u"x" && wintext::ToUtf8(u"x") == "x");
  const unsigned short own[] = {0x41, 0};
  failures += Failures(wintext::ToUtf8(own) == "A");
  char16_t units[8];
  char bytes[8];
  failures += Failures(wintext::ConvertUtf8ToUtf16("ab", -1, units, 8) == 1 &&
                       wintext::ConvertUtf16ToUtf8(units, -1, bytes, 8, 0) == 1);
  failures += Failures(wintext::Utf8LengthFromUtf16(units, -1, 0) == 2 &&
                       wintext::FindInvalidUtf16(units, -1) == -1 &&
                       wintext::PhpStrCmpW(units, u"ab") == 0);
  failures += Failures(wintext::IsUtf16HighSurrogate(u'\xD800') == 1 &&
                       wintext::IsUtf16LowSurrogate(u'\xDC00') == 1);
  failures += Failures(wintext::ConvertMbToUtf16("a", units, 8) == 1 &&
                       wintext::ConvertUtf16ToMb(units, bytes, 8) == 1);
  int usedDefault = -1;
  bool lost = true;
  failures +=
      Failures(wintext::ConvertMbToUtf16Cp("a", units, 8, 1252) == 1 &&
               wintext::ConvertUtf16ToMbCp(units, bytes, 8, 1252, &usedDefault) == 1 &&
               wintext::ConvertUtf16ToMb(u"a", bytes, 8, &usedDefault) == 1 && usedDefault == 0);
  failures += Failures(wintext::ToUtf16(std::string("a"), 1252) == u"a" &&
                       wintext::FromUtf16(u"a", 1252, &lost) == "a" && !lost &&
                       wintext::AnsiToUtf8(wintext::Utf8ToAnsi("a")) == "a");
  failures += Failures(Utf16LengthFromUtf8("ab", -1) == 2 && FindInvalidUtf8("ab", -1) == -1);
  const wintext::String s(narrow);
  const wintext::String sized("abc", 2);
  const wintext::StringW w(wide);
  const wintext::StringW wsized(u"abc", 2);
  failures +=
      Failures(s.GetLength() == 8 && sized == "ab" && w.GetLength() == 7 && wsized == u"ab");
  failures += Failures(std::u16string(w.GetU16Text()) == wide);
  wintext::Path base(narrow);
  const wintext::PathW baseW(wide);
  const wintext::Path joined = base / wintext::Path("x") / std::string("y");
  base /= "z";
  base /= std::string("w");
  failures += Failures(joined.GetLength() == 12 && base.GetLength() == 12 && joined != base &&
                       joined < base && !(base == joined));
  failures += Failures((baseW / std::u16string(u"x")).GetLength() == 9 &&
                       std::u16string(baseW.GetU16Text()) == wide);
  std::map<wintext::Path, int> byPath;
  byPath[joined] = 1;
  std::unordered_set<wintext::PathW> setW;
  setW.insert(baseW);
  failures += Failures(byPath.count(joined) == 1 && setW.count(baseW) == 1);
  std::ostringstream out;
  out << s << w << base << baseW;
  failures += Failures(out.str().size() == 8 + 8 + 12 + 8);
#if defined(WINTEXT_WCHAR_IS_UTF16)
  const wchar_t* text = w.GetWText();
  failures += Failures(text[0] == L'C' && wintext::ToUtf16<wchar_t>("a") == L"a" &&
                       wintext::ToUtf8(baseW.GetWText()) == wintext::ToUtf8(wide));
#endif
#if defined(WINTEXT_HAS_STRING_VIEW)
  failures += Failures(wintext::ToUtf16(std::string_view("ab")) == u"ab" &&
                       wintext::ToUtf8(std::u16string_view(u"ab")) == "ab");
  failures +=
      Failures(wintext::String(std::string_view("ab")) == "ab" &&
               wintext::Path(std::string_view("ab")).View() == "ab" && baseW.View() == wide);
#endif
#if defined(WINTEXT_HEADER_CHECK) && defined(WINTEXT_HAS_FMT)
  failures +=
      Failures(fmt::format("{}{}{}{}", s, w, base, wintext::WinCaptionW(u"a", u"b")).size() > 0);
#endif
  return failures;
}

}  // namespace

int CommandLines() {
  int failures = 0;
  const char* const words[] = {"my tool", "a b"};
  const wintext::String line = wintext::BuildCommandLine(words, 2);
  const std::vector<wintext::String> split = wintext::SplitCommandLine(line.GetText());
  failures += Failures(line == "\"my tool\" \"a b\"" && split.size() == 2 && split[1] == "a b");
  const std::vector<wintext::StringW> splitW = wintext::SplitCommandLine(u"p \"a\"\"b\"");
  failures += Failures(splitW.size() == 2 && splitW[1] == u"a\"b");
  const char16_t* const wordsW[] = {u"t", u""};
  failures += Failures(wintext::BuildCommandLine(wordsW, 2) == u"t \"\"");
  failures += Failures(wintext::QuoteArgument(u"a b") == u"\"a b\"" &&
                       wintext::QuoteForCmd(u"a\"b") == u"\"a\"\"b\"" &&
                       wintext::QuoteForCmd("100%").IsNull());
  return failures;
}

int main() { return Strings() + Captions() + Paths() + Interop() + CommandLines(); }
