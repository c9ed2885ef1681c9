# SPDX-License-Identifier: MIT
# The Windows DLL, three ways: 64-bit with MinGW-w64 GCC, 32-bit with MinGW-w64 GCC, 64-bit with
# clang and lld. Each is cross-built with its whole test suite, run under Wine with the README's
# Windows command; then its installed DLL is used by the consumer project, also under Wine.
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  # wine32:i386 runs the 32-bit programs (.ci/run has added the i386 architecture).
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq mingw-w64 wine wine64 wine32:i386 clang lld >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT

declare -A toolchain=(
  [mingw]=mingw-w64-x86_64.cmake
  [mingw-i686]=mingw-w64-i686.cmake
  [mingw-clang]=mingw-w64-x86_64-clang.cmake
)
for preset in mingw mingw-i686 mingw-clang; do
  echo "--- ${preset}"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}"
  ctest --preset "${preset}" -j "$(nproc)"

  echo "--- ${preset}: consumer against the installed package"
  cmake --install "build/${preset}" --prefix "${work}/${preset}/prefix" >/dev/null
  cmake -S tests/consumer -B "${work}/${preset}/consumer" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="${PWD}/cmake/toolchains/${toolchain[${preset}]}" \
    -DCMAKE_FIND_ROOT_PATH="${work}/${preset}/prefix" \
    -DCMAKE_PREFIX_PATH="${work}/${preset}/prefix" >/dev/null
  cmake --build "${work}/${preset}/consumer" >/dev/null
  cmake/wine.sh run /dev/null "${work}/${preset}/consumer/consumer.exe"  # a prefix of its own
done
