#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds the replacing conversions against Python's decoders.

Generates UTF-8 and UTF-16 text, well-formed and malformed (every sequence of up to three bytes
from the bytes where the well-formedness table changes, every sequence of up to four units from
the surrogate edges, and longer random mixes of characters, marks, truncated and overlong
sequences, surrogates and stray bytes), runs replacing_dump over it (on Windows builds through
the emulator), and compares each result with Python's: bytes.decode("utf-8", "replace") for
UTF-8, and for UTF-16 the little-endian units decoded with "replace" and encoded as UTF-8. Both
substitute maximal subparts, one U+FFFD each, and keep a leading mark.

Usage: compare_replacing.py [--limit N] --run PROGRAM [ARGS...]
"""
import argparse
import itertools
import random
import subprocess
import sys

EDGE_BYTES = [0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0,
              0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF]
EDGE_UNITS = [0x0000, 0x0041, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFEFF, 0xFFFF]
CHARACTERS = ["a", "\\", "\u00e9", "\u07ff", "\u0800", "\u20ac", "\ud7ff", "\ue000", "\ufeff",
              "\uffff", "\U00010000", "\U0001f600", "\U0010ffff", "中文"]
BROKEN8 = [b"\xc0\x80", b"\xc0\xaf", b"\xe0\x80\xaf", b"\xed\xa0\x80", b"\xed\xbf\xbf",
           b"\xf4\x90\x80\x80", b"\xf5\x80\x80\x80", b"\xf8\x88\x80\x80\x80", b"\xfe", b"\xff",
           b"\x80", b"\xbf\xbf", b"\xe2\x82", b"\xf0\x9f\x98", b"\xf0\x9f", b"\xc3", b"\xef\xbb\xbf"]


def utf8_cases(rng):
    cases = [b""]
    for n in (1, 2, 3):
        cases += [bytes(c) for c in itertools.product(EDGE_BYTES, repeat=n)]
    for _ in range(3000):
        parts = []
        for _ in range(rng.randrange(1, 40)):
            pick = rng.random()
            if pick < 0.45:
                parts.append(rng.choice(CHARACTERS).encode("utf-8"))
            elif pick < 0.6:
                parts.append(b"abcdefghijklmnopqrstuvwxyz"[:rng.randrange(1, 27)])
            elif pick < 0.9:
                parts.append(rng.choice(BROKEN8))
            else:
                parts.append(bytes(rng.randrange(256) for _ in range(rng.randrange(1, 5))))
        cases.append(b"".join(parts))
    return cases


def utf16_cases(rng):
    cases = [[]]
    for n in range(1, 5):
        cases += [list(c) for c in itertools.product(EDGE_UNITS, repeat=n)]
    for _ in range(2000):
        units = []
        for _ in range(rng.randrange(1, 60)):
            pick = rng.random()
            if pick < 0.6:
                text = rng.choice(CHARACTERS).encode("utf-16-le")
                units += [int.from_bytes(text[i:i + 2], "little") for i in range(0, len(text), 2)]
            elif pick < 0.8:
                units.append(rng.choice([0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xD83D, 0xDE00]))
            else:
                units.append(rng.randrange(0x10000))
        cases.append(units)
    return cases


def expected8(data):
    return data.decode("utf-8", "replace").encode("utf-16-le")


def expected16(units):
    raw = b"".join(u.to_bytes(2, "little") for u in units)
    return raw.decode("utf-16-le", "replace").encode("utf-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--limit", type=int)
    parser.add_argument("--run", nargs=argparse.REMAINDER, required=True)
    args = parser.parse_args()
    rng = random.Random(0x5EED)
    cases8, cases16 = utf8_cases(rng), utf16_cases(rng)
    lines = ["8 " + c.hex() for c in cases8]
    lines += ["16 " + "".join("%04x" % u for u in c) for c in cases16]
    command = args.run + (["--limit", str(args.limit)] if args.limit else [])
    done = subprocess.run(command, input="\n".join(lines) + "\n", capture_output=True, text=True,
                          check=True)
    got = [line.strip() for line in done.stdout.splitlines()]
    if len(got) != len(lines):
        sys.exit("replacing_dump wrote %d results for %d cases" % (len(got), len(lines)))
    failures = []
    for i, case in enumerate(cases8):
        want = expected8(case)
        want = "".join("%04x" % int.from_bytes(want[k:k + 2], "little")
                       for k in range(0, len(want), 2))
        if got[i] != want:
            failures.append("UTF-8 %s: got %s, Python gives %s" % (case.hex(), got[i], want))
    for j, units in enumerate(cases16):
        want = expected16(units).hex()
        if got[len(cases8) + j] != want:
            failures.append("UTF-16 %s: got %s, Python gives %s" %
                            (" ".join("%04x" % u for u in units), got[len(cases8) + j], want))
    for line in failures[:20]:
        print(line)
    print("%d UTF-8 and %d UTF-16 cases, %d differ from Python's decoders" %
          (len(cases8), len(cases16), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
