// SPDX-License-Identifier: MIT
// Shared by the parts of the wintext demo: section headings, aligned rows, and readable forms of
// texts (wide texts are shown through the library's own UTF-16 to UTF-8 conversion).
#ifndef WINTEXT_EXAMPLES_DEMO_H
#define WINTEXT_EXAMPLES_DEMO_H

#include <string>

namespace demo {

// "== title" with a blank line before it.
void Section(const char* title);
// One row: the call on the left, padded to a column, then what it gave.
void Row(const std::string& call, const std::string& result);
// A text in quotes; a null pointer reads as null.
std::string Quoted(const char* text);
std::string Quoted(const unsigned short* text);
// A narrow text in quotes, bytes outside printable ASCII as \xNN.
std::string Escaped(const char* text);
// Hexadecimal bytes or units up to the terminator: "C3 A9" or "00E9 20AC".
std::string Bytes(const char* text);
std::string Units(const unsigned short* text);
// printf into a std::string.
std::string Format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace demo

#endif  // WINTEXT_EXAMPLES_DEMO_H
