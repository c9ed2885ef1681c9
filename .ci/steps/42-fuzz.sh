# SPDX-License-Identifier: MIT
# Every fuzz target for a bounded time (WINTEXT_FUZZ_SECONDS, 45 s each; fuzz_paths twice that),
# as many at once as there are cores and no more, so that each target gets a core for all its
# seconds however many targets there are. Any finding fails the step.
# CI: alone
set -euo pipefail
source "$(dirname "$0")/../common.sh"
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq clang libclang-rt-14-dev >/dev/null
fi
fuzz_seconds=${WINTEXT_FUZZ_SECONDS:-45}
slots=$(ci_jobs)

echo "--- fuzz (${fuzz_seconds} s per target, ${slots} at a time)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
targets=()
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "${target}" ] && targets+=("$(basename "${target}")")
done
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz target was built"; exit 1; }
# The slowest first: paths at the length edges (2048, 32767 characters and more) run longest, so
# they get twice the time.
seconds_of() { if [ "$1" = fuzz_paths ]; then echo $((fuzz_seconds * 2)); else echo "${fuzz_seconds}"; fi; }
mapfile -t targets < <(for name in "${targets[@]}"; do echo "$(seconds_of "${name}") ${name}"; done |
  sort -k1,1nr -k2 | cut -d' ' -f2)

failed=0
report() {
  local name=$1 status=$2
  if [ "${status}" -eq 0 ]; then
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
}

declare -A name_of=()
running=0
collect() {
  local ended="" status=0
  wait -n -p ended || status=$?
  report "${name_of[${ended}]}" "${status}"
  running=$((running - 1))
}
for name in "${targets[@]}"; do
  [ "${running}" -lt "${slots}" ] || collect
  mkdir -p "${work}/${name}/corpus" "${work}/${name}/artifacts"
  # The committed seeds stay as they are: the run grows a copy.
  cp -r "fuzz/corpus/${name}/." "${work}/${name}/corpus/"
  "build/fuzz/fuzz/${name}" -max_total_time="$(seconds_of "${name}")" -print_final_stats=1 \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="${work}/${name}/artifacts/" \
    "${work}/${name}/corpus" >"${work}/${name}/log" 2>&1 &
  name_of[$!]=${name}
  running=$((running + 1))
done
while [ "${running}" -gt 0 ]; do collect; done
exit "${failed}"
