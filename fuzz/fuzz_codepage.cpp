// SPDX-License-Identifier: MIT
// The code-page functions against their definitions over the built case tables, and the plain
// comparisons and the ANSI conversions against their rules. Texts live in heap blocks of exactly
// their size, terminator included, and destinations are exactly as large as stated, so that ASan
// sees any read past a terminator or write past a capacity.
#include <string.h>
#include <wintext/charset.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "charset/case_tables.h"
#include "fuzz_input.h"

namespace {

using wintext::charset::AnsiUpperTable;
using wintext::charset::OemUpperTable;
using wintext_fuzz::Input;

template <class Unit>
std::unique_ptr<Unit[]> Exact(const std::vector<Unit>& terminated) {
  std::unique_ptr<Unit[]> block(new Unit[terminated.size()]);
  memcpy(block.get(), terminated.data(), terminated.size() * sizeof(Unit));
  return block;
}

// Unsigned order of two terminated texts, a proper prefix first: -1, 0 or 1.
template <class Unit>
int Order(const std::vector<Unit>& a, const std::vector<Unit>& b) {
  typedef typename std::make_unsigned<Unit>::type U;
  const auto less = [](Unit x, Unit y) { return static_cast<U>(x) < static_cast<U>(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less)) return -1;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less)) return 1;
  return 0;
}

// The case-insensitive comparison by its definition: the difference of the two texts' table
// entries, read as signed 8-bit numbers, at the first position where they differ, or 0 where the
// first text's entry is 0.
int FoldedDifference(const unsigned char (&table)[256], const std::vector<char>& a,
                     const std::vector<char>& b) {
  for (size_t i = 0;; ++i) {
    const int ea = static_cast<signed char>(table[static_cast<unsigned char>(a[i])]);
    const int eb = static_cast<signed char>(table[static_cast<unsigned char>(b[i])]);
    if (ea != eb) return ea - eb;
    if (ea == 0) return 0;
  }
}

void CodePage(Input& in, bool oem) {
  const unsigned char(&table)[256] = oem ? OemUpperTable : AnsiUpperTable;
  // The tables define the functions in single-byte code pages (not where the build made UTF-8
  // the stand-ins' code page: there they go a character at a time).
  const bool single =
      wintext::charset::AnsiShape().form == wintext::platform::CodePageForm::kSingleByte;
  auto upper = oem ? OemUpper : ANSIUpper;
  auto compare = oem ? OemCompare : ANSICompare;
  std::vector<char> a = in.Text<char>(64);
  std::vector<char> b = in.Text<char>(64);
  const uint8_t how = in.Byte();
  // Often the second text is the first one changed in case or in one byte.
  if (how & 1) {
    b = a;
    if (b.size() > 1) {
      const size_t at = in.Byte() % (b.size() - 1);
      const char c = static_cast<char>(in.Byte());
      if (c != 0) b[at] = c;
    }
  }
  const int flag = (how & 2) ? static_cast<int>(how) | 2 : 0;
  std::unique_ptr<char[]> pa = Exact(a), pb = Exact(b);

  // Uppercasing into another array and in place.
  std::unique_ptr<char[]> into(new char[a.size()]);
  upper(pa.get(), into.get());
  FUZZ_CHECK(memcmp(pa.get(), a.data(), a.size()) == 0);  // the source is unchanged
  std::unique_ptr<char[]> inPlace = Exact(a);
  upper(inPlace.get(), inPlace.get());
  for (size_t i = 0; i + 1 < a.size(); ++i) {
    FUZZ_CHECK(!single ||
               static_cast<unsigned char>(into[i]) == table[static_cast<unsigned char>(a[i])]);
    FUZZ_CHECK(inPlace[i] == into[i]);
  }
  FUZZ_CHECK(into[a.size() - 1] == 0 && inPlace[a.size() - 1] == 0);

  // Comparison, both orders and the same pointer twice.
  const int got = compare(pa.get(), pb.get(), flag);
  const int back = compare(pb.get(), pa.get(), flag);
  FUZZ_CHECK(compare(pa.get(), pa.get(), flag) == 0);
  if (flag == 0) {
    FUZZ_CHECK(got == Order(a, b));
  } else {
    FUZZ_CHECK(!single || got == FoldedDifference(table, a, b));
    FUZZ_CHECK(got >= -255 && got <= 255);
    // Uppercasing both texts first leaves the folded comparison as it was.
    std::unique_ptr<char[]> ub(new char[b.size()]);
    upper(pb.get(), ub.get());
    FUZZ_CHECK(!single ||
               compare(into.get(), ub.get(), flag) ==
                   FoldedDifference(table, std::vector<char>(into.get(), into.get() + a.size()),
                                    std::vector<char>(ub.get(), ub.get() + b.size())));
  }
  FUZZ_CHECK(back == -got);
}

void Plain(Input& in) {
  {
    std::vector<char> a = in.Text<char>(64), b = in.Text<char>(64);
    if (in.Byte() & 1) b = a;
    std::unique_ptr<char[]> pa = Exact(a), pb = Exact(b);
    FUZZ_CHECK(PhpStrCmpA(pa.get(), pb.get()) == Order(a, b));
  }
  std::vector<unsigned short> a = in.Text<unsigned short>(64), b = in.Text<unsigned short>(64);
  if (in.Byte() & 1) {
    b = a;
    if (b.size() > 1) b[in.Byte() % (b.size() - 1)] = static_cast<unsigned short>(in.U32() | 1);
  }
  std::unique_ptr<unsigned short[]> pa = Exact(a), pb = Exact(b);
  FUZZ_CHECK(PhpStrCmpW(pa.get(), pb.get()) == Order(a, b));
  FUZZ_CHECK(PhpStrCmpW(pb.get(), pa.get()) == -Order(a, b));
}

// The ANSI conversions: the rules for a capacity of 0, a null and an empty source, the
// terminator in the last slot, and the result against the room.
template <class From, class To>
void Ansi(Input& in, int (*convert)(const From*, To*, int)) {
  const uint8_t flags = in.Byte();
  std::vector<From> text = in.Text<From>(64);
  const unsigned pick = in.Byte();
  const int capacity =
      (pick & 1) ? static_cast<int>(pick >> 1) % 8
                 : static_cast<int>(text.size() * (sizeof(To) == 1 ? 2 : 1) + (pick >> 1) % 4);
  std::unique_ptr<From[]> source = Exact(text);
  const From* src = (flags & 7) == 0 ? nullptr : source.get();
  std::unique_ptr<To[]> destination(new To[capacity > 0 ? capacity : 1]);
  memset(destination.get(), 0x5A, sizeof(To) * static_cast<size_t>(capacity > 0 ? capacity : 1));
  const int result = convert(src, destination.get(), capacity);
  if (capacity == 0) {
    FUZZ_CHECK(result == 1);
    FUZZ_CHECK(destination[0] == static_cast<To>(0x5A5A5A5A));
    return;
  }
  FUZZ_CHECK(result == 0 || result == 1);
  if (src == nullptr || text.size() == 1) {
    FUZZ_CHECK(result == 1 && destination[0] == 0);
    return;
  }
  FUZZ_CHECK(destination[capacity - 1] == 0);
  // One unit for each byte, at most one byte for each unit: fewer slots than that cannot hold
  // the text and its terminator, and twice that always can (three times in UTF-8).
  const size_t size = static_cast<size_t>(capacity);
  const size_t most =
      wintext::charset::AnsiShape().form == wintext::platform::CodePageForm::kUtf8 ? 3 : 2;
  if (sizeof(From) == 1 && size < text.size()) FUZZ_CHECK(result == 0);
  if (sizeof(From) == 1 ? size >= text.size() : size >= most * text.size()) FUZZ_CHECK(result == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Byte() % 5) {
    case 0:
      CodePage(in, true);
      break;
    case 1:
      CodePage(in, false);
      break;
    case 2:
      Plain(in);
      break;
    case 3:
      Ansi<char, unsigned short>(in, ConvertMbToUtf16);
      break;
    default:
      Ansi<unsigned short, char>(in, ConvertUtf16ToMb);
      break;
  }
  return 0;
}
