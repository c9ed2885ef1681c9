// SPDX-License-Identifier: MIT
// What the lexical path operations (operations.cpp) find in a path's text, for the other
// sources that work on the same elements.
#ifndef WINTEXT_SRC_PATH_LEXICAL_H
#define WINTEXT_SRC_PATH_LEXICAL_H

#include <stddef.h>

namespace wintext::internal {

// Where the last element of the terminated text[0, length) begins: after the last '\' or '/'
// that begins a character, and after any drive or UNC share (as GetExtension finds it); length
// when the text ends with a separator or is a drive alone.
template <class Char>
size_t LastElementStart(const Char* text, size_t length) noexcept;

}  // namespace wintext::internal

#endif  // WINTEXT_SRC_PATH_LEXICAL_H
