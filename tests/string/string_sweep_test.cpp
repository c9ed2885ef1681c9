// SPDX-License-Identifier: MIT
// The allocation failure sweep over the operations of strings and captions.
#include <gtest/gtest.h>
#include <wintext/caption.h>
#include <wintext/command_line.h>
#include <wintext/string.h>

#include <stdlib.h>

#include <vector>

#include "string/buffer.h"
#include "support/sweep.h"
#include "support/text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using wintext_test::SweepAllocations;
using wintext_test::SweepRound;
using wintext_test::Text;
using wintext_test::UnitsOf;

// What a string input looks like from outside: its buffer, that buffer's count and its text.
template <class Char>
struct Snapshot {
  explicit Snapshot(const wintext::BasicString<Char>& s)
      : data(s.GetData()), refCount(s.GetData()->RefCount), units(UnitsOf(s.GetText())) {}
  bool operator==(const Snapshot& o) const {
    return data == o.data && refCount == o.refCount && units == o.units;
  }
  const wintext::BasicStringData<Char>* data;
  int32_t refCount;
  std::vector<unsigned> units;
};

template <class Char>
void ExpectNull(const wintext::BasicString<Char>& s) {
  EXPECT_EQ(s.GetData(), wintext::detail::StringAccess<Char>::Null());
  EXPECT_EQ(s.GetData()->RefCount, 0);
}

template <class Char>
void ExpectHolds(const wintext::BasicString<Char>& s, const Text<Char>& text) {
  EXPECT_EQ(UnitsOf(s.GetText()), UnitsOf(text));
  EXPECT_EQ(s.GetLength(), text.size());
  EXPECT_EQ(s.GetData()->RefCount, 1);
}

template <class Char>
class StringSweep : public ::testing::Test {};
TYPED_TEST_SUITE(StringSweep, wintext_test::Widths, wintext_test::WidthNames);

TYPED_TEST(StringSweep, TextConstructor) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  const unsigned long made = SweepAllocations([](SweepRound& round) {
    const T text("NUL-adjacent \x01\xff text");
    round.Arm();
    {
      Str s(text.c_str());
      if (round.Disarm())
        ExpectNull(s);
      else
        ExpectHolds(s, text);
    }
    EXPECT_EQ(UnitsOf(text), UnitsOf(T("NUL-adjacent \x01\xff text")));
    Str again(text.c_str());
    ExpectHolds(again, text);
  });
  EXPECT_EQ(made, 1u);
}

TYPED_TEST(StringSweep, ConcatenatingConstructor) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  // The appended text is separate, or lies inside the base's own text.
  for (bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "text inside the base" : "separate text");
    SweepAllocations([inside](SweepRound& round) {
      const T def("def");
      Str base(T("abc").c_str());
      Str sharer = base;  // the base's buffer has two holders
      const Snapshot<TypeParam> before(base);
      const TypeParam* text = inside ? base.GetText() + 1 : def.c_str();
      const T expected = inside ? T("abcbc") : T("abcdef");
      round.Arm();
      {
        Str joined = base + text;
        if (round.Disarm())
          ExpectNull(joined);
        else
          ExpectHolds(joined, expected);
      }
      EXPECT_TRUE(Snapshot<TypeParam>(base) == before) << "the base changed";
      Str again = base + text;
      ExpectHolds(again, expected);
    });
  }
}

TYPED_TEST(StringSweep, AssignText) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  using Access = wintext::detail::StringAccess<TypeParam>;
  // The new text is separate, or is the tail of the value's own text.
  for (bool own : {false, true}) {
    SCOPED_TRACE(own ? "own text" : "separate text");
    SweepAllocations([own](SweepRound& round) {
      const T fresh("fresh text");
      Str value(T("old text").c_str());
      Str keeper = value;  // keeps the old buffer alive so that its text can be checked
      const TypeParam* text = own ? value.GetText() + 4 : fresh.c_str();
      const T expected = own ? T("text") : fresh;
      round.Arm();
      Access::AssignText(value, text);
      if (round.Disarm()) {
        ExpectNull(value);
      } else {
        ExpectHolds(value, expected);
      }
      // The old buffer lost exactly the value's reference and kept its text.
      EXPECT_EQ(keeper.GetData()->RefCount, 1);
      EXPECT_EQ(UnitsOf(keeper.GetText()), UnitsOf(T("old text")));
      Access::AssignText(value, own ? keeper.GetText() + 4 : fresh.c_str());
      ExpectHolds(value, expected);
    });
  }
}

TYPED_TEST(StringSweep, SizedConstructor) {
  using Str = wintext::BasicString<TypeParam>;
  using Access = wintext::detail::StringAccess<TypeParam>;
  SweepAllocations([](SweepRound& round) {
    round.Arm();
    {
      Str s = Access::Sized(5);
      if (round.Disarm()) {
        ExpectNull(s);
      } else {
        ASSERT_EQ(s.GetLength(), 5u);
        for (unsigned i = 0; i <= 5; ++i) EXPECT_EQ(s.GetText()[i], 0);
      }
    }
    Str again = Access::Sized(5);
    EXPECT_EQ(again.GetLength(), 5u);
  });
}

// Every allocation of an expansion from the process environment (the name's and the value's
// copies and conversions, the result) fails in turn: the null string, never the text with a name
// left in as if it were not set.
TYPED_TEST(StringSweep, ExpandEnvironment) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
#if defined(_WIN32)
  SetEnvironmentVariableW(L"WINTEXT_SWEEP_VALUE", L"value");
#else
  setenv("WINTEXT_SWEEP_VALUE", "value", 1);
#endif
  const unsigned long made = SweepAllocations([](SweepRound& round) {
    const Str text(T("<%WINTEXT_SWEEP_VALUE%> %WINTEXT_SWEEP_UNSET%").c_str());
    const T expected("<value> %WINTEXT_SWEEP_UNSET%");
    round.Arm();
    {
      Str expanded = text.ExpandEnvironment();
      if (round.Disarm())
        ExpectNull(expanded);
      else
        ExpectHolds(expanded, expected);
    }
    ExpectHolds(text.ExpandEnvironment(), expected);
  });
  EXPECT_GT(made, 2u);
#if defined(_WIN32)
  SetEnvironmentVariableW(L"WINTEXT_SWEEP_VALUE", nullptr);
#else
  unsetenv("WINTEXT_SWEEP_VALUE");
#endif
}

TYPED_TEST(StringSweep, Captions) {
  using T = Text<TypeParam>;
  using Caption = wintext::BasicWinCaption<TypeParam>;
  SweepAllocations([](SweepRound& round) {
    const T first("Editor"), second("file.txt"), expected("Editor - file.txt");
    round.Arm();
    {
      Caption caption(first.c_str(), second.c_str());
      if (round.Disarm())
        ExpectNull(caption);
      else
        ExpectHolds(caption, expected);
    }
    EXPECT_EQ(UnitsOf(first), UnitsOf(T("Editor")));
    EXPECT_EQ(UnitsOf(second), UnitsOf(T("file.txt")));
    Caption again(first.c_str(), second.c_str());
    ExpectHolds(again, expected);
  });
}

TYPED_TEST(StringSweep, CommandLines) {
  using T = Text<TypeParam>;
  const T program("my tool"), argument("say \"hi\" & go\\");
  const T quoted("\"say \\\"hi\\\" & go\\\\\""), forCmd("\"say \"\"hi\"\" & go\\\\\"");
  const T line = T("\"my tool\" ") + quoted;
  const TypeParam* words[] = {program.c_str(), argument.c_str()};
  // Each makes one buffer, and nothing else.
  EXPECT_EQ(SweepAllocations([&](SweepRound& round) {
              round.Arm();
              {
                const wintext::BasicString<TypeParam> s = wintext::QuoteArgument(argument.c_str());
                if (round.Disarm())
                  ExpectNull(s);
                else
                  ExpectHolds(s, quoted);
              }
              ExpectHolds(wintext::QuoteArgument(argument.c_str()), quoted);
            }),
            1u);
  EXPECT_EQ(SweepAllocations([&](SweepRound& round) {
              round.Arm();
              {
                const wintext::BasicString<TypeParam> s = wintext::QuoteForCmd(argument.c_str());
                if (round.Disarm())
                  ExpectNull(s);
                else
                  ExpectHolds(s, forCmd);
              }
              ExpectHolds(wintext::QuoteForCmd(argument.c_str()), forCmd);
            }),
            1u);
  EXPECT_EQ(SweepAllocations([&](SweepRound& round) {
              round.Arm();
              {
                const wintext::BasicString<TypeParam> s = wintext::BuildCommandLine(words, 2);
                if (round.Disarm())
                  ExpectNull(s);
                else
                  ExpectHolds(s, line);
              }
              ExpectHolds(wintext::BuildCommandLine(words, 2), line);
            }),
            1u);
  // Splitting makes a buffer a word (beside the standard vectors): no words when one fails.
  EXPECT_EQ(SweepAllocations([&](SweepRound& round) {
              round.Arm();
              {
                const auto split = wintext::SplitCommandLine(line.c_str());
                if (round.Disarm()) {
                  EXPECT_TRUE(split.empty());
                } else {
                  ASSERT_EQ(split.size(), 2u);
                  ExpectHolds(split[0], program);
                  ExpectHolds(split[1], argument);
                }
              }
              EXPECT_EQ(wintext::SplitCommandLine(line.c_str()).size(), 2u);
            }),
            2u);
}

}  // namespace

// The operations that make new values: one block each (Split: one a field), the null value (no
// field) when one fails, and the input as it was.
TYPED_TEST(StringSweep, Operations) {
  using Str = wintext::BasicString<TypeParam>;
  using T = Text<TypeParam>;
  using Op = Str (*)(const Str&);
  const struct {
    const char* name;
    Op op;
    const char* expected;
  } kOps[] = {
      {"Trim", [](const Str& s) { return s.Trim(); }, "a/b;c"},
      {"TrimStart", [](const Str& s) { return s.TrimStart(); }, "a/b;c "},
      {"Substring", [](const Str& s) { return s.Substring(1, 3); }, "a/b"},
      {"Replace", [](const Str& s) { return s.Replace(T("/").c_str(), T("\\\\").c_str()); },
       " a\\\\b;c "},
      {"ReplaceAsLong", [](const Str& s) { return s.Replace(T("/b").c_str(), T("xy").c_str()); },
       " axy;c "},
      {"ToUpper", [](const Str& s) { return s.ToUpper(); }, " A/B;C "},
      {"ToLower", [](const Str& s) { return s.ToLower(); }, " a/b;c "},
  };
  for (const auto& op : kOps) {
    SCOPED_TRACE(op.name);
    const unsigned long made = SweepAllocations([&op](SweepRound& round) {
      const Str input(T(" a/b;c ").c_str());
      const Snapshot<TypeParam> before(input);
      round.Arm();
      {
        const Str out = op.op(input);
        if (round.Disarm())
          ExpectNull(out);
        else
          ExpectHolds(out, T(op.expected));
      }
      EXPECT_TRUE(Snapshot<TypeParam>(input) == before);
      ExpectHolds(op.op(input), T(op.expected));
    });
    EXPECT_EQ(made, 1u);
  }
  const unsigned long fields = SweepAllocations([](SweepRound& round) {
    const Str input(T("a;bc;").c_str());
    round.Arm();
    {
      const std::vector<Str> out = input.Split(TypeParam(';'));
      if (round.Disarm()) {
        EXPECT_TRUE(out.empty());
      } else {
        ASSERT_EQ(out.size(), 3u);
        ExpectHolds(out[1], T("bc"));
      }
    }
    EXPECT_EQ(input.Split(TypeParam(';')).size(), 3u);
  });
  EXPECT_EQ(fields, 2u);  // "a" and "bc"; the empty field allocates nothing
}
