// SPDX-License-Identifier: MIT
// The sized constructor and the standard-library interop of both widths: construction from
// standard strings and views, the char16_t / wchar_t text accessors.
#include <gtest/gtest.h>
#include <stdint.h>
#include <wintext/string.h>

#include <string>
#include <type_traits>
#include <vector>

#include "string/buffer.h"
#include "support/alloc.h"
#include "support/guarded.h"
#include "support/text.h"

namespace {

using wintext_test::AllocationCounter;
using wintext_test::FailAllocation;
using wintext_test::Guarded;
using wintext_test::LengthLimit;
using wintext_test::UnitsOf;

// The standard character type of a width: char, or char16_t for 16-bit text.
template <class Char>
using StdChar = typename wintext::detail::ViewChar<Char>::type;

template <class Char>
class StringInterop : public ::testing::Test {
 protected:
  static const wintext::BasicStringData<Char>* Empty() {
    return wintext::detail::StringAccess<Char>::Empty();
  }
  static const wintext::BasicStringData<Char>* Null() {
    return wintext::detail::StringAccess<Char>::Null();
  }
  // Units of a narrow literal of the given length, NULs included, in a block that ends right
  // after them: reading text[length] faults.
  static Guarded<Char> Exactly(const char* narrow, size_t length) {
    std::vector<Char> units;
    for (size_t i = 0; i < length; ++i)
      units.push_back(static_cast<Char>(static_cast<unsigned char>(narrow[i])));
    return Guarded<Char>::Copy(units);
  }
  static std::vector<unsigned> Units(const char* narrow) {
    std::vector<unsigned> units;
    for (; *narrow != 0; ++narrow) units.push_back(static_cast<unsigned char>(*narrow));
    return units;
  }
};
TYPED_TEST_SUITE(StringInterop, wintext_test::Widths, wintext_test::WidthNames);

enum class Want { kText, kEmpty, kNull };

struct SizedCase {
  const char* what;
  const char* text;  // null: a null pointer
  size_t length;
  Want want;
  const char* expected;
};

const SizedCase kSizedCases[] = {
    {"whole text", "abc", 3, Want::kText, "abc"},
    {"prefix, nothing after it read", "abcdef", 3, Want::kText, "abc"},
    {"high units", "\xE9\xFF", 2, Want::kText, "\xE9\xFF"},
    {"a NUL inside refuses the range", "ab\0cd", 5, Want::kNull, nullptr},
    {"a NUL first refuses it too", "\0ab", 3, Want::kNull, nullptr},
    {"a NUL last refuses it too", "ab\0", 3, Want::kNull, nullptr},
    {"a NUL past the length is not read", "ab\0", 2, Want::kText, "ab"},
    {"length 0", "abc", 0, Want::kEmpty, ""},
    {"null, length 0", nullptr, 0, Want::kEmpty, ""},
    {"null, a length", nullptr, 4, Want::kNull, nullptr},
    {"null, the largest length", nullptr, SIZE_MAX, Want::kNull, nullptr},
    {"a length no Length can hold, refused before reading", "abc", SIZE_MAX, Want::kNull, nullptr},
};

TYPED_TEST(StringInterop, SizedConstructionTable) {
  using Str = wintext::BasicString<TypeParam>;
  AllocationCounter counter;
  for (const SizedCase& c : kSizedCases) {
    SCOPED_TRACE(c.what);
    // The source holds exactly min(length, its own units) units; a refused length reads none.
    const size_t stored = c.text == nullptr ? 0 : c.length <= 6 ? c.length : 3;
    Guarded<TypeParam> source = TestFixture::Exactly(c.text == nullptr ? "" : c.text, stored);
    const Str s(c.text == nullptr ? nullptr : source.data(), c.length);
    if (c.want == Want::kNull) {
      EXPECT_EQ(s.GetData(), this->Null());
    } else if (c.want == Want::kEmpty) {
      EXPECT_EQ(s.GetData(), this->Empty());
    } else {
      EXPECT_EQ(UnitsOf(s.GetText()), TestFixture::Units(c.expected));
      EXPECT_EQ(s.GetLength(), TestFixture::Units(c.expected).size());
      EXPECT_EQ(s.GetData()->RefCount, 1);
    }
  }
  EXPECT_EQ(counter.LiveBlocks(), 0);
}

TYPED_TEST(StringInterop, SizedConstructionRefusesWhatLengthCannotHold) {
  using Str = wintext::BasicString<TypeParam>;
  Guarded<TypeParam> five = TestFixture::Exactly("abcde", 5);
  {
    LengthLimit limit(4);
    EXPECT_EQ(Str(five.data(), 4).GetLength(), 4u);
    // Over the limit: the null string, refused before the characters are read.
    EXPECT_EQ(Str(five.data(), 5).GetData(), this->Null());
  }
  if (sizeof(size_t) > 4) {
    const uint64_t beyond = uint64_t{1} << 32;  // would wrap to 0 in a 32-bit Length
    EXPECT_EQ(Str(five.data(), static_cast<size_t>(beyond)).GetData(), this->Null());
    EXPECT_EQ(Str(five.data(), static_cast<size_t>(beyond + 2)).GetData(), this->Null());
  }
  FailAllocation fail;
  EXPECT_EQ(Str(five.data(), 2).GetData(), this->Null());
}

TYPED_TEST(StringInterop, StandardStringsAndViews) {
  using Str = wintext::BasicString<TypeParam>;
  using S = std::basic_string<StdChar<TypeParam>>;
  const StdChar<TypeParam> units[] = {'p', 'a', 't', 'h', 0, 'x'};
  const S text(units, 4), withNul(units, 6);
  const Str fromString = text;  // implicit, like the text constructor
  EXPECT_EQ(UnitsOf(fromString.GetText()), TestFixture::Units("path"));
  EXPECT_TRUE(Str(withNul).IsNull());  // never cut short at the NUL
  EXPECT_EQ(Str(S()).GetData(), this->Empty());
#if defined(WINTEXT_HAS_STRING_VIEW)
  using V = std::basic_string_view<StdChar<TypeParam>>;
  const Str fromView(V(units + 1, 3));
  EXPECT_EQ(UnitsOf(fromView.GetText()), TestFixture::Units("ath"));
  EXPECT_EQ(Str(V()).GetData(), this->Empty());  // null data, no characters
  EXPECT_EQ(fromString.View(), text);
#endif
  FailAllocation fail;
  EXPECT_TRUE(Str(text).IsNull());
}

TEST(StringInteropWide, TextAsChar16AndWchar) {
  const wintext::StringW s(u"caption");
  const char16_t* u16 = s.GetU16Text();
  EXPECT_EQ(static_cast<const void*>(u16), static_cast<const void*>(s.GetText()));
  EXPECT_EQ(std::u16string(u16), u"caption");
  const wintext::StringW fromWide(std::u16string(u"x\u00E9"));
  EXPECT_EQ(fromWide, u"x\u00E9");
  const wintext::StringW sized(u"abc", 2);
  EXPECT_EQ(sized, u"ab");
#if defined(WINTEXT_WCHAR_IS_UTF16)
  const wchar_t* w = s.GetWText();
  EXPECT_EQ(std::wstring(w), L"caption");
  EXPECT_EQ(wintext::StringW(std::wstring(L"ab")), u"ab");
  EXPECT_EQ(wintext::StringW(L"abc", 1), u"a");
#endif
}

// The narrow class has no UTF-16 accessors, and the accessors change nothing.
template <class T, class = void>
struct HasU16Text : std::false_type {};
template <class T>
struct HasU16Text<T, decltype(static_cast<void>(std::declval<const T&>().GetU16Text()))>
    : std::true_type {};
static_assert(!HasU16Text<wintext::String>::value, "no GetU16Text on String");
static_assert(HasU16Text<wintext::StringW>::value, "GetU16Text on StringW");
static_assert(std::is_convertible<std::string, wintext::String>::value,
              "implicit from std::string");
static_assert(!std::is_convertible<std::u16string, wintext::String>::value,
              "no u16string for String");
static_assert(!std::is_convertible<std::string, wintext::StringW>::value,
              "no std::string for StringW");

}  // namespace
