# SPDX-License-Identifier: MIT
# Linux on other machines: 64-bit Arm (char unsigned) and IBM Z (big-endian, char unsigned), each
# cross-built with Debian's cross compilers and its whole test suite run under qemu-user, as the
# README says (presets linux-aarch64 and linux-s390x). Nothing is registered with the host: the
# emulator is named in each test's command. The tests over texts past 2^32 are skipped there
# (their scans take minutes under emulation; the native runs cover every kernel level).
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq g++-aarch64-linux-gnu g++-s390x-linux-gnu \
    qemu-user-static googletest python3 >/dev/null
fi
source "$(dirname "$0")/../common.sh"
cross() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" && CMAKE_BUILD_PARALLEL_LEVEL=1 ctest --preset "$1" -j "$(ci_jobs)"
}
side_by_side cross linux-aarch64 linux-s390x
