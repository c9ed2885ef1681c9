// SPDX-License-Identifier: MIT
// The lexical path operations and the comparison ignoring case, in both widths, on a path and a
// base of any units (NULs make the null path), with allocation failures injected; the narrow
// round in the ANSI code page's shape that the input picks (the stand-in's single-byte one,
// code page 932's double-byte one, or UTF-8). Checked:
// - GetExtension points into the text, GetStem is no longer than the text;
// - WithExtension(".x"), where it answers, has the extension ".x" and the path's stem;
// - Normalize gives at most max(length, 1) units, no '/' outside a "\\?\" path, and is its own
//   normal form (unless it brought an "X:" to the front);
// - RelativeTo(base), where it answers, joined back onto the base gives the path's normal form
//   (ignoring case; "\\?\" paths, UNC drives without a server or share name, and bases that end
//   in a lone lead byte aside), and a path relative to itself is ".";
// - ToExtendedLength, where it answers, is an extended-length path;
// - CompareIgnoreCase is antisymmetric, a path equals itself, and equal paths hash alike;
// - when the paths are gone, every block is gone.
#include <wintext/path.h>

#include <vector>

#include "charset/case_tables.h"
#include "fuzz_input.h"
#include "platform/test_hooks.h"

namespace {

using wintext_fuzz::Input;

int Sign(int n) { return (n > 0) - (n < 0); }

template <class Char>
bool Extended(const wintext::BasicPath<Char>& p) {
  return p.IsExtendedLength();
}

// Whether a normal form's UNC drive, if it has one, names both a server and a share. Onto a
// drive without them ("\\\", "\\srv\") a join reads the next element as the missing name, so
// joining back cannot give the path again (as with ntpath).
template <class Char>
bool WholeDrive(const wintext::BasicPath<Char>& normal) {
  const Char* t = normal.GetText();
  const size_t n = normal.GetLength();
  if (n < 2 || t[0] != '\\' || t[1] != '\\') return true;
  size_t i = 2;
  while (i < n && t[i] != '\\') ++i;
  if (i == 2 || i == n) return false;
  size_t j = i + 1;
  while (j < n && t[j] != '\\') ++j;
  return j > i + 1;
}

// Whether a narrow text ends in a lead byte of a double-byte code page that stands alone (an odd
// run of lead-valued bytes at its end): whatever is joined on becomes its second byte.
template <class Char>
bool EndsInLoneLead(const wintext::BasicPath<Char>& path, bool double_byte) {
  if (sizeof(Char) != 1 || !double_byte) return false;
  const unsigned char* lead = wintext::charset::AnsiShape().lead;
  size_t run = 0;
  for (size_t i = path.GetLength();
       i > 0 && lead[static_cast<unsigned char>(path.GetText()[i - 1])]; --i)
    ++run;
  return run % 2 == 1;
}

template <class Char>
wintext::BasicPath<Char> Make(const std::vector<Char>& units) {
  const wintext::BasicString<Char> text(units.data(), units.size());  // a NUL: the null path
  return wintext::BasicPath<Char>(text);
}

template <class Char>
void Run(Input& in) {
  typedef wintext::BasicPath<Char> Path;
  const long live = wintext_test_live_blocks();
  {
    const Path path = Make(in.Units<Char>(200));
    const Path base = Make(in.Units<Char>(200));
    // From here an allocation may fail: every answer below is then null or still right.
    wintext_test_fail_allocation(in.Byte() % 8);
    // A '/' can be the second byte of a double-byte character, which the normal form keeps.
    bool double_byte = false;
    if (sizeof(Char) == 1) {
      static const unsigned kShapes[] = {0, 932, 65001};
      // Choosing a shape rebuilds the case tables: only when it changes.
      static unsigned chosen = 0;
      const unsigned shape = kShapes[in.Byte() % 3];
      if (shape != chosen) wintext_test_set_code_page_shape(shape);
      chosen = shape;
      double_byte = shape == 932;
    }

    const Char* text = path.GetText();
    const Char* extension = path.GetExtension();
    if (extension != nullptr) FUZZ_CHECK(extension >= text && extension <= text + path.GetLength());
    FUZZ_CHECK(path.GetStem().GetLength() <= path.GetLength());

    const Char x[] = {'.', 'x', 0};
    const Path with = path.WithExtension(x);
    if (!with.IsNull()) {
      const Char* e = with.GetExtension();
      FUZZ_CHECK(e[0] == '.' && e[1] == 'x' && e[2] == 0);
      const wintext::BasicString<Char> stem = with.GetStem();
      const wintext::BasicString<Char> before = path.GetStem();
      if (!stem.IsNull() && !before.IsNull()) FUZZ_CHECK(stem == before);
    }

    const Path normal = path.Normalize();
    if (!normal.IsNull() && !path.IsNull() && !Extended(path)) {
      const unsigned length = path.GetLength();
      FUZZ_CHECK(normal.GetLength() <= (length != 0 ? length : 1u));
      if (!Extended(normal) && !double_byte)
        for (unsigned i = 0; i < normal.GetLength(); ++i) FUZZ_CHECK(normal.GetText()[i] != '/');
      // Its own normal form, unless taking elements away brought an "X:" to the front, which
      // then reads as a drive (as with ntpath: "a\\..\\.:." gives ".:.", and that gives ".:").
      const bool new_drive = normal.GetLength() >= 2 && normal.GetText()[1] == ':' &&
                             !(path.GetLength() >= 2 && text[1] == ':');
      const Path again = normal.Normalize();
      if (!again.IsNull() && !new_drive) FUZZ_CHECK(again == normal);
    }

    const Path relative = path.RelativeTo(base);
    if (!relative.IsNull() && !Extended(path) && !Extended(base)) {
      const Path back = (base / relative).Normalize();
      const Path from = base.Normalize();
      if (!back.IsNull() && !normal.IsNull() && !from.IsNull() && WholeDrive(from) &&
          !EndsInLoneLead(base, double_byte)) {
        // A UNC drive alone ("\\\\srv\\sh") comes back with its root ("\\\\srv\\sh\\").
        const Char root[] = {'\\', 0};
        const Path rooted(wintext::BasicString<Char>(normal.GetText()) + root);
        FUZZ_CHECK(back.EqualsIgnoreCase(normal) || back.EqualsIgnoreCase(rooted));
      }
    }
    const Path self = path.RelativeTo(path);
    if (!self.IsNull() && !Extended(path)) {
      FUZZ_CHECK(self.GetLength() == 1 && self.GetText()[0] == '.');
    }

    const Path extended = path.ToExtendedLength();
    if (!extended.IsNull()) FUZZ_CHECK(extended.IsExtendedLength());

    FUZZ_CHECK(Sign(path.CompareIgnoreCase(base)) == -Sign(base.CompareIgnoreCase(path)));
    FUZZ_CHECK(path.CompareIgnoreCase(path) == 0);
    if (path.EqualsIgnoreCase(base)) {
      FUZZ_CHECK(wintext::PathHashIgnoreCase()(path) == wintext::PathHashIgnoreCase()(base));
    }
    wintext_test_fail_allocation(0);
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
