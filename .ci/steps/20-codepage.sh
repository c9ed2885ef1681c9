# SPDX-License-Identifier: MIT
# Code pages: the README's demo (Release build) runs its code-page section. (The committed
# stand-in tables are checked against their generator by ctest, in the dev presets.)
set -euo pipefail
cmake --preset default >/dev/null
out=$(mktemp)
trap 'rm -f "${out}"' EXIT
cmake --build --preset demo | tee "${out}"
grep -q "== Code pages" "${out}"
