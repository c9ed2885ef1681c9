// SPDX-License-Identifier: MIT
// ExpandEnvironment on strings and paths: with the caller's look-up (every rule of the
// expansion, in both widths), and with the process environment.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wintext/path.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "charset/case_tables.h"
#include "support/alloc.h"
#include "support/text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using namespace wintext_test;
using wintext::BasicPath;
using wintext::BasicString;

template <class Char>
class ExpandEnvironmentTest : public ::testing::Test {};
TYPED_TEST_SUITE(ExpandEnvironmentTest, Widths, WidthNames);

// A look-up over a fixed table of ASCII names and values, recording the names it is asked for.
template <class Char>
struct TableLookUp {
  std::vector<std::string>* asked;
  BasicString<Char> operator()(const Char* name, size_t length) const {
    std::string key;
    for (size_t i = 0; i < length; ++i) key += static_cast<char>(name[i]);
    asked->push_back(key);
    static const std::map<std::string, const char*> table = {{"HOME", "/home/me"},
                                                             {"EMPTY", ""},
                                                             {"PCT", "%HOME%"},
                                                             {"A B", "spaced"},
                                                             {"=C:", "C:\\x"}};
    const auto found = table.find(key);
    if (found == table.end()) return BasicString<Char>(static_cast<const Char*>(nullptr));
    return BasicString<Char>(Text<Char>(found->second).c_str());
  }
};

struct ExpandCase {
  const char* text;
  const char* expanded;
  const char* asked;  // the names looked up, each followed by '|'
};

const ExpandCase kExpandCases[] = {
    {"%HOME%/x", "/home/me/x", "HOME|"},
    {"a%HOME%b", "a/home/meb", "HOME|"},
    {"%HOME%%HOME%", "/home/me/home/me", "HOME|HOME|"},
    {"%NOPE%", "%NOPE%", "NOPE|"},            // not set: stays as written
    {"%NOPE%HOME%", "%NOPE%HOME%", "NOPE|"},  // and the scan goes on after its closing '%'
    {"%HOME%HOME%", "/home/meHOME%", "HOME|"},
    {"%%", "%%", ""},  // the empty name is never looked up
    {"%%HOME%", "%%HOME%", ""},
    {"%%%HOME%", "%%/home/me", "HOME|"},
    {"a%", "a%", ""},  // a lone '%' stays
    {"%HOME", "%HOME", ""},
    {"x%HOME%%", "x/home/me%", "HOME|"},
    {"%EMPTY%x", "x", "EMPTY|"},  // set to the empty text
    {"%EMPTY%", "", "EMPTY|"},
    {"%PCT%", "%HOME%", "PCT|"},  // values are not expanded again
    {"%A B%", "spaced", "A B|"},
    {"%=C:%", "C:\\x", "=C:|"},     // whatever the look-up takes for a name
    {"%home%", "%home%", "home|"},  // names go to the look-up as written
    {"", "", ""},
    {"plain", "plain", ""},
};

TYPED_TEST(ExpandEnvironmentTest, WithTheCallersLookUp) {
  typedef TypeParam Char;
  for (const ExpandCase& c : kExpandCases) {
    std::vector<std::string> asked;
    const BasicString<Char> text(Text<Char>(c.text).c_str());
    const BasicString<Char> expanded = text.ExpandEnvironment(TableLookUp<Char>{&asked});
    ASSERT_FALSE(expanded.IsNull()) << c.text;
    EXPECT_EQ(UnitsOf(expanded.GetText()), UnitsOf(Text<Char>(c.expanded))) << c.text;
    std::string names;
    for (const std::string& name : asked) names += name + "|";
    EXPECT_EQ(names, c.asked) << c.text;
    // A path expands its text the same way.
    asked.clear();
    const BasicPath<Char> path(Text<Char>(c.text).c_str());
    EXPECT_EQ(UnitsOf(path.ExpandEnvironment(TableLookUp<Char>{&asked}).GetText()),
              UnitsOf(Text<Char>(c.expanded)))
        << c.text;
  }
}

TYPED_TEST(ExpandEnvironmentTest, NothingReplacedSharesTheBuffer) {
  typedef TypeParam Char;
  std::vector<std::string> asked;
  const BasicString<Char> text(Text<Char>("%NOPE% and 100%").c_str());
  AllocationCounter counter;
  const BasicString<Char> expanded = text.ExpandEnvironment(TableLookUp<Char>{&asked});
  EXPECT_EQ(expanded.GetData(), text.GetData());
  EXPECT_EQ(counter.Requests(), 0u);
}

TYPED_TEST(ExpandEnvironmentTest, NullAndFailures) {
  typedef TypeParam Char;
  std::vector<std::string> asked;
  const BasicString<Char> null(static_cast<const Char*>(nullptr));
  EXPECT_TRUE(null.ExpandEnvironment(TableLookUp<Char>{&asked}).IsNull());
  EXPECT_TRUE(null.ExpandEnvironment().IsNull());
  EXPECT_TRUE(asked.empty());
  const BasicString<Char> text(Text<Char>("%HOME%/x").c_str());
  {
    FailAllocation fail(2);  // the first is the look-up's value, the second the result's buffer
    EXPECT_TRUE(text.ExpandEnvironment(TableLookUp<Char>{&asked}).IsNull());
  }
  {
    LengthLimit limit(8);  // "/home/me/x" is 10 characters
    EXPECT_TRUE(text.ExpandEnvironment(TableLookUp<Char>{&asked}).IsNull());
  }
  {
    LengthLimit limit(10);
    EXPECT_FALSE(text.ExpandEnvironment(TableLookUp<Char>{&asked}).IsNull());
  }
}

// A result that outgrows its first buffers several times over.
TYPED_TEST(ExpandEnvironmentTest, LongResults) {
  typedef TypeParam Char;
  std::string text;
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    text += "%HOME%-";
    expected += "/home/me-";
  }
  std::vector<std::string> asked;
  const BasicString<Char> expanded = BasicString<Char>(Text<Char>(text.c_str()).c_str())
                                         .ExpandEnvironment(TableLookUp<Char>{&asked});
  EXPECT_EQ(UnitsOf(expanded.GetText()), UnitsOf(Text<Char>(expected.c_str())));
  EXPECT_EQ(asked.size(), 500u);
}

// Values longer than everything written before them (the asan build watches the copies).
TYPED_TEST(ExpandEnvironmentTest, ValuesLongerThanTheText) {
  typedef TypeParam Char;
  const std::string longValue(5000, 'v');
  const auto lookUp = [&longValue](const Char*, size_t) {
    return BasicString<Char>(Text<Char>(longValue.c_str()).c_str());
  };
  const BasicString<Char> expanded =
      BasicString<Char>(Text<Char>("<%L%>%L%").c_str()).ExpandEnvironment(lookUp);
  EXPECT_EQ(UnitsOf(expanded.GetText()),
            UnitsOf(Text<Char>(("<" + longValue + ">" + longValue).c_str())));
}

TEST(ExpandEnvironmentLookUpTest, AnExceptionLeavesTheCall) {
  int calls = 0;
  const wintext::String text("%A%%B%");
  EXPECT_THROW(text.ExpandEnvironment([&calls](const char*, size_t) -> wintext::String {
    ++calls;
    throw std::runtime_error("look-up failed");
  }),
               std::runtime_error);
  EXPECT_EQ(calls, 1);  // nothing after it was looked up
}

// Sets a variable of the process environment while in scope, as the system's look-up sees it.
class Variable {
 public:
  Variable(const char* name, const char* utf8Value) : name_(name) {
#if defined(_WIN32)
    wchar_t value[256];
    MultiByteToWideChar(CP_UTF8, 0, utf8Value, -1, value, 256);
    SetEnvironmentVariableW(Wide(name).c_str(), value);
#else
    setenv(name, utf8Value, 1);
#endif
  }
  ~Variable() {
#if defined(_WIN32)
    SetEnvironmentVariableW(Wide(name_.c_str()).c_str(), nullptr);
#else
    unsetenv(name_.c_str());
#endif
  }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
#if defined(_WIN32)
  static std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + strlen(ascii)); }
#endif
  std::string name_;
};

TEST(ExpandEnvironmentProcessTest, ReadsTheProcessEnvironment) {
  const Variable plain("WINTEXT_TEST_PLAIN", "C:\\Users\\me");
  const Variable accented("WINTEXT_TEST_ACCENT", "caf\xC3\xA9 \xF0\x9F\x98\x80");
  const Variable empty("WINTEXT_TEST_EMPTY", "");
  const wintext::String narrow =
      wintext::String("%WINTEXT_TEST_PLAIN%\\x %WINTEXT_TEST_UNSET% %").ExpandEnvironment();
  EXPECT_STREQ(narrow.GetText(), "C:\\Users\\me\\x %WINTEXT_TEST_UNSET% %");
  EXPECT_STREQ(wintext::String("%WINTEXT_TEST_EMPTY%x").ExpandEnvironment().GetText(), "x");
  const wintext::StringW wide =
      wintext::StringW(u"<%WINTEXT_TEST_ACCENT%>%WINTEXT_TEST_PLAIN%").ExpandEnvironment();
  EXPECT_EQ(std::u16string(wide.GetU16Text()), u"<caf\u00e9 \U0001F600>C:\\Users\\me");
  const wintext::PathW path(u"%WINTEXT_TEST_PLAIN%\\%WINTEXT_TEST_EMPTY%x");
  EXPECT_EQ(std::u16string(path.ExpandEnvironment().GetU16Text()), u"C:\\Users\\me\\x");
#if defined(_WIN32)
  // The system's names ignore case.
  EXPECT_EQ(
      std::u16string(wintext::StringW(u"%wintext_test_plain%").ExpandEnvironment().GetU16Text()),
      u"C:\\Users\\me");
#else
  // The C library's do not; the ANSI stand-in (1252, or UTF-8 where the build says so) takes the
  // value's é.
  EXPECT_STREQ(wintext::String("%wintext_test_plain%").ExpandEnvironment().GetText(),
               "%wintext_test_plain%");
  const Variable latin("WINTEXT_TEST_LATIN", "caf\xC3\xA9");
  const bool utf8 = wintext::charset::AnsiShape().codePage == 65001;
  EXPECT_STREQ(wintext::String("%WINTEXT_TEST_LATIN%").ExpandEnvironment().GetText(),
               utf8 ? "caf\xC3\xA9" : "caf\xE9");
#endif
}

#if !defined(_WIN32)
// Off Windows the environment holds bytes: a value that is not well-formed UTF-8 counts as not
// set, a name with '=' or an unpaired surrogate names nothing, and a leading byte-order mark is
// a character of the value.
TEST(ExpandEnvironmentProcessTest, TheCLibrarysBytes) {
  const Variable broken("WINTEXT_TEST_BROKEN", "a\xC0\xAF");
  const Variable marked("WINTEXT_TEST_MARKED", "\xEF\xBB\xBFx");
  const Variable tricky("A", "B=not this");  // an entry "A=B=not this"
  EXPECT_STREQ(wintext::String("%WINTEXT_TEST_BROKEN%").ExpandEnvironment().GetText(),
               "%WINTEXT_TEST_BROKEN%");
  EXPECT_EQ(
      std::u16string(wintext::StringW(u"%WINTEXT_TEST_MARKED%").ExpandEnvironment().GetU16Text()),
      u"\uFEFFx");
  EXPECT_STREQ(wintext::String("%A=B%").ExpandEnvironment().GetText(), "%A=B%");
  const unsigned short lone[] = {'%', 'A', 0xD800, '%', 0};
  EXPECT_EQ(wintext::StringW(lone).ExpandEnvironment().GetLength(), 4u);
}
#endif

}  // namespace
