#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Records the ABI of libwintext.so as built from a commit, for the ABI check of .ci/steps/65-abi.sh.
#
#   tools/abi_baseline.sh COMMIT [OUTPUT]
#
# One record a release: `tools/abi_baseline.sh v1.1.0` (or the release's commit) writes
# abi/libwintext.so.1.1.0.abi, named by the library file that the commit builds (the 1.0 record is
# that of ff688a0). The library is built from that commit's tree alone (git archive) with debug
# information (RelWithDebInfo), and libabigail's abidw (Debian abigail-tools) writes the ABI of
# what the public headers declare, without paths or source locations so that the record does
# not depend on where it was made.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { sed -n '3,12s/^# \{0,1\}//p' "$0"; exit 2; }
commit=$1
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT

mkdir "${work}/src"
git archive "${commit}" | tar -x -C "${work}/src"
# The compile folders are named the same in the debug information wherever the build ran.
cmake -S "${work}/src" -B "${work}/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fdebug-prefix-map=${work}=/wintext" \
  -DWINTEXT_BUILD_TESTS=OFF -DWINTEXT_BUILD_EXAMPLES=OFF -DWINTEXT_INSTALL=OFF >/dev/null
cmake --build "${work}/build" --target wintext >/dev/null
library=$(find "${work}/build/src" -name 'libwintext.so.*.*.*' -type f)
output=${2:-abi/$(basename "${library}").abi}
abidw --headers-dir "${work}/src/include/wintext" --headers-dir "${work}/build/include/wintext" \
  --drop-private-types --no-corpus-path --no-comp-dir-path --no-show-locs \
  --out-file "${output}" "${library}"
echo "ABI of $(basename "${library}") at $(git rev-parse --short "${commit}") -> ${output}"
