// SPDX-License-Identifier: MIT
// Every unit and every short byte sequence through the UTF conversions, into destinations that
// end at a guard page, at the exact capacity the output needs and at one less.
#include <gtest/gtest.h>
#include <wintext/charset.h>

#include <vector>

#include "oracle/utf_reference.h"
#include "support/guarded.h"

namespace {

using wintext_test::Guarded;

// The last `capacity` elements of a guarded block, filled with a marker.
template <class T>
T* Tail(Guarded<T>& block, size_t capacity, T marker) {
  T* start = block.data() + block.size() - capacity;
  for (size_t i = 0; i < capacity; ++i) start[i] = marker;
  return start;
}

TEST(SurrogateTests, EveryUnit) {
  int wrong = 0;
  for (unsigned u = 0; u <= 0xFFFF; ++u) {
    const unsigned short unit = static_cast<unsigned short>(u);
    const int high = (u >= 0xD800 && u <= 0xDBFF) ? 1 : 0;
    const int low = (u >= 0xDC00 && u <= 0xDFFF) ? 1 : 0;
    if ((IsUtf16HighSurrogate(unit) != high || IsUtf16LowSurrogate(unit) != low) && ++wrong < 5)
      ADD_FAILURE() << std::hex << u;
  }
  EXPECT_EQ(wrong, 0);
}

// Each unit alone, as a terminated text and as a count of 1: a high surrogate is dropped, every
// other unit becomes one character of 1 to 3 bytes that fits only whole.
TEST(Utf16ToUtf8Edges, EveryUnitAloneAtTheEdgeOfItsRoom) {
  Guarded<char> block(8);
  Guarded<unsigned short> source(2);
  int wrong = 0;
  for (unsigned u = 1; u <= 0xFFFF && wrong < 5; ++u) {
    source[0] = static_cast<unsigned short>(u);
    source[1] = 0;
    const bool high = u >= 0xD800 && u <= 0xDBFF;
    const unsigned bytes = high ? 0 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    for (int count : {-1, 1}) {
      char* exact = Tail(block, bytes + 1, '\x5A');
      char want[8];
      const int wantResult =
          wintext_oracle::ReferenceUtf16ToUtf8(source.data(), count, want, bytes + 1, 0);
      const int result = ConvertUtf16ToUtf8(source.data(), count, exact, bytes + 1, 0);
      if ((result != 1 || wantResult != 1 || exact[bytes] != 0 ||
           std::vector<char>(exact, exact + bytes) != std::vector<char>(want, want + bytes)) &&
          ++wrong < 5)
        ADD_FAILURE() << std::hex << u << " count " << count << " into its exact room";
      if (bytes == 0) continue;
      char* tight = Tail(block, bytes, '\x5A');
      if ((ConvertUtf16ToUtf8(source.data(), count, tight, bytes, 0) != 0 || tight[0] != 0) &&
          ++wrong < 5)
        ADD_FAILURE() << std::hex << u << " count " << count << " one byte short";
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Every high surrogate with every low surrogate: four bytes, which need a room of 5.
TEST(Utf16ToUtf8Edges, EveryPairNeedsFourBytes) {
  Guarded<char> block(5);
  Guarded<unsigned short> source(2);
  int wrong = 0;
  for (unsigned h = 0xD800; h <= 0xDBFF && wrong < 5; ++h) {
    for (unsigned l = 0xDC00; l <= 0xDFFF; ++l) {
      source[0] = static_cast<unsigned short>(h);
      source[1] = static_cast<unsigned short>(l);
      const unsigned code = 0x10000 + ((h - 0xD800) << 10) + (l - 0xDC00);
      char* exact = Tail(block, 5, '\x5A');
      const int result = ConvertUtf16ToUtf8(source.data(), 2, exact, 5, 0);
      const unsigned char* b = reinterpret_cast<const unsigned char*>(exact);
      const unsigned decoded =
          ((b[0] & 0x07u) << 18) | ((b[1] & 0x3Fu) << 12) | ((b[2] & 0x3Fu) << 6) | (b[3] & 0x3Fu);
      const bool exactOk = result == 1 && (b[0] & 0xF8) == 0xF0 && decoded == code && b[4] == 0;
      char* tight = Tail(block, 4, '\x5A');
      const int tightResult = ConvertUtf16ToUtf8(source.data(), 2, tight, 4, 0);
      if ((!exactOk || tightResult != 0 || tight[0] != 0) && ++wrong < 5)
        ADD_FAILURE() << std::hex << h << " " << l;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Every sequence of one and two bytes at the room its output needs and at one unit less, against
// the plain rendering.
TEST(Utf8ToUtf16Edges, EveryShortSequence) {
  Guarded<unsigned short> block(4);
  Guarded<char> one(1), two(2);
  int wrong = 0;
  for (unsigned first = 1; first <= 0xFF && wrong < 5; ++first) {
    for (unsigned second = 0; second <= 0xFF; ++second) {
      const bool single = second == 0;
      Guarded<char>& source = single ? one : two;
      source[0] = static_cast<char>(first);
      if (!single) source[1] = static_cast<char>(second);
      const int length = single ? 1 : 2;
      unsigned short room[4] = {0, 0, 0, 0};
      wintext_oracle::ReferenceUtf8ToUtf16(source.data(), length, room, 4);
      unsigned units = 0;
      while (room[units] != 0 && units < 3) ++units;
      bool ok = true;
      for (unsigned capacity : {units + 1, units}) {
        if (capacity == 0) continue;
        unsigned short want[4] = {0, 0, 0, 0};
        const int wantResult =
            wintext_oracle::ReferenceUtf8ToUtf16(source.data(), length, want, capacity);
        unsigned short* got = Tail(block, capacity, static_cast<unsigned short>(0x5A5A));
        ok = ok && ConvertUtf8ToUtf16(source.data(), length, got, capacity) == wantResult;
        for (unsigned i = 0; i < capacity; ++i) ok = ok && got[i] == want[i];
      }
      if (!ok && ++wrong < 5) ADD_FAILURE() << std::hex << first << " " << second;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
