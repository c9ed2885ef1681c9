# The Windows DLL: cross-built with MinGW-w64 and its whole test suite run under Wine, with the
# README's Windows command.
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq -o DPkg::Lock::Timeout=300 mingw-w64 wine wine64 >/dev/null
fi
cmake --preset mingw && cmake --build --preset mingw && ctest --preset mingw -j "$(nproc)"
