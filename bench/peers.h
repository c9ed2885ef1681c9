// SPDX-License-Identifier: MIT
// Out-of-line peers and the registration functions of the benchmark files.
#ifndef WINTEXT_BENCH_PEERS_H
#define WINTEXT_BENCH_PEERS_H

#include <iconv.h>
#include <stddef.h>

namespace wintext_bench {

// One iconv converter; Run converts bytes of source into room bytes of destination and returns
// the bytes written. ok() is false when the C library has no such converter.
struct Iconv {
  explicit Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
  size_t Run(const void* source, size_t bytes, void* destination, size_t room) const {
    char* in = const_cast<char*>(static_cast<const char*>(source));
    char* out = static_cast<char*>(destination);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &in, &bytes, &out, &room);
    return static_cast<size_t>(out - static_cast<char*>(destination));
  }
  iconv_t cd;
};

int OracleUtf8ToUtf16(const char* source, int length, unsigned short* destination,
                      unsigned capacity);
int OracleUtf16ToUtf8(const unsigned short* source, int count, char* destination,
                      unsigned capacity);

void RegisterUtfBenchmarks();
void RegisterValueBenchmarks();

}  // namespace wintext_bench

#endif  // WINTEXT_BENCH_PEERS_H
