#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares the paths' case-insensitive order of single UTF-16 units with Python's str.upper.

The dump program (fold_dump.cpp) writes the classes of units that compare equal, in order.
Python's str.upper of a single code point gives its uppercase form; only the code points whose
form is one character (simple mappings) are compared, the others are left out of both sides.
Each class must hold exactly the units of one uppercase form, and the classes must follow one
another in the order of those forms.

Exits with 77 (skipped) when this Python's Unicode data is another version than the table's.

Usage: fold_diff.py --table UNICODE_CASE_INC --run PROGRAM [ARG...]
"""
import os
import subprocess
import sys
import unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import dump_diff  # noqa: E402 (after its folder is on the path)


def upper(unit):
    if 0xD800 <= unit <= 0xDFFF:
        return unit
    mapped = chr(unit).upper()
    if len(mapped) != 1:
        return None  # a full mapping of more than one character: not compared
    return ord(mapped) if ord(mapped) <= 0xFFFF else unit


def main():
    args = dump_diff.case_table_arguments()
    if args is None:
        return dump_diff.SKIPPED
    out = subprocess.run(args.run, stdout=subprocess.PIPE, check=True).stdout.decode("ascii")
    classes = []
    for line in out.splitlines():
        units = [u for u in (int(x, 16) for x in line.split()) if upper(u) is not None]
        if units:
            classes.append(units)
    seen = sum(len(c) for c in classes)
    expected = sum(1 for u in range(1, 0x10000) if upper(u) is not None)
    failures = []
    if seen != expected:
        failures.append("%d units in the classes, %d expected" % (seen, expected))
    previous = -1
    for units in classes:
        forms = sorted(set(upper(u) for u in units))
        if len(forms) != 1:
            failures.append("one class, several forms: %s" % " ".join(
                "U+%04X->U+%04X" % (u, upper(u)) for u in units))
            continue
        if forms[0] <= previous:
            failures.append("class of U+%04X out of order" % forms[0])
        previous = forms[0]
    for f in failures[:30]:
        print(f)
    print("%d classes of %d units, Unicode %s: %d differences"
          % (len(classes), seen, unicodedata.unidata_version, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
