# SPDX-License-Identifier: MIT
# The Windows DLL, three ways: 64-bit with MinGW-w64 GCC, 32-bit with MinGW-w64 GCC, 64-bit with
# clang and lld. Each is cross-built with its whole test suite and run under Wine with the
# README's Windows command; the suite includes the package checks (tests/package): the consumer
# project against the installed DLL, and with GCC the .zip and an import library made from its
# wintext.def.
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  # wine32:i386 runs the 32-bit programs (.ci/run has added the i386 architecture).
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq mingw-w64 wine wine64 wine32:i386 clang lld >/dev/null
fi
for preset in mingw mingw-i686 mingw-clang; do
  echo "--- ${preset}"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}"
  ctest --preset "${preset}" -j "$(nproc)"
done
