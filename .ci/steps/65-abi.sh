# SPDX-License-Identifier: MIT
# The ABI of libwintext.so against the recorded ABI of every release of its major version (abi/,
# written by tools/abi_baseline.sh): the package preset's abi_<release> tests (tests/package),
# libabigail's abidw over its library (RelWithDebInfo: with the debug information that it
# reads), public types only, and abidiff against each record. A removed or changed function or
# variable (a public struct's layout, a parameter's type) fails; additions are listed and pass.
# CI: after 60-install
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq abigail-tools >/dev/null
fi
cmake --preset package >/dev/null
cmake --build --preset package --target wintext >/dev/null
CMAKE_BUILD_PARALLEL_LEVEL=1 ctest --preset package -L abi --verbose
