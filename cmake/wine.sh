#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the cross-built test programs under Wine.
#
#   wine.sh setup   STATE   makes a fresh Wine prefix in a temporary folder and records it in STATE
#   wine.sh cleanup STATE   stops that prefix's wine server and removes the prefix and STATE
#   wine.sh run     STATE PROGRAM [ARGS...]
#                           runs PROGRAM in the recorded prefix; without one (a program started by
#                           hand, or STATE /dev/null), in a private prefix made for this run alone
#                           and removed after it
#
# A CTest fixture calls setup before the suite and cleanup after it, so that the seconds that
# wineboot costs are spent once per test run. WINTEXT_WINE_STATE, when set, names the STATE file
# in place of the one on the command line, so that several runs of one build's suite (in other
# locales, say) can go side by side, each in a prefix of its own.
set -eu

export WINEDEBUG=-all
# The process's locale gives Windows its code pages: by default an English-language Windows (ANSI
# code page 1252, OEM code page 437), whatever the host's locale; WINTEXT_WINE_LOCALE picks
# another, such as ja_JP.UTF-8 (932), zh_CN.UTF-8 (936), ko_KR.UTF-8 (949), zh_TW.UTF-8 (950),
# ru_RU.UTF-8 (1251 and OEM 866) or hi_IN.UTF-8 (UTF-8, a locale without an ANSI code page). Wine
# reads the name alone: the host needs no generated locale for it.
export LC_ALL="${WINTEXT_WINE_LOCALE:-C.UTF-8}"
export WINEARCH=win64
# No Mono or Gecko installers: the test programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Makes a prefix and starts its wine server, which stays up for the programs that follow (instead
# of one server start per program) and ends by itself half a minute after the last of them.
make_prefix() {
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/wintext-wine.XXXXXX")
  WINEPREFIX=$prefix wineserver -p30 </dev/null >/dev/null 2>&1
  WINEPREFIX=$prefix wine wineboot -i </dev/null >/dev/null 2>&1 || {
    echo "wine.sh: wineboot failed in $prefix" >&2
    remove_prefix "$prefix"
    return 1
  }
  echo "$prefix"
}

remove_prefix() {
  case "$1" in
    "${TMPDIR:-/tmp}"/wintext-wine.*)
      WINEPREFIX=$1 wineserver -k >/dev/null 2>&1 || true
      rm -rf "$1"
      ;;
  esac
}

# Runs a program in $WINEPREFIX and returns its status. Now and then, on a busy machine, Wine fails
# to make the process at all: its loader hands the program to start.exe, which prints "Application
# could not be started" on standard output and exits non-zero before a line of the program has
# run. That, and only that, is tried again (twice at most, after a pause). The program's standard
# output passes through as it comes, and a copy is kept to tell that failure apart.
run_program() {
  out=$(mktemp "${TMPDIR:-/tmp}/wintext-wine-out.XXXXXX")
  attempt=1
  while :; do
    { wine "$@" || echo $? >"$out.status"; } | tee "$out"
    status=0
    if [ -f "$out.status" ]; then status=$(cat "$out.status"); fi
    rm -f "$out.status"
    if [ "$status" -eq 0 ] || [ "$attempt" -ge 3 ] ||
      ! grep -q "^Application could not be started" "$out"; then
      break
    fi
    echo "wine.sh: Wine could not start $1 (attempt $attempt); trying again" >&2
    attempt=$((attempt + 1))
    sleep 1
  done
  rm -f "$out"
  return "$status"
}

command=$1
state=${WINTEXT_WINE_STATE:-$2}
shift 2
case "$command" in
  setup)
    if [ -f "$state" ]; then remove_prefix "$(cat "$state")"; fi
    prefix=$(make_prefix)
    echo "$prefix" >"$state"
    ;;
  cleanup)
    if [ -f "$state" ]; then
      remove_prefix "$(cat "$state")"
      rm -f "$state"
    fi
    ;;
  run)
    # Programs of the build machine (a script's interpreter) run as they are.
    if [ "$(head -c 2 "$1" 2>/dev/null)" != "MZ" ]; then exec "$@"; fi
    prefix=""
    if [ -f "$state" ]; then prefix=$(cat "$state"); fi
    if [ -n "$prefix" ] && [ -d "$prefix" ]; then
      export WINEPREFIX="$prefix"
      status=0
      run_program "$@" || status=$?
      exit $status
    fi
    prefix=$(make_prefix)
    export WINEPREFIX="$prefix"
    status=0
    run_program "$@" || status=$?
    remove_prefix "$prefix"
    exit $status
    ;;
  *)
    echo "usage: wine.sh setup|cleanup|run STATE [PROGRAM ARGS...]" >&2
    exit 2
    ;;
esac
