# SPDX-License-Identifier: MIT
# Install and packages. The consumer project (tests/consumer) is built and run against: the
# shared and the static library, each installed into a temporary prefix and found through its
# CMake package and through pkg-config; wintext as a guest of the consumer (add_subdirectory,
# static too, and FetchContent), which must leave the parent's settings alone; the Debian
# packages libwintext1 and libwintext-dev (file lists, control fields, lintian, the symbols
# file), unpacked; and the Windows .zips of the 64-bit and the 32-bit DLL (-win64 and -win32:
# file list, wintext.def used to make an import library of its own), cross-built against and run
# under Wine.
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq pkg-config dpkg-dev file lintian mingw-w64 wine wine64 wine32:i386 unzip >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
started=${SECONDS}
timings=()
lap() { timings+=("$1: $((SECONDS - started)) s"); started=${SECONDS}; }

# consumer <name> <prefix or ""> <cmake args...>: configure, build and run tests/consumer, and
# check that the program needs libwintext.so.1 exactly when it uses the shared library.
consumer() {
  local name=$1 prefix=$2 pc_path=""
  shift 2
  echo "--- consumer: ${name}"
  if [ -n "${prefix}" ]; then
    pc_path=$(find "${prefix}" -path '*/pkgconfig/wintext.pc' -printf '%h:')
  fi
  PKG_CONFIG_PATH="${pc_path}" cmake -S tests/consumer -B "${work}/${name}" -G Ninja \
    -DCMAKE_PREFIX_PATH="${prefix}" "$@" >"${work}/${name}.log" || { cat "${work}/${name}.log"; exit 1; }
  grep -E 'settings unchanged' "${work}/${name}.log" || true
  cmake --build "${work}/${name}" >/dev/null
  "${work}/${name}/consumer"
  local needs=0
  objdump -p "${work}/${name}/consumer" >"${work}/${name}.headers"
  grep -q 'NEEDED *libwintext\.so\.1$' "${work}/${name}.headers" && needs=1
  case " $* " in
    *" -DWINTEXT_CONSUMER_STATIC=ON "*) [ "${needs}" = 0 ] || { echo "static consumer needs libwintext.so.1"; exit 1; } ;;
    *) [ "${needs}" = 1 ] || { echo "consumer does not need libwintext.so.1"; exit 1; } ;;
  esac
}

# list_files <package> <file>: the package's files (not folders) into <file>, sorted.
list_files() {
  case "$1" in
    *.deb) dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./||; /\/$/d' ;;
    *.zip) unzip -Z1 "$1" | sed "s|^$(basename "$1" .zip)/||; /\/$/d" ;;
  esac | sort >"$2"
}
# check_files <package> <files> <expected>: every expected line is in <files>.
check_files() {
  local missing
  missing=$(sort "$3" | comm -23 - "$2")
  [ -z "${missing}" ] || { echo "missing from $1:"; echo "${missing}"; exit 1; }
  echo "$1: $(wc -l <"$2") files, all expected ones present"
}
# refuse <package> <files> <pattern>: no file of the package matches the pattern.
refuse() {
  if grep -E "$3" "$2"; then echo "unexpected files in $1"; exit 1; fi
}

echo "--- shared library, installed"
cmake --preset default >/dev/null
cmake --build --preset default
cmake --install build/default --prefix "${work}/prefix" >/dev/null
consumer cmake-package "${work}/prefix"
consumer pkg-config "${work}/prefix" -DWINTEXT_CONSUMER_PKGCONFIG=ON
lap "shared, installed"

echo "--- static library, installed"
cmake -S . -B build/static -G Ninja -DCMAKE_BUILD_TYPE=Release -DWINTEXT_BUILD_SHARED=OFF \
  -DWINTEXT_BUILD_TESTS=OFF -DWINTEXT_BUILD_EXAMPLES=OFF >/dev/null
cmake --build build/static
cmake --install build/static --prefix "${work}/static" >/dev/null
(cd "${work}/static" && find . -type f -o -type l | sed 's|^\./||' | sort) >"${work}/files"
printf '%s\n' lib/libwintext.a lib/pkgconfig/wintext.pc lib/cmake/wintext/wintextTargets.cmake \
  include/wintext/export.h >"${work}/expected"
check_files "static install" "${work}/files" "${work}/expected"
refuse "static install" "${work}/files" '\.so'
grep -q '^Cflags:.*-DWINTEXT_STATIC' "${work}/static/lib/pkgconfig/wintext.pc" || { echo "static wintext.pc lacks WINTEXT_STATIC"; exit 1; }
consumer static-cmake-package "${work}/static" -DWINTEXT_CONSUMER_STATIC=ON
consumer static-pkg-config "${work}/static" -DWINTEXT_CONSUMER_PKGCONFIG=ON -DWINTEXT_CONSUMER_STATIC=ON
lap "static, installed"

echo "--- wintext as a guest"
# No build type given: the parent's (empty) one must stay so.
consumer guest "" -DWINTEXT_CONSUMER_SOURCE="${PWD}"
consumer guest-static "" -DWINTEXT_CONSUMER_SOURCE="${PWD}" -DWINTEXT_CONSUMER_STATIC=ON
consumer guest-fetchcontent "" -DWINTEXT_CONSUMER_SOURCE="${PWD}" -DWINTEXT_CONSUMER_FETCHCONTENT=ON \
  -DCMAKE_BUILD_TYPE=Debug
# A guest installs nothing.
cmake --install "${work}/guest" --prefix "${work}/guest-prefix" >/dev/null
[ -z "$(find "${work}/guest-prefix" -type f 2>/dev/null)" ] || { echo "the guest installed files"; find "${work}/guest-prefix" -type f; exit 1; }
lap "guest"

echo "--- Debian packages"
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
cmake --preset package >/dev/null
cmake --build --preset package
rm -f build/package/*.deb
(cd build/package && cpack -G DEB >/dev/null)
runtime=$(ls build/package/libwintext1_*.deb)
dev=$(ls build/package/libwintext-dev_*.deb)
for deb in "${runtime}" "${dev}"; do
  echo "${deb}:"
  dpkg-deb -f "${deb}" Package Version Section Multi-Arch Depends | sed 's/^/  /'
done
[ "$(dpkg-deb -f "${dev}" Depends)" = "libwintext1 (= $(dpkg-deb -f "${runtime}" Version))" ] || { echo "libwintext-dev does not depend on exactly its libwintext1"; exit 1; }
list_files "${runtime}" "${work}/files"
cat >"${work}/expected" <<LIST
usr/lib/${triplet}/libwintext.so.1
usr/share/doc/libwintext1/copyright
usr/share/doc/libwintext1/changelog.gz
LIST
check_files "${runtime}" "${work}/files" "${work}/expected"
grep -qE "^usr/lib/${triplet}/libwintext\.so\.1\.[0-9]+\.[0-9]+$" "${work}/files" || { echo "no versioned library"; exit 1; }
refuse "${runtime}" "${work}/files" 'include/|\.so$|cmake|pkgconfig|testhooks'
list_files "${dev}" "${work}/files"
cat >"${work}/expected" <<LIST
usr/include/wintext/export.h
usr/include/wintext/string.h
usr/include/wintext/caption.h
usr/include/wintext/charset.h
usr/include/wintext/path.h
usr/include/wintext/version.h
usr/include/wintext/wintext.h
usr/lib/${triplet}/libwintext.so
usr/lib/${triplet}/cmake/wintext/wintextConfig.cmake
usr/lib/${triplet}/cmake/wintext/wintextConfigVersion.cmake
usr/lib/${triplet}/cmake/wintext/wintextTargets.cmake
usr/lib/${triplet}/pkgconfig/wintext.pc
usr/share/doc/libwintext-dev/copyright
usr/share/doc/libwintext-dev/changelog.gz
LIST
check_files "${dev}" "${work}/files" "${work}/expected"
refuse "${dev}" "${work}/files" '\.so\.|testhooks|bin/|demo|consumer'
# Debian's checker, every tag shown: no error; the warnings that remain are explained in the
# README's package section.
status=0
lintian --fail-on error --pedantic --info --tag-display-limit 0 "${runtime}" "${dev}" \
  >"${work}/lintian" 2>&1 || status=$?
grep -v '^running with root\|^N:' "${work}/lintian" || true
[ "${status}" = 0 ] || { echo "lintian reports errors"; exit 1; }
# The symbols control file matches the packaged library exactly.
version=$(dpkg-deb -f "${runtime}" Version)
dpkg-deb -R "${runtime}" "${work}/runtime"
(cd "${work}" && dpkg-gensymbols -plibwintext1 -v"${version}" -Pruntime -Iruntime/DEBIAN/symbols \
  -c4 -O/dev/null) || { echo "symbols file does not match the library"; exit 1; }
# Unpacked side by side, the packages' tree is relocatable: the consumer finds it both ways.
dpkg-deb -x "${runtime}" "${work}/deb"
dpkg-deb -x "${dev}" "${work}/deb"
consumer deb-cmake-package "${work}/deb/usr"
consumer deb-pkg-config "${work}/deb/usr" -DWINTEXT_CONSUMER_PKGCONFIG=ON
lap "Debian packages"

# windows_zip <preset> <target triple> <architecture>: that build's .zip, its name and file list,
# and the consumer cross-built against it with the preset's own toolchain and run under Wine.
windows_zip() {
  local preset=$1 triple=$2 arch=$3
  echo "--- Windows .zip: ${preset}"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" --target wintext
  rm -f "build/${preset}"/wintext-*.zip
  (cd "build/${preset}" && cpack -G ZIP >/dev/null)
  local zip top root out=${work}/windows-${preset}
  zip=$(ls "build/${preset}"/wintext-*-"${arch}".zip)
  top=$(basename "${zip}" .zip)
  list_files "${zip}" "${work}/files"
  cat >"${work}/expected" <<'LIST'
LICENSE
bin/wintext.dll
lib/libwintext.dll.a
lib/wintext.def
include/wintext/export.h
include/wintext/string.h
include/wintext/caption.h
include/wintext/path.h
include/wintext/charset.h
include/wintext/version.h
include/wintext/wintext.h
lib/cmake/wintext/wintextConfig.cmake
lib/cmake/wintext/wintextConfigVersion.cmake
lib/cmake/wintext/wintextTargets.cmake
lib/pkgconfig/wintext.pc
LIST
  check_files "${zip}" "${work}/files" "${work}/expected"
  refuse "${zip}" "${work}/files" 'testhooks|\.exe$|copyright|changelog\.gz'
  unzip -q "${zip}" -d "${work}/zip-${preset}"
  root="${work}/zip-${preset}/${top}"

  echo "--- consumer: Windows, cross-built against ${top}.zip, run under Wine"
  # The toolchain keeps package searches inside the MinGW root: name the package's folder directly.
  cmake -S tests/consumer -B "${out}" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "build/${preset}/CMakeCache.txt")" \
    -Dwintext_DIR="${root}/lib/cmake/wintext" >/dev/null
  cmake --build "${out}" >/dev/null
  cp "${root}/lib/wintext.def" "${out}/"
  # The plain functions through an import library made from wintext.def alone, as another
  # toolchain makes its own (lib /def:wintext.def with Microsoft's tools).
  "${triple}-dlltool" -d "${root}/lib/wintext.def" -l "${out}/fromdef.lib"
  printf 'int ConsumerFromC(void);\nint main(void) { return ConsumerFromC(); }\n' >"${out}/fromdef.c"
  "${triple}-gcc-win32" -std=c99 -I"${root}/include" -o "${out}/fromdef.exe" \
    "${out}/fromdef.c" tests/consumer/consumer_c.c "${out}/fromdef.lib"
  cmake/wine.sh run "${work}/wine-prefix" "${out}/consumer.exe"
  cmake/wine.sh run "${work}/wine-prefix" "${out}/fromdef.exe"
  echo "plain functions through wintext.def: OK"
}
# One Wine prefix for both (a 64-bit prefix runs 32-bit programs), removed on any exit.
trap 'cmake/wine.sh cleanup "${work}/wine-prefix"; rm -rf "${work}"' EXIT
cmake/wine.sh setup "${work}/wine-prefix"
windows_zip mingw x86_64-w64-mingw32 win64
windows_zip mingw-i686 i686-w64-mingw32 win32
lap "Windows .zips"
printf '%s\n' "${timings[@]}"
