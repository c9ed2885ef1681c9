// SPDX-License-Identifier: MIT
// The plain reference conversions as a peer, compiled at -O2 (see CMakeLists.txt) and kept out
// of line so that the benchmark measures them as they stand.
#include "oracle/utf_reference.h"
#include "peers.h"

namespace wintext_bench {

int OracleUtf8ToUtf16(const char* source, int length, unsigned short* destination,
                      unsigned capacity) {
  return wintext_oracle::ReferenceUtf8ToUtf16(source, length, destination, capacity);
}

int OracleUtf16ToUtf8(const unsigned short* source, int count, char* destination,
                      unsigned capacity) {
  return wintext_oracle::ReferenceUtf16ToUtf8(source, count, destination, capacity, 0);
}

}  // namespace wintext_bench
