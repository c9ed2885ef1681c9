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

# The x86-64 suite again under the other code pages, Wine's locale picking them (the host needs
# no generated locales for it): 1251 with OEM 866, the double-byte 932, 936, 949 and 950, and
# UTF-8 (a locale without an ANSI code page). The build is the mingw one above; codepage_test_utf8
# covers the manifest route in every run. About 30 s a locale.
for locale in ru_RU.UTF-8 ja_JP.UTF-8 zh_CN.UTF-8 ko_KR.UTF-8 zh_TW.UTF-8 hi_IN.UTF-8; do
  echo "--- mingw in ${locale}"
  WINTEXT_WINE_LOCALE="${locale}" ctest --preset mingw -j "$(nproc)"
done

# The code-page functions beside the system's services, once as a smoke in one double-byte
# locale (bench/windows; the figures are rough in so short a run).
echo "--- code-page bench in ja_JP.UTF-8"
WINTEXT_WINE_LOCALE=ja_JP.UTF-8 sh cmake/wine.sh run /dev/null build/mingw/bin/system_codepage_bench.exe --smoke
