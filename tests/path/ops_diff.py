#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares the path operations with Python's ntpath over a generated set of cases.

Runs the dump program (ops_dump.cpp) over fixed cases and a seeded random set built from
drives, shares, extended-length prefixes and elements, and checks each answer against ntpath:
GetExtension and GetStem against splitext(basename(p)), IsAbsolute against ntpath.isabs as of
Python 3.13 (rewritten here for older Pythons), Normalize against normpath and RelativeTo
against relpath. The wide path answers every case; the narrow path every ASCII case.

Where wintext departs from ntpath on purpose, the expected answer says so (see departure_*):
- Normalize leaves a path that starts with "\\\\?\\" unchanged (ntpath before 3.12 on
  non-Windows hosts normalises it), as the system leaves such paths;
- RelativeTo is lexical and gives the null path wherever ntpath would need the current
  directory: one side absolute and the other not, a drive-relative or rooted path without a
  drive on either side, a base that climbs out with ".." past what the two share; and where
  ntpath raises (different drives or shares, an empty path).
- RelativeTo takes "\\\\?\\" paths literally, as Normalize does; the set has no "." or ".."
  elements in them.

Usage: ops_diff.py --run PROGRAM [ARG...]
"""
import argparse
import ntpath
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import dump_diff  # noqa: E402 (after its folder is on the path)

NULL = "<null>"
EXTENDED = "\\\\?\\"
# A stand-in for the current directory in relpath of two relative paths, so that the answer
# does not depend on where the test runs.
CWD = "C:\\w1\\w2\\w3\\w4\\w5"

FIXED = [
    "", ".", "..", "\\", "/", "C:", "C:\\", "C:/", "c:\\a\\..\\..\\b", "C:a\\..\\..",
    "C:/dir/file.txt", "C:\\dir\\", "\\\\srv", "\\\\srv\\", "\\\\srv\\sh", "\\\\srv\\sh\\",
    "\\\\srv\\sh\\..\\..", "//srv/sh/x/..", "\\\\\\x\\y", "///a/b", "\\\\.\\pipe\\x\\..\\y",
    "\\\\?\\C:\\a\\b.txt", "\\\\?\\UNC\\srv\\sh\\x", "\\\\?\\unc\\srv\\sh\\x.y", "a\\\\b\\\\\\",
    "./a/./b/.", "...", "a/..", "../a/../..", ".profile", "a.", "a..b", "..a", "x.tar.gz",
    "C:\\a.b\\c", "C:a.txt", "\\\\srv\\sh.x", "dir\\.profile", "Ünï\\Ärger.TXT",
]

PREFIXES = ["", "", "C:", "c:", "D:", "C:\\", "C:/", "c:\\", "\\", "/", "\\\\srv\\sh",
            "\\\\srv\\sh\\", "//srv/sh/", "\\\\SRV\\SH\\", "\\\\other\\sh\\", "\\\\?\\C:\\",
            "\\\\?\\UNC\\srv\\sh\\", "\\\\.\\pipe\\"]
ELEMENTS = ["a", "A", "b.txt", "B.TXT", ".", "..", "", ".profile", "a.", "x.tar.gz", "...",
            "Ünï", "ünï", "d"]


def isabs_313(p):
    """ntpath.isabs as Python 3.13 defines it: X: and a separator, or two separators."""
    if sys.version_info >= (3, 13):
        return ntpath.isabs(p)
    s = p[:3].replace("/", "\\")
    return s.startswith(":\\", 1) or s.startswith("\\\\")


def departure_normalize(p):
    return p if p.startswith(EXTENDED) else ntpath.normpath(p)


def elements(p):
    d, rest = ntpath.splitdrive(ntpath.normpath(p) if not p.startswith(EXTENDED) else p)
    return d, rest[:1] in ("\\", "/"), [e for e in rest.replace("/", "\\").split("\\")
                                          if e and e != "."]


def departure_relpath(p, base):
    if not p:
        return NULL
    base = base or "."
    absolute = isabs_313(p), isabs_313(base)
    (pd, proot, pe), (bd, broot, be) = elements(p), elements(base)
    if absolute == (True, True):
        if departure_normalize(pd).lower() != departure_normalize(bd).lower():
            return NULL
        if p.startswith(EXTENDED) != base.startswith(EXTENDED):
            return NULL
    elif any(absolute) or pd or bd or proot or broot:
        return NULL
    else:
        shared = 0
        while shared < min(len(pe), len(be)) and pe[shared].lower() == be[shared].lower():
            shared += 1
        if ".." in be[shared:]:
            return NULL
        return ntpath.relpath(CWD + "\\" + p, CWD + "\\" + base)
    try:
        return ntpath.relpath(p, base)
    except ValueError:
        return NULL


def expected(p, base):
    name = ntpath.basename(p)
    stem, ext = ntpath.splitext(name)
    return [ext, stem, "1" if isabs_313(p) else "0", departure_normalize(p),
            departure_relpath(p, base)]


def random_path(rng, prefix=None):
    if prefix is None:
        prefix = rng.choice(PREFIXES)
    count = rng.randrange(0, 4)
    parts = [rng.choice(ELEMENTS) for _ in range(count)]
    if prefix.startswith(EXTENDED):
        parts = [e for e in parts if e not in ("", ".", "..")]
    text = prefix
    for i, part in enumerate(parts):
        sep = rng.choice("\\\\/") if not prefix.startswith(EXTENDED) else "\\"
        if i or (text and text[-1] not in "\\/" and not text.endswith(":")):
            text += sep
        text += part
    if rng.randrange(6) == 0 and not prefix.startswith(EXTENDED):
        text += rng.choice("\\/")
    return text


def cases():
    out = [(p, b) for p in FIXED for b in ("", "C:\\dir", "a\\b")]
    return out + dump_diff.random_pairs(random.Random(20), PREFIXES, random_path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--run", nargs=argparse.REMAINDER, required=True)
    args = parser.parse_args()
    return dump_diff.compare_path_pairs(
        args.run, cases(), ["GetExtension", "GetStem", "IsAbsolute", "Normalize", "RelativeTo"],
        expected, second="base ")


if __name__ == "__main__":
    sys.exit(main())
