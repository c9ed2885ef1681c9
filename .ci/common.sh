# SPDX-License-Identifier: MIT
# What the CI steps share (sourced by them; not a step itself).
#
# ci_jobs: how many jobs a build or a ctest run of this step may start: WINTEXT_CI_JOBS (which
# .ci/run and side_by_side set, so that steps and presets side by side share the cores instead of
# each taking them all), else the number of cores.
#
# side_by_side <function> <argument>...: calls <function> once for each argument: all at once when
# the step has 2 jobs or more, the step's jobs divided among the calls (at least 1 each), each
# call's output kept apart and printed whole, in the order given, once they have all ended; one
# after another with 1 job. Prints each call's time, and fails when any call failed, after all of
# them have ended.
# The builds that tests make of their own (the package and consumer checks, the headers compiled
# as C and C++) run one job each: ctest's -j already counts them (steps set
# CMAKE_BUILD_PARALLEL_LEVEL=1 for ctest).
ci_jobs() { echo "${WINTEXT_CI_JOBS:-$(nproc)}"; }

side_by_side() {
  local function=$1
  shift
  local failed=0 item start
  if [ "$(ci_jobs)" -lt 2 ] || [ "$#" -lt 2 ]; then
    for item in "$@"; do
      echo "--- ${item}"
      start=${SECONDS}
      if "${function}" "${item}"; then
        echo "--- ${item}: $((SECONDS - start)) s"
      else
        failed=1
        echo "--- ${item}: FAILED after $((SECONDS - start)) s"
      fi
    done
    return "${failed}"
  fi
  local logs i=0 share
  logs=$(mktemp -d)
  share=$(($(ci_jobs) / $#))
  [ "${share}" -ge 1 ] || share=1
  local pids=()
  for item in "$@"; do
    (
      export WINTEXT_CI_JOBS=${share} CMAKE_BUILD_PARALLEL_LEVEL=${share} CTEST_PARALLEL_LEVEL=${share}
      begun=${SECONDS}
      status=0
      "${function}" "${item}" >"${logs}/${i}.log" 2>&1 || status=$?
      echo "$((SECONDS - begun))" >"${logs}/${i}.time"
      exit "${status}"
    ) &
    pids+=($!)
    i=$((i + 1))
  done
  i=0
  for item in "$@"; do
    if wait "${pids[$i]}"; then
      cat "${logs}/${i}.log"
      echo "--- ${item}: $(cat "${logs}/${i}.time") s (side by side)"
    else
      failed=1
      cat "${logs}/${i}.log"
      echo "--- ${item}: FAILED after $(cat "${logs}/${i}.time" 2>/dev/null || echo '?') s"
    fi
    i=$((i + 1))
  done
  rm -rf "${logs}"
  return "${failed}"
}
