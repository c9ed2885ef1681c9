/* SPDX-License-Identifier: MIT */
#if !defined(__cplusplus)
#error "<wintext/command_line.h> is C++; from C, include <wintext/charset.h> (the plain functions)"
#else
/// @file command_line.h
/// Command lines for starting Windows programs: one argument quoted as one word
/// (`QuoteArgument`), a whole command line from an argument vector (`BuildCommandLine`), a
/// command line split back into its words (`SplitCommandLine`), and one word for a command line
/// that `cmd.exe` runs, a batch file's (`QuoteForCmd`).
///
/// Windows hands a program one string; the program's C runtime splits it into `argv`. The rules
/// followed here are those of the Microsoft C runtime (the UCRT, and msvcrt with the rules of
/// 2008 on) and of `CommandLineToArgvW`, which agree on every word that `QuoteArgument` makes:
/// - the program name, the first word, ends at the first space or tab outside quotes; quotes
///   in it are dropped and nothing is an escape, so no program name can hold a quote;
/// - every later word ends at a space or tab outside quotes; `"` begins or ends quotes; a run
///   of backslashes is literal unless a quote follows it, where each pair gives one backslash
///   and an odd one left over makes the quote literal; inside quotes, `""` is a literal quote.
///
/// Narrow text is in the ANSI code page, as the C runtime reads it: in a double-byte code page
/// the second byte of a character is never a quote or a backslash, even where it is 0x22 or
/// 0x5C. 16-bit text is UTF-16; surrogates pass through unit for unit.
///
/// docs/api.md (Command lines) has the tables of cases. Nothing here throws, but for the
/// standard vector that `SplitCommandLine` returns, which throws as any `std::vector` does when
/// memory runs out.
#ifndef WINTEXT_COMMAND_LINE_H
#define WINTEXT_COMMAND_LINE_H

#include <stddef.h>

#include <vector>

#include <wintext/export.h>
#include <wintext/string.h>

namespace wintext {

/// Returns the argument as one word that the C runtime and `CommandLineToArgvW` read back
/// exactly: the argument itself when it is not empty and holds no space, tab, newline, vertical
/// tab or `"`; otherwise the argument in quotes, each `"` in it preceded by a backslash, and the
/// backslashes doubled where they come before a quote (one in the argument, or the closing
/// one). A null argument, a failed allocation or a word longer than a string can hold gives the
/// null string.
///
/// @code
/// wintext::QuoteArgument("report.txt");     // report.txt
/// wintext::QuoteArgument("two words");      // "two words"
/// wintext::QuoteArgument("say \"hi\"");     // "say \"hi\""
/// wintext::QuoteArgument("C:\\My Dir\\");   // "C:\My Dir\\"  (the last backslash doubled)
/// @endcode
WINTEXT_API String QuoteArgument(const char* argument) noexcept;
/// Returns the 16-bit argument as one word, as above.
WINTEXT_API StringW QuoteArgument(const unsigned short* argument) noexcept;
/// Returns the `char16_t` (and 16-bit `wchar_t`) argument as one word, as above.
template <class Other,
          class = typename std::enable_if<detail::IsAltChar<unsigned short, Other>::value>::type>
StringW QuoteArgument(const Other* argument) noexcept {
  return QuoteArgument(detail::Units16(argument));
}

/// Returns the command line of `count` arguments: `arguments[0]`, the program name, in quotes
/// when it is empty or holds a space, tab, newline or vertical tab (and as it is otherwise),
/// then each further argument through `QuoteArgument`, with one space before each. A program
/// name that holds a quote gives the null string (no quoting can carry one), as do a null argument
/// (or a null `arguments` with a `count` other than 0), a failed allocation and a line longer
/// than a string can hold; a `count` of 0 gives the empty string. `CreateProcessW` takes at
/// most 32,767 characters.
///
/// @code
/// const char* words[] = {"my tool.exe", "-o", "out file.txt"};
/// wintext::BuildCommandLine(words, 3);  // "my tool.exe" -o "out file.txt"
/// @endcode
WINTEXT_API String BuildCommandLine(const char* const* arguments, size_t count) noexcept;
/// Returns the command line of 16-bit arguments, as above.
WINTEXT_API StringW BuildCommandLine(const unsigned short* const* arguments, size_t count) noexcept;
/// Returns the command line of `char16_t` (and 16-bit `wchar_t`) arguments, as above.
template <class Other,
          class = typename std::enable_if<detail::IsAltChar<unsigned short, Other>::value>::type>
StringW BuildCommandLine(const Other* const* arguments, size_t count) noexcept {
  return BuildCommandLine(reinterpret_cast<const unsigned short* const*>(arguments), count);
}

/// Returns the argument as one word of a command line that `cmd.exe` runs (a `.bat` or `.cmd`
/// file, or `cmd /c`), or the null string where no word can be safe: for a null argument, and
/// for one that holds `%` or `!` (which `cmd.exe` expands even inside quotes), a carriage return
/// or a newline (which end its command). Otherwise the word is the argument itself when that
/// holds only ASCII letters, digits and `-_.:/\+`, and else the argument in quotes, each `"` in
/// it written `""` and the backslashes before a quote (one in the argument, or the closing one)
/// doubled. Every character of the argument then lies inside quotes as `cmd.exe` counts them
/// (each `"` turns its quoting on or off), so none of `&|<>^()`, spaces, `,;=` splits or runs
/// anything: the batch file's `%1` is this word, `%*` holds it whole, and a program that the
/// batch file starts with `%1` or `%*` reads the argument back by the rules of the UCRT (and
/// msvcrt from 2008 on), where `""` inside quotes is a literal quote.
///
/// @code
/// wintext::QuoteForCmd("a&b");       // "a&b"
/// wintext::QuoteForCmd("say \"hi\""); // "say ""hi"""
/// wintext::QuoteForCmd("100%");      // the null string
/// @endcode
WINTEXT_API String QuoteForCmd(const char* argument) noexcept;
/// Returns the 16-bit argument as one word for `cmd.exe`, as above.
WINTEXT_API StringW QuoteForCmd(const unsigned short* argument) noexcept;
/// Returns the `char16_t` (and 16-bit `wchar_t`) argument as one word for `cmd.exe`, as above.
template <class Other,
          class = typename std::enable_if<detail::IsAltChar<unsigned short, Other>::value>::type>
StringW QuoteForCmd(const Other* argument) noexcept {
  return QuoteForCmd(detail::Units16(argument));
}

/// Reads one word of a command line: the step under `SplitCommandLine`. `text` is where reading
/// begins: the start of the line for the program name (`programName` true), and otherwise where
/// the previous step left off; spaces and tabs before an argument are skipped (none before the
/// program name). Returns where the next step begins, or null when no word remains (only spaces
/// and tabs before the terminator; never for the program name, which may be empty). The word's
/// characters are written to `word` unless it is null, without a terminator, and their number to
/// `*length`; a word is never longer than the text it is read from, so `word` needs room for at
/// most as many characters as `text` holds. A null `text` or `length` returns null.
WINTEXT_API const char* ReadCommandLineWord(const char* text, bool programName, char* word,
                                            size_t* length) noexcept;
/// Reads one word of a 16-bit command line, as above.
WINTEXT_API const unsigned short* ReadCommandLineWord(const unsigned short* text, bool programName,
                                                      unsigned short* word,
                                                      size_t* length) noexcept;

namespace detail {
template <class Char>
std::vector<BasicString<Char> > SplitWords(const Char* commandLine) {
  std::vector<BasicString<Char> > words;
  if (commandLine == nullptr) return words;
  // One buffer for every word: none is longer than the rest of the line.
  std::vector<Char> word(TextLength(commandLine) + 1);
  bool programName = true;
  for (const Char* at = commandLine;;) {
    size_t length = 0;
    const Char* next = ReadCommandLineWord(at, programName, word.data(), &length);
    if (next == nullptr) break;
    BasicString<Char> value(word.data(), length);
    if (value.IsNull()) return std::vector<BasicString<Char> >();
    words.push_back(value);
    at = next;
    programName = false;
  }
  return words;
}
}  // namespace detail

/// Returns the words of a command line as the UCRT's `argv` holds them: the program name by its
/// rule, then each argument. An empty line gives one word, the empty program name. A null line
/// gives no words, and so does a word that cannot be allocated (every line has a program name,
/// so no words always means a failure).
///
/// Where the other readers differ: msvcrt before its 2008 rules read `""` inside quotes as a
/// literal quote that also ends the quotes (`"a""b c"` gives `a"b` and `c`, where the UCRT gives
/// `a"b c`). `CommandLineToArgvW` ends a program name that begins with a quote at the next quote
/// (`"a b"c d` gives `a b`, `c` and `d`, where the UCRT gives `a bc` and `d`), and takes quotes
/// later in a program name literally. Neither difference touches a line that `BuildCommandLine`
/// makes.
///
/// @code
/// wintext::SplitCommandLine("tool.exe \"a b\" c\\\"d");  // tool.exe, a b, c"d
/// @endcode
inline std::vector<String> SplitCommandLine(const char* commandLine) {
  return detail::SplitWords(commandLine);
}
/// Returns the words of a 16-bit command line, as above.
inline std::vector<StringW> SplitCommandLine(const unsigned short* commandLine) {
  return detail::SplitWords(commandLine);
}
/// Returns the words of a `char16_t` (and 16-bit `wchar_t`) command line, as 16-bit strings.
template <class Other,
          class = typename std::enable_if<detail::IsAltChar<unsigned short, Other>::value>::type>
std::vector<StringW> SplitCommandLine(const Other* commandLine) {
  return detail::SplitWords(detail::Units16(commandLine));
}

}  // namespace wintext

#endif  // WINTEXT_COMMAND_LINE_H

#endif /* __cplusplus */
