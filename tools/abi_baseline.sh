#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Records the ABI of libwintext.so as built from a commit, for the ABI check of .ci/steps/65-abi.sh.
#
#   tools/abi_baseline.sh [COMMIT [OUTPUT]]
#
# COMMIT defaults to ff688a0, the 1.0 sources; OUTPUT to abi/libwintext.so.<major>.abi. The
# library is built from that commit's tree alone (git archive) with debug information
# (RelWithDebInfo), and libabigail's abidw (Debian abigail-tools) writes the ABI of what the
# public headers declare, without paths or source locations so that the record does not depend
# on where it was made.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-ff688a0}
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
major=$(basename "${library}" | sed 's/^libwintext\.so\.\([0-9]*\)\..*/\1/')
output=${2:-abi/libwintext.so.${major}.abi}
abidw --headers-dir "${work}/src/include/wintext" --headers-dir "${work}/build/include/wintext" \
  --drop-private-types --no-corpus-path --no-comp-dir-path --no-show-locs \
  --out-file "${output}" "${library}"
echo "ABI of libwintext.so.${major} at $(git rev-parse --short "${commit}") -> ${output}"
