// SPDX-License-Identifier: MIT
// Runs a fuzz target's entry point once over each file named on the command line, without
// libFuzzer: the committed seeds (and any crash input, once fixed) become part of the ordinary
// test suite under every compiler and checker.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s input...\n", argv[0]);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    FILE* f = fopen(argv[i], "rb");
    if (f == nullptr) {
      fprintf(stderr, "cannot open %s\n", argv[i]);
      return 2;
    }
    std::vector<uint8_t> data;
    int c;
    while ((c = fgetc(f)) != EOF) data.push_back(static_cast<uint8_t>(c));
    fclose(f);
    LLVMFuzzerTestOneInput(data.data(), data.size());
  }
  printf("%d inputs replayed\n", argc - 1);
  return 0;
}
