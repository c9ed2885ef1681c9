# SPDX-License-Identifier: MIT
# The ABI of libwintext.so against the recorded ABI of every release of its major version (abi/,
# written by tools/abi_baseline.sh): libabigail's abidw over the dev build's library
# (RelWithDebInfo: with the debug information that it reads), public types only, and abidiff
# against each record. A removed or changed function or variable (a public struct's layout, a
# parameter's type) fails the step; additions are listed and pass.
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq abigail-tools >/dev/null
fi
cmake --preset dev >/dev/null
cmake --build --preset dev --target wintext >/dev/null
library=$(readlink -f build/dev/src/libwintext.so)
major=$(basename "${library}" | sed 's/^libwintext\.so\.\([0-9]*\)\..*/\1/')
baselines=(abi/libwintext.so."${major}".*.abi)
[ -f "${baselines[0]}" ] || { echo "no recorded ABI for libwintext.so.${major} in abi/"; exit 1; }
# abidw reads the types from the debug information: a build without it would compare symbols only.
[[ "$(readelf -S "${library}")" == *.debug_info* ]] || { echo "${library} has no debug information"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
# The build's ABI, recorded as the baseline was (tools/abi_baseline.sh), then the two compared.
abidw --headers-dir "${PWD}/include/wintext" --headers-dir "${PWD}/build/dev/include/wintext" \
  --drop-private-types --no-corpus-path --no-comp-dir-path --no-show-locs \
  --out-file "${work}/build.abi" "${library}"
for baseline in "${baselines[@]}"; do
  echo "--- against ${baseline}"
  status=0
  abidiff "${baseline}" "${work}/build.abi" >"${work}/abidiff.txt" || status=$?
  cat "${work}/abidiff.txt"
  # abidiff's status: bit 1 an error, bit 2 a usage error, bit 4 a change, bit 8 an incompatible one.
  if (( status & 3 )); then
    echo "abidiff failed (status ${status})"
    exit 1
  fi
  # Summary lines: "Functions changes summary: R Removed, C Changed (F filtered out), A Added ...".
  broken=$(grep -E 'summary:' "${work}/abidiff.txt" |
    grep -E '(^|[^0-9])[1-9][0-9]* (Removed|Changed)' || true)
  if (( status & 8 )) || [ -n "${broken}" ]; then
    echo "ABI of libwintext.so.${major} broken against ${baseline}"
    exit 1
  fi
  if (( status & 4 )); then
    echo "ABI of libwintext.so.${major}: additions only, compatible with ${baseline}"
  else
    echo "ABI of libwintext.so.${major}: the same as ${baseline}"
  fi
done
