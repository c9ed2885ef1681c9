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
for preset in linux-aarch64 linux-s390x; do
  echo "--- ${preset}"
  start=${SECONDS}
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}"
  ctest --preset "${preset}" -j "$(nproc)"
  echo "--- ${preset}: $((SECONDS - start)) s"
done
