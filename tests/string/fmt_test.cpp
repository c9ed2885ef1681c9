// SPDX-License-Identifier: MIT
// fmt::formatter for strings, captions and paths of both widths: bytes as they are, wide text
// as UTF-8, with the format options of a string.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <wintext/fmt.h>

#include <string>

namespace {

TEST(Fmt, NarrowAsBytesWideAsUtf8) {
  EXPECT_EQ(fmt::format("{}", wintext::String("a\xE9")), "a\xE9");
  EXPECT_EQ(fmt::format("{}", wintext::StringW(u"a\u00E9\U0001F600")), "a\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(fmt::format("[{}]", wintext::Path("C:\\dir")), "[C:\\dir]");
  EXPECT_EQ(fmt::format("{}", wintext::PathW(u"C:\\\u20AC")), "C:\\\xE2\x82\xAC");
  EXPECT_EQ(fmt::format("{}", wintext::WinCaption("Editor", "file")), "Editor - file");
  EXPECT_EQ(fmt::format("{}", wintext::WinCaptionW(u"Editor", u"f\u00E9")), "Editor - f\xC3\xA9");
  EXPECT_EQ(fmt::format("<{}>", wintext::StringW(static_cast<const unsigned short*>(nullptr))),
            "<>");
}

TEST(Fmt, StringFormatOptions) {
  EXPECT_EQ(fmt::format("{:>6}", wintext::Path("ab")), "    ab");
  EXPECT_EQ(fmt::format("{:*<5}", wintext::StringW(u"x")), "x****");
  EXPECT_EQ(fmt::format("{:.2}", wintext::String("abcdef")), "ab");
}

}  // namespace
