#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the dynamic section of the built libwintext.so (objdump -p).

- NEEDED: only the allowed libraries (the C library; not the C++ runtime, which the library
  does not call);
- SONAME: the expected one;
- no RPATH or RUNPATH: the library finds what it needs where the system keeps it.
"""
import argparse
import re
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--library", required=True)
    parser.add_argument("--objdump", default="objdump")
    parser.add_argument("--soname", required=True)
    parser.add_argument("--allow", action="append", default=[],
                        help="a library that may be NEEDED")
    args = parser.parse_args()

    out = subprocess.run([args.objdump, "-p", args.library], check=True, capture_output=True,
                         text=True).stdout
    dynamic = {}
    for name, value in re.findall(r"^\s+([A-Z_]+)\s+(\S+)\s*$", out, re.M):
        dynamic.setdefault(name, []).append(value)

    failures = []
    needed = dynamic.get("NEEDED", [])
    print("NEEDED: " + ", ".join(needed))
    for library in needed:
        if library not in args.allow:
            failures.append("needs %s, which is not allowed" % library)
    soname = dynamic.get("SONAME", [])
    if soname != [args.soname]:
        failures.append("SONAME %s, not %s" % (soname or "missing", args.soname))
    for tag in ("RPATH", "RUNPATH"):
        if tag in dynamic:
            failures.append("has %s %s" % (tag, ":".join(dynamic[tag])))
    for failure in failures:
        print("FAIL: " + failure)
    print("%s: %d problems" % (args.library, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
