// SPDX-License-Identifier: MIT
// JoinWithin in both widths, on a base (an absolute one from a list, or any units) and a part of
// any units, with allocation failures injected; the narrow round in the ANSI code page's shape
// that the input picks (the stand-in's single-byte one, code page 932's double-byte one, or
// UTF-8). The oracle is the containment property, worked out here from the units alone:
// - a result is the base (less one closing separator), one backslash and the part's elements
//   as Windows resolves them ("." dropped, ".." taking the element before it away), never fewer
//   than one element, none of them "." or "..", nothing above the base;
// - a result comes only for an absolute base and a relative part without a drive or root, that
//   never climbs out, holds no element with a refused character, a trailing dot or space, or a
//   device name, and makes no more than 32,767 characters;
// - a refusal is one of those rules (for narrow text, a device name spelt beyond ASCII, which
//   only the code page's conversion tells, is the library's to say);
// - when the paths are gone, every block is gone.
#include <wintext/path.h>

#include <vector>

#include "charset/case_tables.h"
#include "fuzz_input.h"
#include "oracle/path_reference.h"
#include "platform/test_hooks.h"

namespace {

using wintext_fuzz::Input;
using wintext_oracle::Characters;
using wintext_oracle::PathUnits;

const char* const kBases[] = {"C:\\up",          "C:\\up\\",      "C:/up/in", "C:\\",
                              "\\\\srv\\sh\\up", "\\\\?\\C:\\up", "//srv/sh", "C:\\up\\\\"};

struct Reading {
  const PathUnits& t;
  std::vector<bool> starts;
  bool Separator(size_t i) const { return starts[i] && (t[i] == '\\' || t[i] == '/'); }
};

bool DeviceLetters(const PathUnits& e, size_t n, bool wide) {
  static const char* const kNames[] = {"NUL", "CON", "AUX", "PRN", "CONIN$", "CONOUT$"};
  std::vector<unsigned> up;
  for (size_t i = 0; i < n; ++i) {
    unsigned u = e[i];
    if (u >= 'a' && u <= 'z') u -= 'a' - 'A';
    if (wide && u == 0x131) u = 'I';
    up.push_back(u);
  }
  for (const char* name : kNames) {
    size_t k = 0;
    while (name[k] != 0 && k < n && up[k] == static_cast<unsigned char>(name[k])) ++k;
    if (name[k] == 0 && k == n) return true;
  }
  if (n != 4) return false;
  const bool com = up[0] == 'C' && up[1] == 'O' && up[2] == 'M';
  const bool lpt = up[0] == 'L' && up[1] == 'P' && up[2] == 'T';
  const unsigned d = up[3];
  return (com || lpt) &&
         ((d >= '1' && d <= '9') || (wide && (d == 0xB9 || d == 0xB2 || d == 0xB3)));
}

// Whether the element (its units, and where its characters start) would not be stored as typed.
bool Refused(const PathUnits& e, const std::vector<bool>& starts, bool wide) {
  const size_t n = e.size();
  if ((n == 1 && e[0] == '.') || (n == 2 && e[0] == '.' && e[1] == '.')) return false;
  size_t last = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!starts[i]) continue;
    last = i;
    const unsigned u = e[i];
    if (u < 0x20 || u == ':' || u == '*' || u == '?' || u == '"' || u == '<' || u == '>' ||
        u == '|')
      return true;
  }
  if (e[last] == ' ' || e[last] == '.') return true;
  size_t device = 0;
  while (device < n && !(starts[device] && e[device] == '.')) ++device;
  while (device > 0 && e[device - 1] == ' ') --device;
  return DeviceLetters(e, device, wide);
}

template <class Char>
PathUnits UnitsOf(const Char* t, size_t n) {
  PathUnits out;
  for (size_t i = 0; i < n; ++i)
    out.push_back(static_cast<typename std::make_unsigned<Char>::type>(t[i]));
  return out;
}

// The join as the oracle has it in joined, or false for a refusal.
bool Expect(const PathUnits& base, const PathUnits& part, const Characters& c, bool wide,
            PathUnits& joined) {
  const Reading b{base, wintext_oracle::CharacterStarts(base, c)};
  const Reading p{part, wintext_oracle::CharacterStarts(part, c)};
  const size_t nb = base.size();
  const size_t np = part.size();
  const bool absolute = (nb >= 2 && b.Separator(0) && b.Separator(1)) ||
                        (nb >= 3 && base[1] == ':' && b.starts[1] && b.Separator(2));
  if (!absolute || np == 0 || p.Separator(0)) return false;
  if (np >= 2 && part[1] == ':' && p.starts[1]) return false;  // a drive
  size_t kept = nb;
  if (b.Separator(nb - 1)) --kept;
  joined.assign(base.begin(), base.begin() + static_cast<ptrdiff_t>(kept));
  joined.push_back('\\');
  if (!wintext_oracle::CharacterStarts(joined, c)[kept]) return false;  // a lone lead byte
  std::vector<PathUnits> kept_elements;
  size_t i = 0;
  while (i < np) {
    while (i < np && p.Separator(i)) ++i;
    if (i == np) break;
    const size_t start = i;
    while (i < np && !p.Separator(i)) ++i;
    const PathUnits e(part.begin() + static_cast<ptrdiff_t>(start),
                      part.begin() + static_cast<ptrdiff_t>(i));
    const std::vector<bool> starts(p.starts.begin() + static_cast<ptrdiff_t>(start),
                                   p.starts.begin() + static_cast<ptrdiff_t>(i));
    if (Refused(e, starts, wide)) return false;
    if (e.size() == 1 && e[0] == '.') continue;
    if (e.size() == 2 && e[0] == '.' && e[1] == '.') {
      if (kept_elements.empty()) return false;  // out of the base
      kept_elements.pop_back();
      continue;
    }
    kept_elements.push_back(e);
  }
  if (kept_elements.empty()) return false;  // the base itself
  for (size_t k = 0; k < kept_elements.size(); ++k) {
    if (k != 0) joined.push_back('\\');
    joined.insert(joined.end(), kept_elements[k].begin(), kept_elements[k].end());
  }
  return joined.size() <= 32767;
}

template <class Char>
void Run(Input& in) {
  typedef wintext::BasicPath<Char> Path;
  const long live = wintext_test_live_blocks();
  {
    Characters c = wintext_oracle::kEachUnit;
    static unsigned char lead932[256];
    if (sizeof(Char) == 1) {
      static const unsigned kShapes[] = {0, 932, 65001};
      static unsigned chosen = 0;
      const unsigned shape = kShapes[in.Byte() % 3];
      if (shape != chosen) wintext_test_set_code_page_shape(shape);
      chosen = shape;
      if (shape == 932) {
        for (unsigned u = 0; u < 256; ++u)
          lead932[u] = (u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC);
        c = Characters{wintext_oracle::Division::kLeadBytes, lead932};
      }
    }
    const uint8_t pick = in.Byte();
    std::vector<Char> base_units;
    if (pick % 4 != 0) {
      for (const char* b = kBases[pick % (sizeof kBases / sizeof kBases[0])]; *b != 0; ++b)
        base_units.push_back(static_cast<Char>(*b));
      base_units.push_back(0);
    } else {
      base_units = in.Text<Char>(40);
    }
    const std::vector<Char> part = in.Text<Char>(300);
    const Path base(base_units.data());
    const unsigned failing = in.Byte() % 8;
    wintext_test_fail_allocation(failing);
    const Path joined = base.JoinWithin(part.data());
    wintext_test_fail_allocation(0);

    PathUnits expected;
    const PathUnits part_units = UnitsOf(part.data(), part.size() - 1);
    const bool accepted = Expect(UnitsOf(base.GetText(), base.GetLength()), part_units, c,
                                 sizeof(Char) == 2, expected);
    if (!joined.IsNull()) {
      // Containment: never a result where the oracle refuses, and exactly its result.
      FUZZ_CHECK(accepted);
      FUZZ_CHECK(UnitsOf(joined.GetText(), joined.GetLength()) == expected);
    } else if (accepted && failing == 0) {
      // Only a device name that the code page spells beyond ASCII refuses what the oracle takes.
      bool beyond_ascii = false;
      for (unsigned u : part_units) beyond_ascii = beyond_ascii || u >= 0x80;
      FUZZ_CHECK(sizeof(Char) == 1 && beyond_ascii && Path(part.data()).IsReserved());
    }
  }
  FUZZ_CHECK(wintext_test_live_blocks() == live);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  Run<char>(in);
  Run<unsigned short>(in);
  return 0;
}
