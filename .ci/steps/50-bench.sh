# SPDX-License-Identifier: MIT
# The benchmarks: build the bench preset and check that every benchmark runs (a short smoke run,
# not a measurement; tools/run_benchmarks.py makes the measured run).
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq libbenchmark-dev libicu-dev libutfcpp-dev pkg-config >/dev/null
fi
cmake --preset bench
cmake --build --preset bench
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
./build/bench/bench/wintext_bench --benchmark_min_time=0.001 --benchmark_format=json >"${work}/run.json"
# The page's script reads the run (the figures mean nothing here; the chart is left out).
python3 tools/run_benchmarks.py --from-json "${work}/run.json" --output "${work}/performance.md" --no-chart >/dev/null
grep -q '^## Targets' "${work}/performance.md"
# The kernel switch of the level runs: the portable level, chosen by name, is the one that ran.
WINTEXT_BENCH_KERNELS=portable ./build/bench/bench/wintext_bench --benchmark_min_time=0.001 \
  --benchmark_filter='^utf8to16/ascii/wintext$' --benchmark_format=json >"${work}/portable.json"
grep -q '"wintext_kernels": "portable"' "${work}/portable.json"
echo "benchmarks ran"
