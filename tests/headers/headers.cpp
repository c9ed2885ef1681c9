// SPDX-License-Identifier: MIT
// Every inline part of the public headers, used once: built and run against the library in each
// language standard, and compiled under strict warnings by check_headers.py, which defines
// WINTEXT_HEADER_CHECK to instantiate the class templates whole as well.
#include <wintext/wintext.h>

#include <unordered_set>
#include <utility>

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
  wintext::Path other;
  other = "y";
  other = wintext::String("z");
  other = std::move(path);
  path.swap(other);
  wintext::PathW otherW;
  otherW = u"y";
  failures += Failures(path.GetText()[0] == 'C' && fromString.GetLength() == 1);
  failures += Failures(otherW.GetLength() == 1 && wintext::Path().IsEmpty());
  return failures;
}

}  // namespace

int main() { return Strings() + Captions() + Paths(); }
