# SPDX-License-Identifier: MIT
# Checker builds: the unit tests under ASan+UBSan, under ThreadSanitizer and under Valgrind
# memcheck (side by side where the cores allow). Any finding fails the step. The fuzz targets
# are 42-fuzz.sh.
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq clang libclang-rt-14-dev valgrind libicu-dev pkg-config >/dev/null
fi
source "$(dirname "$0")/../common.sh"
checked() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" && CMAKE_BUILD_PARALLEL_LEVEL=1 ctest --preset "$1" -j "$(ci_jobs)"
}
side_by_side checked asan tsan valgrind
