// SPDX-License-Identifier: MIT
// The public headers compile on their own in every language standard that the build names.
#include <wintext/wintext.h>

int main() {
  wintext::String s("abc");
  wintext::StringW w;
  return (s == "abc" && w.IsEmpty()) ? 0 : 1;
}
