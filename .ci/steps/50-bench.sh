# SPDX-License-Identifier: MIT
# The benchmarks: build the bench preset and check that every benchmark runs (a short smoke run,
# not a measurement; tools/run_benchmarks.py makes the measured run).
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq libbenchmark-dev libicu-dev libutfcpp-dev pkg-config >/dev/null
fi
cmake --preset bench
cmake --build --preset bench
./build/bench/bench/wintext_bench --benchmark_min_time=0.001 --benchmark_format=csv >/dev/null
echo "benchmarks ran"
