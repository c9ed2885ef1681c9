# SPDX-License-Identifier: MIT
# Checker builds: the unit tests under ASan+UBSan, under ThreadSanitizer and under Valgrind
# memcheck, then every fuzz target for a bounded time. Any finding fails the step.
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq clang libclang-rt-14-dev valgrind libicu-dev pkg-config >/dev/null
fi
jobs=$(nproc)
fuzz_seconds=${WINTEXT_FUZZ_SECONDS:-45}

for preset in asan tsan valgrind; do
  echo "--- ${preset}"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}"
  ctest --preset "${preset}" -j "${jobs}"
done

echo "--- fuzz (${fuzz_seconds} s per target)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
pids=()
targets=()
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "${target}" ] || continue
  name=$(basename "${target}")
  mkdir -p "${work}/${name}/corpus" "${work}/${name}/artifacts"
  # The committed seeds stay as they are: the run grows a copy.
  cp -r "fuzz/corpus/${name}/." "${work}/${name}/corpus/"
  seconds=${fuzz_seconds}
  # Paths at the length edges (2048, 32767 characters and more) run slowest: give them longer.
  [ "${name}" = fuzz_paths ] && seconds=$((fuzz_seconds * 2))
  "${target}" -max_total_time="${seconds}" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="${work}/${name}/artifacts/" "${work}/${name}/corpus" \
    >"${work}/${name}/log" 2>&1 &
  pids+=($!)
  targets+=("${name}")
done
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz target was built"; exit 1; }
failed=0
for i in "${!pids[@]}"; do
  name=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "${work}/${name}/log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "${work}/${name}/log")
    seeds=$(find "fuzz/corpus/${name}" -type f | wc -l)
    grown=$(find "${work}/${name}/corpus" -type f | wc -l)
    echo "${name}: ${runs} executions (${rate}/s), corpus ${seeds} seeds -> ${grown} inputs, no finding"
  else
    failed=1
    echo "${name}: FINDING"
    tail -n 60 "${work}/${name}/log"
    for crash in "${work}/${name}/artifacts/"*; do
      [ -f "${crash}" ] && { echo "input ${crash}:"; od -An -tx1 "${crash}" | head -n 20; }
    done
  fi
done
exit "${failed}"
