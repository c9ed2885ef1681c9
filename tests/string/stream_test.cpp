// SPDX-License-Identifier: MIT
// operator<< for strings, captions and paths of both widths: bytes as they are, wide text as
// UTF-8, the stream's width and fill applied to the whole text.
#include <gtest/gtest.h>
#include <wintext/caption.h>
#include <wintext/iostream.h>

#include <iomanip>
#include <sstream>
#include <string>

namespace {

template <class T>
std::string Streamed(const T& value, int width = 0) {
  std::ostringstream out;
  out << std::setfill('.') << std::setw(width) << value << '|';
  return out.str();
}

TEST(Stream, NarrowAsBytesWideAsUtf8) {
  EXPECT_EQ(Streamed(wintext::String("a\xE9")), "a\xE9|");
  EXPECT_EQ(Streamed(wintext::StringW(u"a\u00E9\U0001F600")), "a\xC3\xA9\xF0\x9F\x98\x80|");
  EXPECT_EQ(Streamed(wintext::StringW(u"\xD800"
                                      "b")),
            "b|");  // as ToUtf8: the high surrogate dropped
  EXPECT_EQ(Streamed(wintext::Path("C:\\dir")), "C:\\dir|");
  EXPECT_EQ(Streamed(wintext::PathW(u"C:\\\u20AC")), "C:\\\xE2\x82\xAC|");
  EXPECT_EQ(Streamed(wintext::WinCaptionW(u"Editor", u"f\u00E9")), "Editor - f\xC3\xA9|");
  EXPECT_EQ(Streamed(wintext::String(static_cast<const char*>(nullptr))), "|");
}

TEST(Stream, WidthAppliesToTheWholeText) {
  EXPECT_EQ(Streamed(wintext::String("ab"), 5), "...ab|");
  // Four bytes of UTF-8 for two characters: the width counts bytes, as for a std::string.
  EXPECT_EQ(Streamed(wintext::StringW(u"\u00E9\u00E9"), 6), "..\xC3\xA9\xC3\xA9|");
  std::ostringstream left;
  left << std::left << std::setw(4) << wintext::Path("x") << '|';
  EXPECT_EQ(left.str(), "x   |");
}

#if defined(WINTEXT_WCHAR_IS_UTF16)
TEST(Stream, WideStreamsTakeTheUnitsAsTheyAre) {
  std::wostringstream out;
  out << wintext::StringW(u"a\u00E9") << L'|' << wintext::PathW(u"C:\\\u20AC") << L'|'
      << std::setw(5) << wintext::WinCaptionW(u"a", u"") << L'|';
  EXPECT_EQ(out.str(), L"a\u00E9|C:\\\u20AC| a - |");
  std::wostringstream padded;
  padded << std::setfill(L'.') << std::setw(6) << wintext::PathW(std::u16string(u"\xD800") + u"x")
         << L'|';
  EXPECT_EQ(padded.str(), std::wstring(L"....") + wchar_t(0xD800) + L"x|");
}
#endif

}  // namespace
