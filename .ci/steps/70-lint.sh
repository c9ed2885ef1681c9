# SPDX-License-Identifier: MIT
# Lint: the C and C++ files of the tree as the committed .clang-format writes them (the generated
# tables, *.inc, are their generators' business); clang-tidy with the committed .clang-tidy over
# every source in src/, from the compile commands of a clang build of the library and of the
# Windows cross build; and the Doxygen reference built without a warning and without a dead
# link. Any finding fails the step.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq clang clang-tidy clang-format doxygen python3 mingw-w64 >/dev/null
fi
jobs=$(ci_jobs)
build=build/lint

echo "--- clang-format"
find . \( -path ./build -o -path ./.git \) -prune -o -type f \
  \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
echo "formatted as .clang-format says"

echo "--- clang-tidy"
# tidy <build dir> <what> <run-clang-tidy arguments...>: every translation unit of src/ in the
# build's compile commands (the public headers and src/'s own headers through them).
tidy() {
  local dir=$1 what=$2
  shift 2
  if ! run-clang-tidy -p "${dir}" -j "${jobs}" -quiet "$@" "${PWD}/src/" >"${dir}/clang-tidy.log" 2>&1; then
    sed "s/\x1b\[[0-9;]*m//g" "${dir}/clang-tidy.log" | grep -E "(warning|error):" | sort -u
    echo "clang-tidy (${what}) found the above"
    exit 1
  fi
  echo "clang-tidy (${what}): $(grep -c '"file"' "${dir}/compile_commands.json") translation units, no finding"
}
cmake -S . -B "${build}" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DWINTEXT_BUILD_TESTS=OFF -DWINTEXT_BUILD_EXAMPLES=OFF >/dev/null
tidy "${build}" Linux

# The Windows build's sources (the Win32 services, the DLL entry point) through clang in the
# MinGW target's place, with the cross compiler's C++ headers; clang does not know the one
# GCC-only option of that build.
windows=build/lint-windows
cmake -S . -B "${windows}" -G Ninja -DCMAKE_TOOLCHAIN_FILE="${PWD}/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DWINTEXT_BUILD_TESTS=OFF -DWINTEXT_BUILD_EXAMPLES=OFF >/dev/null
sed -i 's/ -fno-keep-inline-dllexport//g' "${windows}/compile_commands.json"
cross=$(sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p' "${windows}/compile_commands.json" | head -n 1)
headers=()
for dir in $("${cross}" -E -x c++ -v /dev/null 2>&1 | sed -n '/<...> search starts/,/End of search/p' | grep '^ /.*/c++'); do
  headers+=("-extra-arg=-isystem${dir}")
done
tidy "${windows}" Windows -extra-arg=--target=x86_64-w64-mingw32 "${headers[@]}"

echo "--- docs"
rm -rf "${build}/docs/html"
cmake --build "${build}" --target docs 2>&1 | tee "${build}/docs.log"
if grep -q "warning:" "${build}/docs.log"; then
  echo "Doxygen warned"
  exit 1
fi
python3 cmake/check_doc_links.py "${build}/docs/html"
