# SPDX-License-Identifier: MIT
# The native test suite: the README's test command.
set -euo pipefail
cmake --preset dev && cmake --build --preset dev && ctest --preset dev
