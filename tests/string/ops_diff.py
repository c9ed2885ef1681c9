#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares the string operations with Python's str and bytes over a generated set of cases.

Runs the dump program (ops_dump.cpp) and checks each answer:
- Trim, TrimStart, TrimEnd of the wide string against str.strip, lstrip and rstrip given the
  characters of Unicode's White_Space property (the separators Zs, Zl and Zp, tab to carriage
  return, and NEL; Python's own str.strip() takes U+001C to U+001F as well, which White_Space
  does not have), and of the narrow string against bytes.strip() (ASCII white space);
- Split against str.split(sep) and bytes.split(sep), empty fields kept;
- Replace against str.replace and bytes.replace; an empty from gives the null string;
- ToUpper and ToLower of the wide string against the simple case mappings of every code point
  but the surrogates (tools/unicode_case.py: str.upper and str.lower where they give one
  character), in texts of 64 code points that mix ASCII and the rest.

Exits with 77 (skipped) when this Python's Unicode data is another version than the case
table's.

Usage: ops_diff.py --table UNICODE_CASE_INC --run PROGRAM [ARG...]
"""
import os
import random
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "..", "tools"), os.path.join(HERE, "..", "support")]
import dump_diff  # noqa: E402 (after its folder is on the path)
from unicode_case import simple_lower, simple_upper  # noqa: E402

WHITE_SPACE = "".join(chr(c) for c in range(0x110000)
                      if unicodedata.category(chr(c)) in ("Zs", "Zl", "Zp")) + \
    "\t\n\x0b\x0c\r\x85"
# Characters near white space that are not: Python's extra separators, zero-width ones. (No BOM:
# the conversion to UTF-16 in the dump drops one at the start.)
NEAR = "\x1c\x1d\x1e\x1f\x08\x0e\u200b\u2060\u180e\u00ad"
LETTERS = "ab;\\/.%\u00e9\u0416\u6771\U0001F600"


def hexed(text):
    return (text if isinstance(text, bytes) else text.encode("utf-8")).hex()


def answer(value):
    if value is None:
        return "-"
    if isinstance(value, list):
        return ",".join(hexed(v) for v in value)
    return hexed(value)


def cases(rng):
    """(op, texts, expected wide answer, expected narrow answer or None)."""
    out = []
    pool = WHITE_SPACE + NEAR + LETTERS
    for _ in range(1500):
        text = "".join(rng.choice(pool) for _ in range(rng.randrange(0, 12)))
        b = text.encode("utf-8")
        out.append(("trim", [text], text.strip(WHITE_SPACE), b.strip()))
        out.append(("trimstart", [text], text.lstrip(WHITE_SPACE), b.lstrip()))
        out.append(("trimend", [text], text.rstrip(WHITE_SPACE), b.rstrip()))
    for _ in range(1500):
        text = "".join(rng.choice("ab;;/\u00e9") for _ in range(rng.randrange(0, 10)))
        sep = rng.choice(";/a")
        out.append(("split", [text, sep], text.split(sep), text.encode().split(sep.encode())))
    for _ in range(3000):
        text = "".join(rng.choice("aab/\u00e9") for _ in range(rng.randrange(0, 12)))
        old = "".join(rng.choice("ab/") for _ in range(rng.randrange(0, 3)))
        new = "".join(rng.choice("xab\u0416") for _ in range(rng.randrange(0, 4)))
        wide = text.replace(old, new) if old else None
        narrow = text.encode().replace(old.encode(), new.encode()) if old else None
        out.append(("replace", [text, old, new], wide, narrow))
    # Every code point but the surrogates and the three that end a line or a field, 64 a
    # text, each text with ASCII between its characters now and then.
    points = [c for c in range(1, 0x110000)
              if not 0xD800 <= c <= 0xDFFF and c not in (0x09, 0x0A, 0x0D)]
    for start in range(0, len(points), 64):
        chunk = points[start:start + 64]
        text = []
        for c in chunk:
            text.append(chr(c))
            if rng.random() < 0.3:
                text.append(rng.choice("aZ m"))
        text = "".join(text)
        out.append(("upper", [text], "".join(chr(simple_upper(ord(c))) for c in text), None))
        out.append(("lower", [text], "".join(chr(simple_lower(ord(c))) for c in text), None))
    return out


def main():
    args = dump_diff.case_table_arguments()
    if args is None:
        return dump_diff.SKIPPED
    all_cases = cases(random.Random(28))
    feed = "".join("\t".join([op] + [hexed(t) for t in texts]) + "\n"
                   for op, texts, _, _ in all_cases).encode("ascii")
    result = subprocess.run(args.run, input=feed, stdout=subprocess.PIPE, check=True)
    lines = result.stdout.decode("ascii").splitlines()
    failures = []
    at = 0
    for op, texts, wide, narrow in all_cases:
        expected = [answer(wide)] + ([] if op in ("upper", "lower") else [answer(narrow)])
        got = lines[at:at + len(expected)]
        at += len(expected)
        for width, e, g in zip(("wide", "narrow"), expected, got + [None] * 2):
            if e != g:
                failures.append("%s %s %r: expected %s, got %s" % (op, width, texts, e, g))
    if at != len(lines):
        failures.append("%d answers for %d expected" % (len(lines), at))
    for f in failures[:30]:
        print(f)
    print("%d cases, Unicode %s: %d differences" % (len(all_cases), unicodedata.unidata_version,
                                                     len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
