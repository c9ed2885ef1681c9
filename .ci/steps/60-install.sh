# SPDX-License-Identifier: MIT
# Install and packages: the package preset's checks (tests/package), run by ctest. The consumer
# project (tests/consumer) against the shared and the static library, each installed and found
# through its CMake package and through pkg-config; wintext as a guest (add_subdirectory, static
# too, and FetchContent), which must leave the parent's settings alone and install nothing; the
# Debian packages (file lists, control fields, lintian, the symbols file), unpacked. (The Windows
# .zips are checked by the Windows builds' suites, .ci/steps/30-windows.sh; the ABI tests of the
# preset by .ci/steps/65-abi.sh.)
set -euo pipefail
source "$(dirname "$0")/../common.sh"
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq pkg-config dpkg-dev file lintian >/dev/null
fi
cmake --preset package >/dev/null
cmake --build --preset package
CMAKE_BUILD_PARALLEL_LEVEL=1 ctest --preset package -j "$(ci_jobs)" -LE abi
