# SPDX-License-Identifier: MIT
# The native test suite: the README's test command, with GCC and with clang (side by side where
# the cores allow; ctest runs CTEST_PARALLEL_LEVEL tests at once, set by .ci/run).
set -euo pipefail
source "$(dirname "$0")/../common.sh"
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq clang >/dev/null
fi
native() {
  if [ "$1" = dev ]; then
    cmake --preset dev && cmake --build --preset dev && CMAKE_BUILD_PARALLEL_LEVEL=1 ctest --preset dev
  else
    cmake --preset "$1" && cmake --build --preset "$1" && CMAKE_BUILD_PARALLEL_LEVEL=1 ctest --preset "$1"
  fi
}
side_by_side native dev dev-clang dev-utf8
