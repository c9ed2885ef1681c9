# SPDX-License-Identifier: MIT
# Install and packages: the default build installed into a temporary prefix, the consumer project
# found through the CMake package and through pkg-config, built and run; then the .deb, its file
# list, and the consumer again against the package's own tree; then the Windows .zips from the
# mingw (win64) and mingw-i686 (win32) builds, their file lists, and the consumer cross-built
# against each and run under Wine.
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq pkg-config dpkg-dev mingw-w64 wine wine64 wine32:i386 unzip >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT

cmake --preset default >/dev/null
cmake --build --preset default
cmake --install build/default --prefix "${work}/prefix" >/dev/null

# consumer <name> <prefix> <cmake args...>: configure, build and run tests/consumer.
consumer() {
  local name=$1 prefix=$2
  shift 2
  echo "--- consumer: ${name}"
  PKG_CONFIG_PATH="${prefix}/lib/pkgconfig" cmake -S tests/consumer -B "${work}/${name}" -G Ninja \
    -DCMAKE_PREFIX_PATH="${prefix}" "$@" >/dev/null
  cmake --build "${work}/${name}" >/dev/null
  "${work}/${name}/consumer"
}
consumer cmake-package "${work}/prefix"
consumer pkg-config "${work}/prefix" -DWINTEXT_CONSUMER_PKGCONFIG=ON

echo "--- .deb"
rm -f build/default/*.deb
(cd build/default && cpack -G DEB >/dev/null)
deb=$(ls build/default/wintext_*.deb)
dpkg-deb -I "${deb}" | sed -n 's/^ \(Package\|Version\|Depends\):/&/p'
dpkg-deb -c "${deb}" | awk '{print $6}' | sed 's|^\./||; /\/$/d' | sort >"${work}/files"
# check_files <package> <expected list>: every expected file is in ${work}/files.
check_files() {
  local missing
  missing=$(sort "$2" | comm -23 - "${work}/files")
  [ -z "${missing}" ] || { echo "missing from $1:"; echo "${missing}"; exit 1; }
}
cat >"${work}/expected" <<'LIST'
usr/include/wintext/export.h
usr/include/wintext/string.h
usr/include/wintext/caption.h
usr/include/wintext/charset.h
usr/include/wintext/path.h
usr/include/wintext/version.h
usr/include/wintext/wintext.h
usr/lib/libwintext.so
usr/lib/libwintext.so.1
usr/lib/cmake/wintext/wintextConfig.cmake
usr/lib/cmake/wintext/wintextConfigVersion.cmake
usr/lib/cmake/wintext/wintextTargets.cmake
usr/lib/pkgconfig/wintext.pc
LIST
check_files "${deb}" "${work}/expected"
# Only the library and its development files: no test build, no programs.
if grep -E 'testhooks|bin/|demo|consumer' "${work}/files"; then
  echo "unexpected files in ${deb}"
  exit 1
fi
grep -qE '^usr/lib/libwintext\.so\.1\.[0-9]+\.[0-9]+$' "${work}/files" || { echo "no versioned library"; exit 1; }
echo "${deb}: $(wc -l <"${work}/files") files, all expected ones present"

# The package's tree is relocatable: the consumer finds it where it was unpacked, both ways.
dpkg-deb -x "${deb}" "${work}/deb"
consumer deb-cmake-package "${work}/deb/usr"
consumer deb-pkg-config "${work}/deb/usr" -DWINTEXT_CONSUMER_PKGCONFIG=ON

# windows_zip <preset> <toolchain file> <architecture>: the .zip of that build, its name and file
# list, and the consumer cross-built against it and run under Wine.
windows_zip() {
  local preset=$1 toolchain=$2 arch=$3
  echo "--- Windows .zip: ${preset}"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" --target wintext
  rm -f "build/${preset}"/wintext-*.zip
  (cd "build/${preset}" && cpack -G ZIP >/dev/null)
  local zip top
  zip=$(ls "build/${preset}"/wintext-*-"${arch}".zip)
  top=$(basename "${zip}" .zip)
  unzip -Z1 "${zip}" | sed "s|^${top}/||; /\/$/d" | sort >"${work}/files"
  cat >"${work}/expected" <<'LIST'
bin/wintext.dll
lib/libwintext.dll.a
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
  check_files "${zip}" "${work}/expected"
  if grep -E 'testhooks|\.exe$' "${work}/files"; then
    echo "unexpected files in ${zip}"
    exit 1
  fi
  echo "${zip}: $(wc -l <"${work}/files") files, all expected ones present"

  echo "--- consumer: Windows, cross-built against ${top}.zip, run under Wine"
  unzip -q "${zip}" -d "${work}/zip-${preset}"
  # The toolchain keeps package searches inside the MinGW root: name the package's folder directly.
  cmake -S tests/consumer -B "${work}/windows-${preset}" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="${PWD}/cmake/toolchains/${toolchain}" \
    -Dwintext_DIR="${work}/zip-${preset}/${top}/lib/cmake/wintext" >/dev/null
  cmake --build "${work}/windows-${preset}" >/dev/null
  cmake/wine.sh run /dev/null "${work}/windows-${preset}/consumer.exe"
}
windows_zip mingw mingw-w64-x86_64.cmake win64
windows_zip mingw-i686 mingw-w64-i686.cmake win32
