#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares IsReserved and CommonPathWith with Python 3.13's ntpath over a generated set of cases.

Runs the dump program (names_dump.cpp) over fixed cases, every character that Python's
str.upper() turns into a letter of a device name, and a seeded random set of paths built from
drives, shares and elements (device names, trailing dots and spaces, refused characters,
superscript digits), and checks IsReserved against ntpath.isreserved and CommonPathWith
against ntpath.commonpath([a, b]) (the null path where it raises). The wide paths answer every
case; the narrow paths (in the stand-in's ANSI code page 1252) every ASCII case.

ntpath.isreserved is new in Python 3.13: run by an older Python, the script looks for a 3.13
(python3.13 on PATH, then pyenv's versions) and runs itself there; with none it says so and
exits 77, which the test takes as skipped.

Where the two compare names differently, the set leaves the cases out: ntpath matches the
elements of commonpath by str.lower(), wintext by the simple uppercase forms that Windows file
systems use, and the two disagree on a few characters (the Kelvin sign, U+212A, is "k" to
ntpath and itself to Windows; final sigma, U+03C2, differs from sigma to ntpath and equals it in
Unicode's uppercase table; dotless i, U+0131, is "I" in that table and to str.upper(), but not
to str.lower()). The elements of the common paths here are ASCII and Latin-1 letters.

Usage: names_diff.py --run PROGRAM [ARG...]
"""
import argparse
import glob
import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import dump_diff  # noqa: E402 (after its folder is on the path)

NULL = "<null>"


def find_python313():
    """A Python 3.13 interpreter that starts, or None."""
    candidates = []
    found = shutil.which("python3.13")
    if found:
        candidates.append(found)
    home = os.environ.get("PYENV_ROOT", os.path.expanduser("~/.pyenv"))
    candidates += sorted(glob.glob(os.path.join(home, "versions", "3.13*", "bin", "python3.13")))
    candidates += ["/usr/bin/python3.13", "/usr/local/bin/python3.13"]
    for candidate in candidates:
        if not os.path.exists(candidate):
            continue
        try:
            subprocess.run([candidate, "-c", "import ntpath; ntpath.isreserved"], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except (OSError, subprocess.CalledProcessError):
            continue
        return candidate
    return None


if sys.version_info < (3, 13):
    python = find_python313()
    if python is None:
        print("skipped: no Python 3.13 found (python3.13 on PATH or under pyenv); "
              "ntpath.isreserved is new in 3.13")
        sys.exit(77)
    os.execv(python, [python] + sys.argv)

import ntpath  # noqa: E402 (after the interpreter is chosen)

DEVICES = ["NUL", "CON", "CONIN$", "CONOUT$", "AUX", "PRN"] + \
    ["COM%d" % d for d in range(10)] + ["LPT%d" % d for d in range(10)] + \
    ["COM\u00b9", "COM\u00b2", "COM\u00b3", "LPT\u00b9", "LPT\u00b2", "LPT\u00b3", "COM\u2074",
     "COM10", "CLOCK$", "CONIN", "CON$"]

FIXED = [
    "", ".", "..", "\\", "/", "C:", "C:\\", "CON.txt", "nul", "COM1 .log", "LPT\u00b9",
    "report.txt:hidden", "name.", "name ", "a\\CON", "C:CON", "\\\\srv\\CON\\x", "\\\\.\\NUL",
    "\\\\?\\CON", "\\\\?\\C:\\CON", "\\\\?\\UNC\\srv\\NUL\\x", "\\\\?\\UNC\\srv\\sh\\NUL",
    "CON  .txt", " CON", "CON x", "NUL. .x", "a:b", "ab:c", "a\x7f", "a\x1f", "a\u00a0",
    "nul\u3000", "CON\u0130N$", "a//b", "x\\..\\CON", "//srv/sh/aux", "C:/a/b/", "\\\\srv",
    "\\\\srv\\sh", "\\\\srv\\sh\\", "C:\\a\\..\\b", "..\\a", "./a", "a\\.", "\u00dcni\\x",
]

PREFIXES = ["", "", "", "C:", "c:", "D:", "C:\\", "C:/", "\\", "/", "\\\\srv\\sh",
            "\\\\srv\\sh\\", "//srv/sh/", "\\\\SRV\\SH\\", "\\\\other\\sh\\", "\\\\?\\C:\\",
            "\\\\?\\UNC\\srv\\sh\\", "\\\\.\\pipe\\", "\\\\srv\\con\\"]
ELEMENTS = ["a", "A", "b.txt", "B.TXT", ".", "..", "", "...", "a.", "a ", " a", ".x", "x:y",
            "a*", "a?", "a|b", "a<", ">", "\"q\"", "a\x01", "\x1f", "d", "\u00dcni", "\u00fcni",
            "con", "CON.txt", "Nul .x", "aux.", "prn..", "com1", "COM9.log", "lpt\u00b3",
            "COM\u00b9 .x", "conout$", "CONIN$.a.b", "com0", "lpt10", "con x", "a.b."]


def upper_variants():
    """Each device name with one letter replaced by every other character whose str.upper()
    is that letter (U+0131 for I, for one), and lower-cased forms."""
    letters = set("".join(DEVICES))
    by_upper = {}
    for cp in range(0x80, 0x10000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        up = chr(cp).upper()
        if up in letters:
            by_upper.setdefault(up, []).append(chr(cp))
    out = []
    for name in DEVICES:
        out.append(name.lower())
        for i, c in enumerate(name):
            for other in by_upper.get(c, []):
                out.append(name[:i] + other + name[i + 1:])
                out.append(name[:i] + other + name[i + 1:] + ".txt")
    return out


def random_path(rng, prefix=None):
    if prefix is None:
        prefix = rng.choice(PREFIXES)
    text = prefix
    for i in range(rng.randrange(0, 4)):
        if i or (text and text[-1] not in "\\/" and not text.endswith(":")):
            text += rng.choice("\\/")
        text += rng.choice(ELEMENTS)
    if rng.randrange(6) == 0:
        text += rng.choice("\\/")
    return text


def cases():
    out = [(p, q) for p in FIXED for q in ("", "C:\\a", "a\\b")]
    out += [(name, "x") for name in upper_variants()]
    return out + dump_diff.random_pairs(random.Random(26), PREFIXES, random_path)


def common(a, b):
    try:
        return ntpath.commonpath([a, b])
    except ValueError:
        return NULL


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--run", nargs=argparse.REMAINDER, required=True)
    args = parser.parse_args()
    print("ntpath from Python %s" % sys.version.split()[0])
    return dump_diff.compare_path_pairs(
        args.run, cases(), ["IsReserved", "CommonPathWith"],
        lambda path, other: ["1" if ntpath.isreserved(path) else "0", common(path, other)])


if __name__ == "__main__":
    sys.exit(main())
