// Out-of-line peers and the registration functions of the benchmark files.
#ifndef WINTEXT_BENCH_PEERS_H
#define WINTEXT_BENCH_PEERS_H

namespace wintext_bench {

int OracleUtf8ToUtf16(const char* source, int length, unsigned short* destination,
                      unsigned capacity);
int OracleUtf16ToUtf8(const unsigned short* source, int count, char* destination,
                      unsigned capacity);

void RegisterUtfBenchmarks();
void RegisterValueBenchmarks();

}  // namespace wintext_bench

#endif  // WINTEXT_BENCH_PEERS_H
