# SPDX-License-Identifier: MIT
# The native test suite: the README's test command, with GCC and then with clang.
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq clang >/dev/null
fi
for preset in dev dev-clang dev-utf8; do
  echo "--- ${preset}"
  cmake --preset "${preset}" && cmake --build --preset "${preset}" && ctest --preset "${preset}"
done
