// SPDX-License-Identifier: MIT
// Command lines: quoting an argument for the C runtime's reading or for cmd.exe's, building a
// whole line, and reading one word back. One template over the character type serves both
// widths; narrow text is divided into the characters of the ANSI code page, so that the second
// byte of a double-byte character is never taken for a quote or a backslash.
#include <wintext/command_line.h>

#include <stdint.h>
#include <string.h>

#include "path/characters.h"
#include "string/buffer.h"

namespace wintext {
namespace {

using internal::PathCharacters;

template <class Char>
bool IsBlank(Char c) noexcept {
  return c == ' ' || c == '\t';
}

// Characters that end a word, or begin quotes, for one reader or another: the runtimes end a
// word only at a space or a tab, but other readers take any white space.
template <class Char>
bool NeedsQuotes(Char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '"';
}

// A word that cmd.exe and every runtime read as it is: letters, digits and a few marks that
// neither gives a meaning to.
template <class Char>
bool IsPlainForCmd(Char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == ':' || c == '/' || c == '\\' || c == '+';
}

// The characters that cmd.exe expands even inside quotes, or that end its command.
template <class Char>
bool RefusedByCmd(Char c) noexcept {
  return c == '%' || c == '!' || c == '\r' || c == '\n';
}

// The two passes of every result: first counted, then written into a buffer of that size.
template <class Char>
struct Counter {
  uint64_t count = 0;
  void Put(Char /*c*/) noexcept { ++count; }
  void Repeat(Char /*c*/, size_t times) noexcept { count += times; }
  void Copy(const Char* /*from*/, size_t n) noexcept { count += n; }
};

template <class Char>
struct Writer {
  Char* out;
  void Put(Char c) noexcept { *out++ = c; }
  void Repeat(Char c, size_t times) noexcept {
    for (size_t i = 0; i < times; ++i) *out++ = c;
  }
  void Copy(const Char* from, size_t n) noexcept {
    memcpy(out, from, n * sizeof(Char));
    out += n;
  }
};

// How a quote inside a quoted word is written: \" for the runtimes' reading, "" for cmd.exe's,
// where every quote turns its quoting on or off and an even number keeps it on.
enum class QuoteStyle { kBackslash, kDoubled };

// The argument in quotes: the backslashes before a quote (the argument's own, or the closing
// one) doubled, and each quote written in the style given.
template <class Char, class Chars, class Sink>
void PutQuoted(const Char* argument, Chars chars, QuoteStyle style, Sink& sink) noexcept {
  sink.Put('"');
  size_t backslashes = 0;
  for (size_t i = 0; argument[i] != 0;) {
    const Char c = argument[i];
    if (c == '\\') {
      ++backslashes;
      ++i;
      continue;
    }
    if (c == '"') {
      if (style == QuoteStyle::kBackslash) {
        sink.Repeat('\\', 2 * backslashes + 1);
        sink.Put('"');
      } else {
        sink.Repeat('\\', 2 * backslashes);
        sink.Put('"');
        sink.Put('"');
      }
      backslashes = 0;
      ++i;
      continue;
    }
    sink.Repeat('\\', backslashes);
    backslashes = 0;
    const size_t next = chars.Next(argument, i);
    sink.Copy(argument + i, next - i);
    i = next;
  }
  sink.Repeat('\\', 2 * backslashes);
  sink.Put('"');
}

template <class Char, class Chars, class Sink>
void PutArgument(const Char* argument, Chars chars, Sink& sink) noexcept {
  size_t length = 0;
  bool quote = argument[0] == 0;
  for (; argument[length] != 0; ++length) quote = quote || NeedsQuotes(argument[length]);
  if (quote) {
    PutQuoted(argument, chars, QuoteStyle::kBackslash, sink);
  } else {
    sink.Copy(argument, length);
  }
}

// The program name: nothing in it is an escape, and quotes only group, so it is quoted whole
// or not at all.
template <class Char, class Sink>
void PutProgramName(const Char* name, Sink& sink) noexcept {
  size_t length = 0;
  bool quote = name[0] == 0;
  for (; name[length] != 0; ++length) quote = quote || NeedsQuotes(name[length]);
  if (quote) sink.Put('"');
  sink.Copy(name, length);
  if (quote) sink.Put('"');
}

// Whether a word can stand before the characters that end it. In a double-byte code page the
// readers take the byte after a lead byte as its second byte, whatever it is; a text that ends
// in a lead byte (no text of the code page does) would take the closing quote or the space
// after it.
template <class Char>
bool Carried(const Char* /*text*/, internal::EachUnit /*chars*/) noexcept {
  return true;
}
bool Carried(const char* text, internal::LeadBytes chars) noexcept {
  size_t i = 0;
  for (; text[i] != 0 && text[i + 1] != 0; i = chars.Next(text, i)) {
  }
  return text[i] == 0 || !chars.IsLead(text[i]);
}

template <class Char>
bool HoldsQuote(const Char* text) noexcept {
  for (; *text != 0; ++text)
    if (*text == '"') return true;
  return false;
}

// A string of the counted size, written by `write` (a Writer in hand); the null string when the
// size is too large or the allocation fails.
template <class Char, class Write>
BasicString<Char> Make(uint64_t size, Write&& write) noexcept {
  typedef detail::StringAccess<Char> Access;
  BasicString<Char> result;
  // uncovered: defensive — every caller writes at least a character or a pair of quotes (an empty
  // text is quoted)
  if (size == 0) return result;
  BasicStringData<Char>* data = Access::NewBuffer(size);
  if (data == nullptr) {
    Access::SetBuffer(result, Access::Null());
    return result;
  }
  Access::SetBuffer(result, data);
  Writer<Char> writer{data->Text};
  write(writer);
  return result;
}

template <class Char>
BasicString<Char> Null() noexcept {
  return BasicString<Char>(static_cast<const Char*>(nullptr));
}

template <class Char>
BasicString<Char> Quote(const Char* argument) noexcept {
  if (argument == nullptr) return Null<Char>();
  return PathCharacters<Char>::ForSeparators([&](auto chars) noexcept {
    if (!Carried(argument, chars)) return Null<Char>();
    Counter<Char> counter;
    PutArgument(argument, chars, counter);
    return Make<Char>(counter.count,
                      [&](Writer<Char>& writer) { PutArgument(argument, chars, writer); });
  });
}

template <class Char>
BasicString<Char> Build(const Char* const* arguments, size_t count) noexcept {
  if (count == 0) return BasicString<Char>();
  if (arguments == nullptr) return Null<Char>();
  for (size_t i = 0; i < count; ++i)
    if (arguments[i] == nullptr) return Null<Char>();
  if (HoldsQuote(arguments[0])) return Null<Char>();
  return PathCharacters<Char>::ForSeparators([&](auto chars) noexcept {
    for (size_t i = 0; i < count; ++i)
      if (!Carried(arguments[i], chars)) return Null<Char>();
    auto put = [&](auto& sink) noexcept {
      PutProgramName(arguments[0], sink);
      for (size_t i = 1; i < count; ++i) {
        sink.Put(' ');
        PutArgument(arguments[i], chars, sink);
      }
    };
    Counter<Char> counter;
    put(counter);
    return Make<Char>(counter.count, put);
  });
}

template <class Char>
BasicString<Char> QuoteCmd(const Char* argument) noexcept {
  if (argument == nullptr) return Null<Char>();
  size_t length = 0;
  bool plain = argument[0] != 0;
  for (; argument[length] != 0; ++length) {
    if (RefusedByCmd(argument[length])) return Null<Char>();
    plain = plain && IsPlainForCmd(argument[length]);
  }
  if (plain) return BasicString<Char>(argument, length);
  return PathCharacters<Char>::ForSeparators([&](auto chars) noexcept {
    if (!Carried(argument, chars)) return Null<Char>();
    Counter<Char> counter;
    PutQuoted(argument, chars, QuoteStyle::kDoubled, counter);
    return Make<Char>(counter.count, [&](Writer<Char>& writer) {
      PutQuoted(argument, chars, QuoteStyle::kDoubled, writer);
    });
  });
}

// One word, as the UCRT reads it; `out` may be null, to count alone.
template <class Char, class Chars>
const Char* ReadWord(const Char* text, bool programName, Char* out, size_t* length,
                     Chars chars) noexcept {
  size_t n = 0;
  auto put = [&](Char c) noexcept {
    if (out != nullptr) out[n] = c;
    ++n;
  };
  auto putRun = [&](Char c, size_t times) noexcept {
    for (size_t k = 0; k < times; ++k) put(c);
  };
  size_t i = 0;
  if (programName) {
    bool quoted = false;
    for (;;) {
      const Char c = text[i];
      if (c == 0 || (!quoted && IsBlank(c))) break;
      if (c == '"') {
        quoted = !quoted;
        ++i;
        continue;
      }
      const size_t next = chars.Next(text, i);
      for (; i < next; ++i) put(text[i]);
    }
    *length = n;
    return text + i;
  }
  while (IsBlank(text[i])) ++i;
  if (text[i] == 0) {
    *length = 0;
    return nullptr;
  }
  bool quoted = false;
  for (;;) {
    size_t backslashes = 0;
    while (text[i] == '\\') {
      ++backslashes;
      ++i;
    }
    if (text[i] == '"') {
      putRun('\\', backslashes / 2);
      if (backslashes % 2 == 1) {
        put('"');  // escaped
        ++i;
      } else if (quoted && text[i + 1] == '"') {
        put('"');  // "" inside quotes: a literal quote, and the quotes go on
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
      continue;
    }
    putRun('\\', backslashes);
    const Char c = text[i];
    if (c == 0 || (!quoted && IsBlank(c))) break;
    const size_t next = chars.Next(text, i);
    for (; i < next; ++i) put(text[i]);
  }
  *length = n;
  return text + i;
}

template <class Char>
const Char* Read(const Char* text, bool programName, Char* word, size_t* length) noexcept {
  if (text == nullptr || length == nullptr) return nullptr;
  return PathCharacters<Char>::ForSeparators(
      [&](auto chars) noexcept { return ReadWord(text, programName, word, length, chars); });
}

}  // namespace

String QuoteArgument(const char* argument) noexcept { return Quote(argument); }
StringW QuoteArgument(const unsigned short* argument) noexcept { return Quote(argument); }

String BuildCommandLine(const char* const* arguments, size_t count) noexcept {
  return Build(arguments, count);
}
StringW BuildCommandLine(const unsigned short* const* arguments, size_t count) noexcept {
  return Build(arguments, count);
}

String QuoteForCmd(const char* argument) noexcept { return QuoteCmd(argument); }
StringW QuoteForCmd(const unsigned short* argument) noexcept { return QuoteCmd(argument); }

const char* ReadCommandLineWord(const char* text, bool programName, char* word,
                                size_t* length) noexcept {
  return Read(text, programName, word, length);
}
const unsigned short* ReadCommandLineWord(const unsigned short* text, bool programName,
                                          unsigned short* word, size_t* length) noexcept {
  return Read(text, programName, word, length);
}

}  // namespace wintext
