// SPDX-License-Identifier: MIT
// Command-line cases in ASCII, for both widths: each word as QuoteArgument and QuoteForCmd make
// it, and lines with the words that the UCRT's argv holds. The Windows run checks these against
// the real runtimes and CommandLineToArgvW; the native tests hold the library to them.
#ifndef WINTEXT_TESTS_STRING_COMMAND_LINE_CASES_H
#define WINTEXT_TESTS_STRING_COMMAND_LINE_CASES_H

namespace wintext_test {

struct QuoteCase {
  const char* argument;
  const char* word;  // null: the null string
};

// QuoteArgument.
const QuoteCase kQuoteCases[] = {
    {"abc", "abc"},
    {"", "\"\""},
    {"a b", "\"a b\""},
    {"a\tb", "\"a\tb\""},
    {"a\nb", "\"a\nb\""},
    {"a\vb", "\"a\vb\""},
    {"a\"b", "\"a\\\"b\""},
    {"\"", "\"\\\"\""},
    {"a\\b", "a\\b"},
    {"a\\\\", "a\\\\"},
    {"\\", "\\"},
    {"a\\\\b c", "\"a\\\\b c\""},
    {"a\\\"b", "\"a\\\\\\\"b\""},
    {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
    {"a b\\", "\"a b\\\\\""},
    {"a b\\\\", "\"a b\\\\\\\\\""},
    {"C:\\My Dir\\", "\"C:\\My Dir\\\\\""},
    {"&|<>^()%!", "&|<>^()%!"},
};

// QuoteForCmd.
const QuoteCase kCmdCases[] = {
    {"abc", "abc"},
    {"C:\\dir\\file.txt", "C:\\dir\\file.txt"},
    {"-x+y/z_1", "-x+y/z_1"},
    {"", "\"\""},
    {"a b", "\"a b\""},
    {"a&b", "\"a&b\""},
    {"a|b<c>d^e(f)", "\"a|b<c>d^e(f)\""},
    {"a,b;c=d", "\"a,b;c=d\""},
    {"a\"b", "\"a\"\"b\""},
    {"\"&calc&\"", "\"\"\"&calc&\"\"\""},
    {"a\\\"b", "\"a\\\\\"\"b\""},
    {"a b\\", "\"a b\\\\\""},
    {"a\\b c", "\"a\\b c\""},
    {"100%", nullptr},
    {"%PATH%", nullptr},
    {"a!b", nullptr},
    {"a\rb", nullptr},
    {"a\nb", nullptr},
};

struct SplitCase {
  const char* line;
  const char* words[5];  // up to the first null
  // The program name has a backslash before a quote, which some readers take as an escape.
  bool backslashedName;
};

// SplitCommandLine: the UCRT's argv.
const SplitCase kSplitCases[] = {
    {"prog a b", {"prog", "a", "b"}, false},
    {"\"C:\\Program Files\\x.exe\" -o", {"C:\\Program Files\\x.exe", "-o"}, false},
    {"a\"b c\"d e", {"ab cd", "e"}, false},
    {"C:\\dir\\ x", {"C:\\dir\\", "x"}, false},
    {"\"C:\\a b\\\" x", {"C:\\a b\\", "x"}, true},
    {"p  a\\\\\\\"b", {"p", "a\\\"b"}, false},
    {"p a\\\\\\\\\"b c\"", {"p", "a\\\\b c"}, false},
    {"p a\\\\b", {"p", "a\\\\b"}, false},
    {"p \"a\"\"b c\"", {"p", "a\"b c"}, false},
    {"p \"\"", {"p", ""}, false},
    {"p \"\" \"\"", {"p", "", ""}, false},
    {"p a\"b", {"p", "ab"}, false},
    {"p \"a b", {"p", "a b"}, false},
    {"p \\\\", {"p", "\\\\"}, false},
    {"p a\tb \t", {"p", "a", "b"}, false},
    {"p a\nb\vc", {"p", "a\nb\vc"}, false},
    {"p \"\"\"\"", {"p", "\""}, false},
    {"p a\\\"", {"p", "a\""}, false},
};

// Lines whose program name the UCRT and CommandLineToArgvW read differently.
const SplitCase kSplitNameCases[] = {
    {"\"a b\"c d", {"a bc", "d"}, false},
    {"", {""}, false},
    {"  p", {"", "p"}, false},
};

}  // namespace wintext_test

#endif  // WINTEXT_TESTS_STRING_COMMAND_LINE_CASES_H
