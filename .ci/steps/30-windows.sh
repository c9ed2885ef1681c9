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
source "$(dirname "$0")/../common.sh"
windows() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" && CMAKE_BUILD_PARALLEL_LEVEL=1 ctest --preset "$1" -j "$(ci_jobs)"
}
side_by_side windows mingw mingw-i686 mingw-clang

# The x86-64 suite again under the other code pages, Wine's locale picking them (the host needs
# no generated locales for it): 1251 with OEM 866, the double-byte 932, 936, 949 and 950, and
# UTF-8 (a locale without an ANSI code page). The build is the mingw one above; codepage_test_utf8
# covers the manifest route in every run. Side by side where the cores allow, each run in a Wine
# prefix of its own (WINTEXT_WINE_STATE, cmake/wine.sh). What no code page can change runs in the
# first run alone: the checks on the build machine (headers compiled, the exports, the version
# resource, the .zip and the install), the package checks (label package: they also build into
# fixed folders of the build tree, which runs side by side would share) and the allocator's own
# tests.
locale_free='^(headers_.*|dll_headers.*|exports|exports_def|dll_version|windows_zip|install|memory_test.*)$'
state=$(mktemp -d)
trap 'rm -rf "${state}"' EXIT
in_locale() {
  WINTEXT_WINE_LOCALE="$1" WINTEXT_WINE_STATE="${state}/$1" CMAKE_BUILD_PARALLEL_LEVEL=1 ctest \
    --preset mingw -j "$(ci_jobs)" -E "${locale_free}" -LE package
}
side_by_side in_locale ru_RU.UTF-8 ja_JP.UTF-8 zh_CN.UTF-8 ko_KR.UTF-8 zh_TW.UTF-8 hi_IN.UTF-8

# The code-page functions beside the system's services, once as a smoke in one double-byte
# locale (bench/windows; the figures are rough in so short a run).
echo "--- code-page bench in ja_JP.UTF-8"
WINTEXT_WINE_LOCALE=ja_JP.UTF-8 sh cmake/wine.sh run /dev/null build/mingw/bin/system_codepage_bench.exe --smoke
