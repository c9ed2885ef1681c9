# SPDX-License-Identifier: MIT
# The Windows DLL: cross-built with MinGW-w64 and its whole test suite run under Wine, with the
# README's Windows command; then the installed DLL used by the consumer project, also under Wine.
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq mingw-w64 wine wine64 >/dev/null
fi
cmake --preset mingw && cmake --build --preset mingw && ctest --preset mingw -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
cmake --install build/mingw --prefix "${work}/prefix" >/dev/null
cmake -S tests/consumer -B "${work}/consumer" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="${PWD}/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DCMAKE_FIND_ROOT_PATH="${work}/prefix" -DCMAKE_PREFIX_PATH="${work}/prefix" >/dev/null
cmake --build "${work}/consumer"
cmake/wine.sh run /dev/null "${work}/consumer/consumer.exe"  # a prefix of its own
