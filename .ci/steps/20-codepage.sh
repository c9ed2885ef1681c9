# SPDX-License-Identifier: MIT
# Code pages: the committed stand-in tables match their generator on this machine's Python, and
# the README's demo (Release build) runs its code-page section.
set -euo pipefail
python3 tools/gen_codepage_tables.py --check src/platform/standin_tables.inc
cmake --preset default >/dev/null
cmake --build --preset demo | tee /tmp/wintext-demo.txt
grep -q "== Code pages" /tmp/wintext-demo.txt
