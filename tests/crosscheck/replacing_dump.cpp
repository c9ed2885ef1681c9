// SPDX-License-Identifier: MIT
// Reads cases from standard input, one a line: "8 <hex bytes>" (UTF-8) or "16 <hex units, four
// digits each>" (UTF-16), and writes what ToUtf16Replacing / ToUtf8Replacing give for each, in
// the same form of the other encoding. With "--limit N" the conversions validate at most N bytes
// or units a call, so that the cases also cross the edges of those chunks.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wintext/convert.h>

#include <string>

namespace {

unsigned HexDigit(char c) {
  return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

}  // namespace

int main(int argc, char** argv) {
  size_t limit = wintext::detail::kUtfChunkLimit;
  if (argc == 3 && strcmp(argv[1], "--limit") == 0) limit = strtoul(argv[2], nullptr, 10);
  std::string line;
  for (int c; (c = getchar()) != EOF;) {
    if (c != '\n') {
      if (c != '\r') line.push_back(static_cast<char>(c));
      continue;
    }
    const size_t space = line.find(' ');
    const std::string hex = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (line.compare(0, 2, "8 ") == 0) {
      std::string bytes;
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(HexDigit(hex[i]) << 4 | HexDigit(hex[i + 1])));
      const std::u16string units =
          wintext::detail::ToUtf16ReplacingInChunks<char16_t>(bytes.data(), bytes.size(), limit);
      for (char16_t u : units) printf("%04x", static_cast<unsigned>(u));
    } else {
      std::u16string units;
      for (size_t i = 0; i + 3 < hex.size(); i += 4) {
        unsigned u = 0;
        for (size_t k = 0; k < 4; ++k) u = u << 4 | HexDigit(hex[i + k]);
        units.push_back(static_cast<char16_t>(u));
      }
      const std::string bytes = wintext::detail::ToUtf8ReplacingInChunks(
          wintext::detail::Units16(units.data()), units.size(), limit);
      for (char b : bytes) printf("%02x", static_cast<unsigned>(static_cast<unsigned char>(b)));
    }
    printf("\n");
    line.clear();
  }
  return 0;
}
