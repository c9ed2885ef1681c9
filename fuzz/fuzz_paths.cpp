// SPDX-License-Identifier: MIT
// Paths in both widths: analysis and every accessor, copies, joining, assignment and Truncate
// with random limits, with allocation failures injected. Checked after every step:
// - every pointer an accessor returns lies inside the path's text or inside its path info's
//   pieces, and a piece equals the substring of the text that the path info says it stands for;
// - the path info's numbers and the drive are those of the plain rendering of the path rules in
//   tests/oracle, and they describe the text (elements hold no separator, offsets in order);
// - Truncate gives what the plain rendering gives (never more than the limit when it shortens),
//   and leaves the path's count and path info as they were;
// - the narrow and the wide path of the same text (bytes widened as unsigned) agree;
// - when the paths are gone, every block is gone.
// Each input runs four times: narrow and wide as above, then the same steps on texts whose
// characters take more than one unit: narrow in a double-byte code page (932's lead bytes, where
// a character's second byte can be 0x5C), narrow in UTF-8, and wide with surrogate pairs, each
// against the plain rendering of the same division into characters.
#include <string.h>
#include <wintext/path.h>

#include <vector>

#include "fuzz_input.h"
#include "oracle/path_reference.h"
#include "path/access.h"
#include "platform/test_hooks.h"
#include "string/buffer.h"

namespace {

using wintext_fuzz::Input;

constexpr size_t kPieceLimit = 2048;
constexpr size_t kLongestAnalysed = 32767;

// What one width's path answered, as offsets and texts, for the comparison of the widths.
struct Answers {
  std::vector<long> numbers;
  std::vector<std::vector<unsigned>> texts;
  bool operator==(const Answers& o) const { return numbers == o.numbers && texts == o.texts; }
};

// The n units at text, read as unsigned, built in one step.
template <class Char>
std::vector<unsigned> UnitsOf(const Char* text, size_t n) {
  using Unit = typename std::make_unsigned<Char>::type;
  const Unit* units = reinterpret_cast<const Unit*>(text);
  return std::vector<unsigned>(units, units + n);
}

template <class Char>
bool Same(const Char* a, const Char* b, size_t n) {
  return n == 0 || memcmp(a, b, n * sizeof(Char)) == 0;
}

std::vector<unsigned> Terminated(std::vector<unsigned> units) {
  units.push_back(0);
  return units;
}

template <class T>
void AssignTo(T& target, const T& source) {
  target = source;
}

template <class Char>
class Harness {
 public:
  using Path = wintext::BasicPath<Char>;
  using Str = wintext::BasicString<Char>;
  using Info = wintext::BasicPathInfo<Char>;
  using Paths = wintext::detail::PathAccess<Char>;

  Harness(const std::vector<unsigned>& text, const std::vector<unsigned>& relative,
          const wintext_oracle::Characters& characters)
      : text_(Widen(text)), relative_(Widen(relative)), characters_(characters) {}

  // Runs the steps that the input asks for and returns what the path answered.
  Answers Run(Input& in) {
    Answers answers;
    const long live = wintext_test_live_blocks();
    {
      Path path(text_.data());
      FUZZ_CHECK(Paths::PathInfoOf(path) == nullptr);
      FUZZ_CHECK(path.GetLength() == text_.size() - 1);
      Path early = path;  // copied before the first accessor call
      // Long texts cost far more per step; a few steps reach their edges, and a text beyond the
      // path info's reach, which every accessor answers alike, needs fewer still.
      const size_t n = path.GetLength();
      const int steps = n > kLongestAnalysed ? 3 : n > 4096 ? 6 : 24;
      for (int step = 0; step < steps && !in.Empty(); ++step) Step(in, path, early, answers);
      // A copy made before the analysis has a path info of its own once asked.
      CheckAccessors(early, nullptr);
      if (Paths::PathInfoOf(path) != nullptr && Paths::PathInfoOf(path) == Paths::PathInfoOf(early))
        FUZZ_CHECK(path.GetData() == early.GetData());
    }
    FUZZ_CHECK(wintext_test_live_blocks() == live);
    return answers;
  }

 private:
  static std::vector<Char> Widen(const std::vector<unsigned>& units) {
    std::vector<Char> out;
    for (unsigned u : units) out.push_back(static_cast<Char>(u));
    out.push_back(0);
    return out;
  }

  // Fails the next allocation when the input asks; returns whether it did.
  static bool MaybeFail(Input& in) {
    const bool fail = (in.Byte() & 7) == 0;
    wintext_test_fail_allocation(fail ? 1 : 0);
    return fail;
  }

  static bool Inside(const Char* p, const Char* text, size_t length) {
    return p >= text && p <= text + length;
  }

  // Checks the accessors of path against its text and its path info; answers may be null.
  void CheckAccessors(const Path& path, Answers* answers) {
    const Char* t = path.GetText();
    const size_t n = path.GetLength();
    const Char* rest = path.GetPathRest();
    const Char* end = path.GetPathEnd();
    const Char drive = path.GetDrive();
    const Str* first = path.GetPathFirstEle();
    const Char* firstText = path.GetPathFirst();
    const Path* head = path.GetPathPath();
    const Char* headText = path.GetPathHead();
    const Str* unc = path.GetPathUnc();
    const Info* info = Paths::PathInfoOf(path);
    // No allocation fails here: only a text too long for the path info leaves the path without one.
    FUZZ_CHECK((info == nullptr) == (n > kLongestAnalysed));
    if (info == nullptr) {
      FUZZ_CHECK(rest == nullptr && end == nullptr && drive == 0 && first == nullptr &&
                 firstText == nullptr && head == nullptr && headText == nullptr && unc == nullptr);
      if (answers != nullptr) answers->numbers.push_back(-1);
      return;
    }
    const size_t uncLength = static_cast<size_t>(info->UncLength);
    const size_t firstOffset = static_cast<size_t>(info->FirstOffset);
    const size_t firstLength = static_cast<size_t>(info->FirstLength);
    const size_t restOffset = static_cast<size_t>(info->RestOffset);
    const size_t headLength = static_cast<size_t>(info->HeadLength);
    const size_t endOffset = static_cast<size_t>(info->EndOffset);
    FUZZ_CHECK(info->RefCount >= 1);
    // The path info holds what the plain rendering of the rules gives for this text.
    const std::vector<unsigned> units = UnitsOf(t, n);
    const wintext_oracle::PathLayout want = wintext_oracle::AnalysePath(units, characters_);
    const std::vector<bool> starts = wintext_oracle::CharacterStarts(units, characters_);
    const std::vector<bool> separators = wintext_oracle::Separators(units, characters_);
    FUZZ_CHECK(want.analysed && uncLength == want.uncLength && firstOffset == want.firstOffset &&
               firstLength == want.firstLength && restOffset == want.restOffset &&
               headLength == want.headLength && endOffset == want.endOffset);
    FUZZ_CHECK(static_cast<typename std::make_unsigned<Char>::type>(drive) == want.drive);
    // Every piece short enough is handed out (no allocation fails here), no longer one.
    FUZZ_CHECK((first != nullptr) == (firstLength < kPieceLimit));
    FUZZ_CHECK((head != nullptr) == (headLength < kPieceLimit));
    FUZZ_CHECK((unc != nullptr) == (uncLength > 0 && uncLength < kPieceLimit));
    FUZZ_CHECK(info->UncLength >= 0 && info->FirstOffset >= 0 && info->FirstLength >= 0 &&
               info->HeadLength >= 0 && info->EndOffset >= 0 && info->RestOffset >= 0);
    FUZZ_CHECK(uncLength <= firstOffset && firstOffset + firstLength <= restOffset &&
               restOffset <= n);
    FUZZ_CHECK(firstOffset <= uncLength + 3);  // prefix, then at most a drive and a root
    FUZZ_CHECK(headLength <= n && endOffset <= n);
    FUZZ_CHECK(endOffset == headLength || (endOffset == headLength + 1 && t[headLength] == '\\'));
    for (size_t i = firstOffset; i < firstOffset + firstLength; ++i) FUZZ_CHECK(!separators[i]);
    FUZZ_CHECK(firstOffset + firstLength == n || separators[firstOffset + firstLength]);
    FUZZ_CHECK(restOffset == firstOffset + firstLength + (t[firstOffset + firstLength] ? 1 : 0));
    for (size_t i = endOffset; i < n; ++i) FUZZ_CHECK(!separators[i]);
    FUZZ_CHECK(endOffset == headLength || separators[headLength]);
    if (uncLength > 0) FUZZ_CHECK(t[0] == '\\' && t[1] == '\\' && t[uncLength - 1] == '\\');

    FUZZ_CHECK(rest == t + restOffset && Inside(rest, t, n));
    FUZZ_CHECK(end == t + endOffset && Inside(end, t, n));
    if (drive != 0)
      FUZZ_CHECK(t[uncLength] == drive && t[uncLength + 1] == ':');
    else
      FUZZ_CHECK(t[uncLength] == 0 || t[uncLength + 1] != ':' || !starts[uncLength + 1]);

    // Pieces: the path info's own objects, holding the substrings that they stand for, or null
    // when too long (for good) or not copied for want of memory.
    CheckPiece(first, firstText, &info->FirstEle, t + firstOffset, firstLength);
    CheckPiece(head, headText, &info->HeadPath, t, headLength);
    if (uncLength == 0)
      FUZZ_CHECK(unc == nullptr);
    else
      CheckPiece(unc, unc ? unc->GetText() : nullptr, &info->Unc, t, uncLength);
    if (answers != nullptr) {
      answers->numbers.insert(answers->numbers.end(),
                              {long(uncLength), long(firstOffset), long(firstLength),
                               long(restOffset), long(headLength), long(endOffset),
                               long(static_cast<typename std::make_unsigned<Char>::type>(drive))});
    }
  }

  template <class Piece>
  static void CheckPiece(const Piece* got, const Char* gotText, const Piece* own,
                         const Char* source, size_t n) {
    if (got == nullptr) {
      FUZZ_CHECK(gotText == nullptr);
      return;
    }
    FUZZ_CHECK(n < kPieceLimit);
    FUZZ_CHECK(got == own);
    FUZZ_CHECK(gotText == got->GetText());
    FUZZ_CHECK(got->GetLength() == n);
    FUZZ_CHECK(Same(got->GetText(), source, n) && got->GetText()[n] == 0);
  }

  // One accessor's answer, as a number: a pointer, or the drive character.
  static uintptr_t Probe(const Path& path, unsigned which) {
    switch (which) {
      case 0:
        return static_cast<uintptr_t>(
            static_cast<typename std::make_unsigned<Char>::type>(path.GetDrive()));
      case 1:
        return reinterpret_cast<uintptr_t>(path.GetPathUnc());
      case 2:
        return reinterpret_cast<uintptr_t>(path.GetPathFirstEle());
      case 3:
        return reinterpret_cast<uintptr_t>(path.GetPathFirst());
      case 4:
        return reinterpret_cast<uintptr_t>(path.GetPathRest());
      case 5:
        return reinterpret_cast<uintptr_t>(path.GetPathPath());
      case 6:
        return reinterpret_cast<uintptr_t>(path.GetPathHead());
      default:
        return reinterpret_cast<uintptr_t>(path.GetPathEnd());
    }
  }

  void Truncate(Input& in, const Path& path, Answers& answers) {
    const unsigned pick = in.Byte();
    const size_t n = path.GetLength();
    unsigned limit = (pick & 0x80) ? pick & 0x7F : static_cast<unsigned>(n) - (pick & 0x0F) + 4;
    if (pick == 0xFF) limit = 0xFFFFFFFFu;
    const int32_t count = path.GetData()->RefCount;
    const Info* info = Paths::PathInfoOf(path);
    const long live = wintext_test_live_blocks();
    const bool failing = MaybeFail(in);
    const Str s = path.Truncate(limit);
    wintext_test_fail_allocation(0);
    FUZZ_CHECK(path.GetData()->RefCount == count && Paths::PathInfoOf(path) == info);
    const Char* t = path.GetText();
    const size_t got = s.GetLength();
    FUZZ_CHECK(s.GetText()[got] == 0);
    if (s.GetLength() != 0) {
      FUZZ_CHECK(s.GetData() != path.GetData() && s.GetData()->RefCount == 1);
      FUZZ_CHECK(wintext_test_live_blocks() == live + 1);
    }
    if (s.IsNull()) {
      FUZZ_CHECK(failing && n > 0 && (limit >= n || limit >= 7));
    } else if (limit >= n) {
      FUZZ_CHECK(got == n && Same(s.GetText(), t, n));
    } else if (limit < 7) {
      FUZZ_CHECK(got == 0);
    } else {
      FUZZ_CHECK(got <= limit);
      FUZZ_CHECK(UnitsOf(s.GetText(), got) ==
                 wintext_oracle::TruncatePath(UnitsOf(t, n), limit, characters_));
    }
    answers.texts.push_back(UnitsOf(s.GetText(), got));
  }

  void Join(Input& in, const Path& base, Answers& answers) {
    const bool stringForm = in.Byte() & 1;
    const Str relative(relative_.data());
    const size_t b = base.GetLength();
    const size_t r = relative_.size() - 1;
    const Char* bt = base.GetText();
    const std::vector<unsigned> baseUnits = UnitsOf(bt, b);
    const std::vector<bool> separators = wintext_oracle::Separators(baseUnits, characters_);
    std::vector<unsigned> want;
    const bool shares = r == 0 && b != 0;
    const bool rooted = r > 0 && relative_[0] == '\\';  // gives the empty path
    if (rooted) {
    } else if (b == 0) {
      want = UnitsOf(relative_.data(), r);
    } else if (r == 0) {
      want = UnitsOf(bt, b);
    } else {
      want = UnitsOf(bt, separators[b - 1] ? b - 1 : b);
      want.push_back('\\');
      const std::vector<unsigned> rel = UnitsOf(relative_.data(), r);
      want.insert(want.end(), rel.begin(), rel.end());
    }
    const bool failing = MaybeFail(in);
    const Path joined = stringForm ? base / relative : base / relative_.data();
    wintext_test_fail_allocation(0);
    if (joined.IsNull() && !(b == 0 && relative.IsNull())) {
      FUZZ_CHECK(failing);
      answers.numbers.push_back(-2);
      return;
    }
    FUZZ_CHECK(UnitsOf(joined.GetText(), joined.GetLength() + 1) == Terminated(want));
    if (shares) {
      FUZZ_CHECK(joined.GetData() == base.GetData() &&
                 Paths::PathInfoOf(joined) == Paths::PathInfoOf(base));
    } else {
      FUZZ_CHECK(Paths::PathInfoOf(joined) == nullptr);
      if (b == 0 && stringForm && r > 0 && !rooted)
        FUZZ_CHECK(joined.GetData() == relative.GetData());
    }
    CheckAccessors(joined, &answers);
    answers.texts.push_back(want);
  }

  void Step(Input& in, Path& path, Path& early, Answers& answers) {
    switch (in.Byte() % 8) {
      case 0:
        CheckAccessors(path, &answers);
        break;
      case 1: {  // one accessor with the next allocation failing, then all of them
        const unsigned which = in.Byte() % 8;
        const bool failing = MaybeFail(in);
        const uintptr_t got = Probe(path, which);
        wintext_test_fail_allocation(0);
        CheckAccessors(path, &answers);
        // A failure gives the failure value, and a later call tries again; else the answer
        // stays the same pointer.
        const uintptr_t again = Probe(path, which);
        FUZZ_CHECK(got == again || (got == 0 && failing));
        break;
      }
      case 2: {  // a copy after the analysis shares the path info and its pieces
        const Path copy = path;
        FUZZ_CHECK(Paths::PathInfoOf(copy) == Paths::PathInfoOf(path));
        if (Paths::PathInfoOf(path) != nullptr) {
          FUZZ_CHECK(copy.GetPathRest() == path.GetPathRest());
          FUZZ_CHECK(copy.GetPathFirstEle() == path.GetPathFirstEle() ||
                     path.GetPathFirstEle() == nullptr);
        }
        break;
      }
      case 3:
        Truncate(in, path, answers);
        break;
      case 4:
        Join(in, path, answers);
        break;
      case 5: {  // the head's own components, and assigning the head to its own path
        const Path* head = path.GetPathPath();
        if (head == nullptr) break;
        CheckAccessors(*head, &answers);
        if (in.Byte() & 1) {
          early = *head;
        } else {
          path = *head;
          CheckAccessors(path, &answers);
        }
        break;
      }
      case 6: {  // assignments from a string piece of the path info and from a text in the path
        const Str* first = path.GetPathFirstEle();
        if (in.Byte() & 1) {
          if (first == nullptr) break;
          const Str kept = *first;
          path = *first;
          FUZZ_CHECK(path.GetData() == kept.GetData() && Paths::PathInfoOf(path) == nullptr);
        } else {
          const size_t skip = path.GetLength() == 0 ? 0 : in.Byte() % (path.GetLength() + 1);
          const std::vector<unsigned> want =
              UnitsOf(path.GetText() + skip, path.GetLength() - skip);
          MaybeFail(in);
          path = path.GetText() + skip;
          wintext_test_fail_allocation(0);
          FUZZ_CHECK(Paths::PathInfoOf(path) == nullptr);
          FUZZ_CHECK(path.IsNull() || UnitsOf(path.GetText(), path.GetLength()) == want);
        }
        CheckAccessors(path, &answers);
        break;
      }
      default: {  // back to the original text, and a self-assignment
        path = text_.data();
        AssignTo(path, path);
        AssignTo(early, early);
        CheckAccessors(path, &answers);
        break;
      }
    }
  }

  std::vector<Char> text_;
  std::vector<Char> relative_;
  wintext_oracle::Characters characters_;
};

// The input's bytes as path characters: mostly separators, colons, prefix letters and a few
// letters, sometimes any byte at all.
std::vector<unsigned> PathText(Input& in, size_t maxLength) {
  static const char kAlphabet[] = "\\\\\\\\:?UNCab.c/ ";
  std::vector<unsigned> out;
  size_t n = in.Byte() % (maxLength + 1);
  while (n-- > 0 && !in.Empty()) {
    const uint8_t b = in.Byte();
    unsigned char c = b >= 0xF0 ? static_cast<unsigned char>(in.Byte())
                                : static_cast<unsigned char>(kAlphabet[b % (sizeof kAlphabet - 1)]);
    if (c == 0) c = 'z';
    out.push_back(c);
  }
  return out;
}

// Lengths at the edges of the cached pieces and of the path info's 16-bit offsets.
void Stretch(Input& in, std::vector<unsigned>& text) {
  static const size_t kRuns[] = {2046, 2047, 2048, 2049, 32766, 32767, 32768, 100000};
  const uint8_t pick = in.Byte();
  if ((pick & 0x1F) != 0) return;
  const size_t run = kRuns[(pick >> 5) % 8];
  const size_t at = text.empty() ? 0 : in.Byte() % (text.size() + 1);
  text.insert(text.begin() + static_cast<long>(at), run, static_cast<unsigned>('a'));
  // Aim at the exact total when the run stands for a whole length.
  if ((in.Byte() & 1) != 0 && text.size() > run) text.resize(run);
}

// The same text with its letters b and c standing for units that make characters of more than
// one unit: in a double-byte code page two lead bytes (so that "b\\" is a character whose second
// byte is 0x5C), in UTF-8 a lead byte of three and a continuation byte, in UTF-16 a high and a
// low surrogate.
std::vector<unsigned> Recode(std::vector<unsigned> text, unsigned b, unsigned c) {
  for (unsigned& u : text) u = u == 'b' ? b : u == 'c' ? c : u;
  return text;
}

template <class Char>
Answers RunIn(unsigned codePage, const std::vector<unsigned>& text,
              const std::vector<unsigned>& relative, const wintext_oracle::Characters& characters,
              const uint8_t* steps, size_t size) {
  wintext_test_set_code_page_shape(codePage);
  Input in(steps, size);
  const Answers answers = Harness<Char>(text, relative, characters).Run(in);
  wintext_test_set_code_page_shape(0);
  return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using wintext_oracle::Characters;
  using wintext_oracle::Division;
  static unsigned char lead932[256];
  for (unsigned b = 0x81; b <= 0xFC; ++b) lead932[b] = b <= 0x9F || b >= 0xE0;
  const Characters kDoubleByte = {Division::kLeadBytes, lead932};
  const Characters kUtf8 = {Division::kUtf8, nullptr};
  const Characters kUtf16 = {Division::kUtf16, nullptr};

  Input in(data, size);
  std::vector<unsigned> text = PathText(in, 48);
  Stretch(in, text);
  const std::vector<unsigned> relative = PathText(in, 12);
  size_t restSize = 0;
  const uint8_t* rest = in.Rest(&restSize);
  // The platform's own code page, single-byte on the stand-ins; the wide path of the same units.
  const Answers narrow = RunIn<char>(0, text, relative, wintext_oracle::kEachUnit, rest, restSize);
  const Answers wide = RunIn<unsigned short>(0, text, relative, kUtf16, rest, restSize);
  FUZZ_CHECK(narrow == wide);
  RunIn<char>(932, Recode(text, 0x95, 0xE0), Recode(relative, 0x95, 0xE0), kDoubleByte, rest,
              restSize);
  RunIn<char>(65001, Recode(text, 0xE8, 0xA1), Recode(relative, 0xE8, 0xA1), kUtf8, rest, restSize);
  RunIn<unsigned short>(0, Recode(text, 0xD83D, 0xDE00), Recode(relative, 0xD83D, 0xDE00), kUtf16,
                        rest, restSize);
  return 0;
}
