// SPDX-License-Identifier: MIT
// The std-style reading of strings and paths of both widths (size, data, indexing, iteration,
// the view conversion, StartsWith / EndsWith / Contains, +=), and the typed access that takes
// their texts to char16_t and wchar_t interfaces: the typed accessors, mixed caption texts and
// paths compared with literals.
#include <gtest/gtest.h>
#include <wintext/caption.h>
#include <wintext/path.h>

#include <string>
#include <type_traits>
#include <vector>

#include "string/buffer.h"
#include "support/alloc.h"
#include "support/text.h"
#include "support/values.h"

namespace {

using wintext_test::FailAllocation;
using wintext_test::Text;
using wintext_test::UnitsOf;

template <class Char>
using StdChar = typename wintext::detail::ViewChar<Char>::type;

// The four classes that read alike: strings and paths, both widths.
template <class Value>
class Reading : public ::testing::Test {
 public:
  using Unit = typename Value::value_type;
  static Value Make(const char* narrow) { return Value(Text<Unit>(narrow).c_str()); }
  static Value Null() { return Value(static_cast<const Unit*>(nullptr)); }
  static std::basic_string<StdChar<Unit>> Std(const char* narrow) {
    std::basic_string<StdChar<Unit>> s;
    for (; *narrow != 0; ++narrow)
      s.push_back(static_cast<StdChar<Unit>>(static_cast<unsigned char>(*narrow)));
    return s;
  }
};
TYPED_TEST_SUITE(Reading, wintext_test::Values, wintext_test::ValueNames);

TYPED_TEST(Reading, SizeDataIndexAndIteration) {
  using Char = typename TestFixture::Unit;
  const TypeParam v = TestFixture::Make("C:\\a\xE9");
  EXPECT_EQ(v.size(), 5u);
  EXPECT_EQ(v.length(), 5u);
  EXPECT_FALSE(v.empty());
  EXPECT_EQ(v.data(), v.GetText());
  EXPECT_EQ(v.c_str(), v.GetText());
  EXPECT_EQ(v[0], Char('C'));
  EXPECT_EQ(v[4], static_cast<Char>(0xE9));  // unsigned where Char is
  EXPECT_EQ(v.front(), Char('C'));
  EXPECT_EQ(v.back(), static_cast<Char>(0xE9));
  EXPECT_EQ(v.end() - v.begin(), 5);
  std::vector<unsigned> seen;
  for (Char c : v)
    seen.push_back(static_cast<unsigned>(static_cast<typename std::make_unsigned<Char>::type>(c)));
  EXPECT_EQ(seen, UnitsOf(v.GetText()));
  // Past the end: the terminator, at every index, never a read outside the text.
  EXPECT_EQ(v[5], Char(0));
  EXPECT_EQ(&v[6], v.end());
  EXPECT_EQ(&v[static_cast<size_t>(-1)], v.end());
  static_assert(noexcept(v.size())&& noexcept(v[0])&& noexcept(v.begin())&& noexcept(v.back()),
                "reading is noexcept");
}

TYPED_TEST(Reading, EmptyAndNullReadAsTheEmptyText) {
  using Char = typename TestFixture::Unit;
  for (const TypeParam& v : {TypeParam(), TestFixture::Null()}) {
    EXPECT_EQ(v.size(), 0u);
    EXPECT_TRUE(v.empty());
    ASSERT_NE(v.data(), nullptr);
    EXPECT_EQ(v.c_str()[0], Char(0));
    EXPECT_EQ(v.begin(), v.end());
    EXPECT_EQ(v.front(), Char(0));
    EXPECT_EQ(v.back(), Char(0));
    EXPECT_EQ(v[3], Char(0));
  }
  EXPECT_TRUE(TestFixture::Null().IsNull());  // still told apart where it matters
}

#if defined(WINTEXT_HAS_STRING_VIEW)
TYPED_TEST(Reading, ConvertsToTheStandardView) {
  using V = std::basic_string_view<StdChar<typename TestFixture::Unit>>;
  const TypeParam v = TestFixture::Make("dir\\file");
  const V view = v;  // implicit
  EXPECT_EQ(view, TestFixture::Std("dir\\file"));
  EXPECT_EQ(static_cast<const void*>(view.data()), static_cast<const void*>(v.data()));
  EXPECT_EQ(V(TestFixture::Null()).size(), 0u);
  EXPECT_EQ(V(v).substr(4), TestFixture::Std("file"));
}
#endif

struct SearchCase {
  const char* text;
  const char* part;
  bool starts, ends, contains;
};

const SearchCase kSearches[] = {
    {"C:\\dir\\file.txt", "C:\\", true, false, true},
    {"C:\\dir\\file.txt", ".txt", false, true, true},
    {"C:\\dir\\file.txt", "dir", false, false, true},
    {"C:\\dir\\file.txt", "C:\\dir\\file.txt", true, true, true},
    {"C:\\dir\\file.txt", "C:\\dir\\file.txtx", false, false, false},  // longer than the text
    {"C:\\dir\\file.txt", "", true, true, true},
    {"C:\\dir\\file.txt", "c:\\", false, false, false},  // exact: no case folding
    {"aab", "ab", false, true, true},                    // a near match first
    {"abab", "ab", true, true, true},
    {"\xE9x", "\xE9", true, false, true},
    {"", "", true, true, true},
    {"", "a", false, false, false},
};

TYPED_TEST(Reading, StartsEndsContainsTable) {
  using Char = typename TestFixture::Unit;
  for (const SearchCase& c : kSearches) {
    SCOPED_TRACE(testing::Message() << "«" << c.text << "» with «" << c.part << "»");
    const TypeParam v = TestFixture::Make(c.text);
    const Text<Char> part(c.part);
    EXPECT_EQ(v.StartsWith(part.c_str()), c.starts);
    EXPECT_EQ(v.EndsWith(part.c_str()), c.ends);
    EXPECT_EQ(v.Contains(part.c_str()), c.contains);
    // Every form of the argument gives the same answers.
    const auto std = TestFixture::Std(c.part);
    EXPECT_EQ(v.StartsWith(std), c.starts);
    EXPECT_EQ(v.EndsWith(wintext::BasicString<Char>(part.c_str())), c.ends);
    EXPECT_EQ(v.Contains(wintext::BasicPath<Char>(part.c_str())), c.contains);
#if defined(WINTEXT_HAS_STRING_VIEW)
    const auto padded = std + TestFixture::Std("#");  // a view not ended by a NUL
    std::basic_string_view<StdChar<Char>> view(padded.data(), std.size());
    EXPECT_EQ(v.StartsWith(view), c.starts);
    EXPECT_EQ(v.EndsWith(view), c.ends);
    EXPECT_EQ(v.Contains(view), c.contains);
#endif
  }
}

TYPED_TEST(Reading, MissingArgumentsAreNeverFound) {
  using Char = typename TestFixture::Unit;
  const TypeParam v = TestFixture::Make("a");
  auto withNul = TestFixture::Std("a");
  withNul.push_back(0);
  for (const wintext::detail::TextSpan<Char>& missing :
       {wintext::detail::TextSpan<Char>(static_cast<const Char*>(nullptr)),
        wintext::detail::TextSpan<Char>(
            wintext::BasicString<Char>(static_cast<const Char*>(nullptr))),
        wintext::detail::TextSpan<Char>(withNul)}) {
    EXPECT_FALSE(v.StartsWith(missing));
    EXPECT_FALSE(v.EndsWith(missing));
    EXPECT_FALSE(v.Contains(missing));
  }
  // The null value itself reads as the empty text.
  EXPECT_TRUE(TestFixture::Null().StartsWith(Text<Char>("").c_str()));
  EXPECT_FALSE(TestFixture::Null().Contains(Text<Char>("a").c_str()));
}

TYPED_TEST(Reading, AppendingHoldsTheConcatenationOrNull) {
  using Char = typename TestFixture::Unit;
  using Str = wintext::BasicString<Char>;
  TypeParam v = TestFixture::Make("C:\\dir");
  v += Text<Char>("\\a").c_str();
  v += TestFixture::Std("b");
  v += Str(Text<Char>(".t").c_str());
#if defined(WINTEXT_HAS_STRING_VIEW)
  const auto tail = TestFixture::Std("xt#");
  v += std::basic_string_view<StdChar<Char>>(tail.data(), 2);  // not ended by a NUL
#endif
  v += Text<Char>("").c_str();
#if defined(WINTEXT_HAS_STRING_VIEW)
  const char* want = "C:\\dir\\ab.txt";
#else
  const char* want = "C:\\dir\\ab.t";
#endif
  EXPECT_EQ(UnitsOf(v.GetText()), UnitsOf(Text<Char>(want)));
  // The value's own text, whole or in part.
  TypeParam twice = TestFixture::Make("ab");
  twice += twice.c_str() + 1;
  twice += twice;
  EXPECT_EQ(UnitsOf(twice.GetText()), UnitsOf(Text<Char>("abbabb")));
  // Failures leave the null value, and the null value stays null.
  auto withNul = TestFixture::Std("a");
  withNul.push_back(0);
  for (int how = 0; how < 4; ++how) {
    TypeParam failed = TestFixture::Make("x");
    if (how == 0) failed += static_cast<const Char*>(nullptr);
    if (how == 1) failed += withNul;
    if (how == 2) failed += Str(static_cast<const Char*>(nullptr));
    if (how == 3) {
      FailAllocation fail;
      failed += Text<Char>("y").c_str();
    }
    EXPECT_TRUE(failed.IsNull()) << how;
    failed += Text<Char>("z").c_str();
    EXPECT_TRUE(failed.IsNull()) << how;
  }
}

TEST(ReadingPath, AppendingDropsThePathInfo) {
  wintext::Path p("C:\\dir\\file");
  ASSERT_STREQ(p.GetPathEnd(), "file");
  p += ".txt";
  EXPECT_STREQ(p.GetText(), "C:\\dir\\file.txt");  // no separator: += is not /=
  EXPECT_STREQ(p.GetPathEnd(), "file.txt");
  EXPECT_STREQ(p.GetPathHead(), "C:\\dir");
}

TEST(ReadingString, AppendingAnEmptyTextSharesTheBuffer) {
  wintext::String s("abc");
  const wintext::String copy = s;
  s += "";
  EXPECT_EQ(s.GetData(), copy.GetData());
  EXPECT_EQ(copy.GetData()->RefCount, 2);
}

// Typed access: every text accessor of the 16-bit classes in char16_t (and, where wchar_t is
// 16 bits, wchar_t), the same pointers, with no cast at the call.
template <class T, class Value, class = void>
struct HasTypedText : std::false_type {};
template <class T, class Value>
struct HasTypedText<T, Value, decltype(void(std::declval<Value>().template GetText<T>()))>
    : std::true_type {};
static_assert(HasTypedText<char16_t, wintext::PathW>::value, "char16_t for PathW");
static_assert(HasTypedText<unsigned short, wintext::StringW>::value, "its own units too");
static_assert(!HasTypedText<char16_t, wintext::Path>::value, "no 16-bit units for Path");
static_assert(!HasTypedText<char, wintext::StringW>::value, "no bytes for StringW");
static_assert(
    std::is_same<decltype(wintext::PathW().GetPathEnd<char16_t>()), const char16_t*>::value,
    "typed result");

TEST(TypedAccess, PathAccessorsReachChar16AndWchar) {
  const wintext::PathW p(u"C:\\dir\\sub\\file.txt");
  const std::u16string end = p.GetPathEnd<char16_t>();
  EXPECT_EQ(end, u"file.txt");
  EXPECT_EQ(static_cast<const void*>(p.GetPathEnd<char16_t>()),
            static_cast<const void*>(p.GetPathEnd()));
  EXPECT_EQ(std::u16string(p.GetPathFirst<char16_t>()), u"dir");
  EXPECT_EQ(std::u16string(p.GetPathRest<char16_t>()), u"sub\\file.txt");
  EXPECT_EQ(std::u16string(p.GetPathHead<char16_t>()), u"C:\\dir\\sub");
  EXPECT_EQ(std::u16string(p.GetExtension<char16_t>()), u".txt");
  EXPECT_EQ(std::u16string(p.GetText<char16_t>()), u"C:\\dir\\sub\\file.txt");
  EXPECT_EQ(std::u16string(p.c_str<char16_t>()), u"C:\\dir\\sub\\file.txt");
  EXPECT_EQ(std::u16string(p.GetPathPath()->GetText<char16_t>()), u"C:\\dir\\sub");
  EXPECT_EQ(std::u16string(p.GetPathFirstEle()->data<char16_t>()), u"dir");
  // A path too long for its path info: the typed forms fail as the plain ones do.
  const std::u16string longText(40000, u'a');
  EXPECT_EQ(wintext::PathW(longText).GetPathEnd<char16_t>(), nullptr);
#if defined(WINTEXT_WCHAR_IS_UTF16)
  EXPECT_EQ(std::wstring(p.GetPathEnd<wchar_t>()), L"file.txt");
  EXPECT_EQ(std::wstring(p.data<wchar_t>()), L"C:\\dir\\sub\\file.txt");
#endif
}

TEST(TypedAccess, CaptionTakesTextsInAnyMix) {
  const wintext::PathW p(u"C:\\dir\\file.txt");
  const wintext::StringW want(u"Editor - file.txt");
  EXPECT_EQ(wintext::WinCaptionW(u"Editor", p.GetPathEnd()), want);
  EXPECT_EQ(wintext::WinCaptionW(p.GetPathEnd(), u"x"), wintext::StringW(u"file.txt - x"));
  EXPECT_EQ(wintext::WinCaptionW(u"Editor", p.GetPathEnd<char16_t>()), want);
#if defined(WINTEXT_WCHAR_IS_UTF16)
  EXPECT_EQ(wintext::WinCaptionW(L"Editor", p.GetPathEnd()), want);
  EXPECT_EQ(wintext::WinCaptionW(L"Editor", u"file.txt"), want);
#endif
  // A null text in the mix is never read.
  EXPECT_TRUE(
      wintext::WinCaptionW(u"Editor", static_cast<const unsigned short*>(nullptr)).IsNull());
}

TEST(TypedAccess, PathsCompareWithLiterals) {
  const wintext::Path p("C:\\dir");
  EXPECT_TRUE(p == "C:\\dir");
  EXPECT_TRUE("C:\\dir" == p);
  EXPECT_TRUE(p != "c:\\dir");  // exact, as between paths
  EXPECT_TRUE("C:\\dir\\" != p);
  EXPECT_TRUE(p == wintext::String("C:\\dir"));
  EXPECT_FALSE(p == static_cast<const char*>(nullptr));
  EXPECT_TRUE(wintext::Path() == "");
  const wintext::PathW w(u"C:\\\u20AC");
  EXPECT_TRUE(w == u"C:\\\u20AC");
  EXPECT_TRUE(u"C:\\" != w);
#if defined(WINTEXT_WCHAR_IS_UTF16)
  EXPECT_TRUE(w == L"C:\\\u20AC");
#endif
}

}  // namespace
