// SPDX-License-Identifier: MIT
// Reading a fuzzer's input as a stream of small decisions and texts.
#ifndef WINTEXT_FUZZ_FUZZ_INPUT_H
#define WINTEXT_FUZZ_FUZZ_INPUT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace wintext_fuzz {

// Stops the run with a message that libFuzzer records as a crash.
#define FUZZ_CHECK(condition)                                                       \
  do {                                                                              \
    if (!(condition)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      abort();                                                                      \
    }                                                                               \
  } while (0)

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return v;
  }
  // One unit of Char: one byte for char, two (little-endian) for 16-bit units.
  template <class Char>
  Char Unit() {
    if (sizeof(Char) == 1) return static_cast<Char>(Byte());
    const unsigned low = Byte();
    return static_cast<Char>(low | (static_cast<unsigned>(Byte()) << 8));
  }
  // Up to maxUnits units (the count is the next byte), exactly as they come: NULs included.
  template <class Char>
  std::vector<Char> Units(size_t maxUnits) {
    size_t n = Byte() % (maxUnits + 1);
    std::vector<Char> units;
    while (n-- > 0 && !Empty()) units.push_back(Unit<Char>());
    return units;
  }
  // A terminated text: the units up to the first NUL, which then ends it.
  template <class Char>
  std::vector<Char> Text(size_t maxUnits) {
    std::vector<Char> units = Units<Char>(maxUnits);
    for (size_t i = 0; i < units.size(); ++i) {
      if (units[i] == 0) {
        units.resize(i);
        break;
      }
    }
    units.push_back(0);
    return units;
  }
  const uint8_t* Rest(size_t* size) {
    *size = size_ - pos_;
    const uint8_t* rest = data_ + pos_;
    pos_ = size_;
    return rest;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace wintext_fuzz

#endif  // WINTEXT_FUZZ_FUZZ_INPUT_H
