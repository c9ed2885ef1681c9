// SPDX-License-Identifier: MIT
// Reads cases from standard input, one a line: an operation and its texts, as tab-separated
// fields, each text as the hexadecimal digits of its UTF-8 bytes. Writes one line a case with
// the wide string's answer (StringW over the UTF-16 form), and for the operations other than the
// case copies a second line with the narrow string's answer (String over the UTF-8 bytes):
// hexadecimal UTF-8 again, "-" for the null string (and for no field from Split), fields of
// Split joined by ",". ops_diff.py compares them with Python's str and bytes.
//
// Operations: trim, trimstart, trimend <text>; split <text> <separator, one ASCII character>;
// replace <text> <from> <to>; upper, lower <text>.
#include <stdio.h>

#include <iostream>
#include <string>
#include <vector>

#include <wintext/convert.h>
#include <wintext/string.h>

namespace {

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

std::string Bytes(const wintext::StringW& s) { return wintext::ToUtf8(s.GetText(), s.size()); }
std::string Bytes(const wintext::String& s) { return std::string(s.GetText(), s.size()); }

template <class Str>
std::string Show(const Str& s) {
  return s.IsNull() ? "-" : ToHex(Bytes(s));
}

template <class Str>
std::string Show(const std::vector<Str>& fields) {
  if (fields.empty()) return "-";
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) out += (i == 0 ? "" : ",") + Show(fields[i]);
  return out;
}

wintext::StringW Wide(const std::string& bytes) {
  return wintext::StringW(wintext::ToUtf16(bytes));
}
wintext::String Narrow(const std::string& bytes) { return wintext::String(bytes); }

template <class Str, class Unit>
std::string Answer(const std::string& op, const std::vector<Str>& texts, Unit separator) {
  const Str& s = texts[0];
  if (op == "trim") return Show(s.Trim());
  if (op == "trimstart") return Show(s.TrimStart());
  if (op == "trimend") return Show(s.TrimEnd());
  if (op == "split") return Show(s.Split(separator));
  if (op == "replace") return Show(s.Replace(texts[1], texts[2]));
  if (op == "upper") return Show(s.ToUpper());
  if (op == "lower") return Show(s.ToLower());
  return "?";
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      fields.push_back(
          line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    const std::string op = fields[0];
    std::vector<wintext::StringW> wide;
    std::vector<wintext::String> narrow;
    char separator = 0;
    for (size_t i = 1; i < fields.size(); ++i) {
      const std::string bytes = FromHex(fields[i]);
      if (op == "split" && i == 2) {
        separator = bytes.empty() ? 0 : bytes[0];
        continue;
      }
      wide.push_back(Wide(bytes));
      narrow.push_back(Narrow(bytes));
    }
    std::cout << Answer(op, wide, static_cast<unsigned short>(separator)) << '\n';
    if (op != "upper" && op != "lower") std::cout << Answer(op, narrow, separator) << '\n';
  }
  return 0;
}
