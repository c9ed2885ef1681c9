#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares the conversions by code-page number with iconv's reading of each code page.

Runs named_codepage_dump (on Windows builds through the emulator) over every code page that the
stand-ins read through iconv, and holds what it writes against a model of the stand-ins made
here from the C library's iconv (through ctypes) and the committed mends
(tools/gen_named_codepage_mends.py): every byte alone, every lead byte with every trail byte, and
every unit of the Basic Multilingual Plane converted back.

- The stand-ins' build (--platform standin) must equal the model exactly.
- The Windows build (--platform windows, under Wine) may differ from it only as named below;
  each named difference is counted and printed, and any other fails the test:
  * user-defined: a pair of a double-byte code page's user-defined area (and 932's A0, FD-FF
    bytes aside, which are mended), which Windows reads as a private-use character (E000-F8FF)
    and iconv not at all, and the way back from that character;
  * duplicate: a character that a double-byte code page holds at two pairs, which Windows
    converts back to another of them than iconv does (950's box-drawing characters 2550, 255E,
    2561, 256A);
  * private-use back: a private-use character that Windows converts to bytes that read as
    another character (none is expected; listed if seen).
Python's codecs are a second witness: where a codec of the same name reads a byte or pair
otherwise than Windows, the count is printed (not a failure: the codecs follow other tables).

Exit status 77 (skipped) under a Wine locale other than the default: the tables do not depend
on the locale, and one run is enough.

Usage: compare_named_codepages.py --generator GEN --platform standin|windows --run PROGRAM...
"""
import argparse
import codecs
import os
import sys
from collections import Counter

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import dump_diff  # noqa: E402 (after its folder is on the path)


def is_private(unit):
    return 0xE000 <= unit <= 0xF8FF


class Model:
    """The stand-ins' reading of one code page: iconv's, mended, as the library reads it."""

    def __init__(self, gen, iconv, code_page, capture):
        self.code_page = code_page
        mends, leads = capture
        self.readings, self.leads = gen.iconv_readings(code_page, iconv, leads.get(code_page))
        self.double = code_page in gen.DOUBLE_BYTE
        self.default = {932: 0x30FB}.get(code_page, 0x3F)
        for (cp, b, unit) in mends:
            if cp == code_page:
                self.readings[b] = unit
        # Back: iconv's bytes for a unit where they read as that unit again, else the first bytes
        # that do (single-byte: the first byte).
        self.back = {}
        cd = iconv.opener(gen.ICONV_NAMES[code_page], "UTF-16LE")
        for value in sorted(self.readings):
            unit = self.readings[value]
            if unit is None or value in self.leads:
                continue
            if not self.double:
                self.back.setdefault(unit, value)
                continue
        if self.double:
            for value in sorted(self.readings):
                unit = self.readings[value]
                if unit is None or value in self.leads or value < 0x100:
                    continue
                out, _ = iconv.run(cd, bytes([unit & 0xFF, unit >> 8]))
                got = int.from_bytes(out, "big") if out and len(out) <= 2 else None
                if got is not None and self.readings.get(got) == unit and got not in self.leads:
                    self.back[unit] = got
                else:
                    self.back.setdefault(unit, value)
            for b in range(1, 256):
                unit = self.readings[b]
                if unit is not None and b not in self.leads:
                    self.back.setdefault(unit, b)
            # The single bytes come first where a unit has both (ASCII).
            for b in range(1, 0x80):
                if self.readings[b] is not None:
                    self.back[self.readings[b]] = b
        iconv.libc.iconv_close(cd)

    def byte(self, b):
        if self.double and b in self.leads:
            return "%04X" % self.default
        unit = self.readings[b]
        return "%04X" % (unit if unit is not None else b)

    def pair(self, lead, trail):
        if trail == 0:
            return self.byte(lead)
        if lead not in self.leads:
            return self.byte(lead) + "+" + self.byte(trail)
        unit = self.readings.get(lead << 8 | trail)
        return "%04X" % (unit if unit is not None else self.default)

    def back_text(self, unit):
        value = self.back.get(unit)
        if value is None:
            return None
        return "%02X" % value if value < 0x100 else "%04X" % value


def witness(code_page, value, windows):
    """Whether Python's codec of the code page reads the bytes as Windows does (None: no codec,
    or Windows reads no character of the code page there: the default one, or two)."""
    if "+" in windows or windows in ("003F", "30FB"):
        return None
    try:
        codec = codecs.lookup("cp%d" % code_page)
    except LookupError:
        return None
    data = bytes([value]) if value < 0x100 else bytes([value >> 8, value & 0xFF])
    try:
        text = codec.decode(data)[0]
    except UnicodeDecodeError:
        return False
    return "+".join("%04X" % ord(c) for c in text) == windows


def compare(pages, model, platform, report):
    page = pages[model.code_page]
    named = Counter()
    others = []
    python = Counter()
    found = {}
    for b, got in enumerate(page["bytes"]):
        if b:
            found[b] = (got, model.byte(b))
    for name, row in page.items():
        if name.startswith("pairs "):
            lead = int(name[6:], 16)
            for t, got in enumerate(row):
                found[lead << 8 | t] = (got, model.pair(lead, t))
    for value, (got, want) in sorted(found.items()):
        if platform == "windows" and value & 0xFF and witness(model.code_page, value, got) is False:
            python["read"] += 1
        if got == want:
            continue
        if platform == "windows" and value >= 0x100 and is_private(int(got.split("+")[0], 16)) \
                and want == "%04X" % model.default:
            named["user-defined"] += 1
            continue
        others.append("%s %X: %s, model %s" % (model.code_page, value, got, want))
    tokens = page["back"]
    back = {int(tokens[i], 16): tokens[i + 1] for i in range(0, len(tokens), 2)}
    for unit in range(1, 0x10000):
        if 0xD800 <= unit <= 0xDFFF:
            continue
        got = back.get(unit)
        want = model.back_text(unit)
        if got == want:
            continue
        if platform == "windows" and is_private(unit) and want is None:
            named["user-defined back"] += 1
            continue
        if platform == "windows" and got is not None and want is not None and \
                model.readings.get(int(got, 16)) == unit:
            named["duplicate"] += 1
            report.append("  %d: U+%04X back to %s, iconv %s" % (model.code_page, unit, got, want))
            continue
        others.append("%s back U+%04X: %s, model %s" % (model.code_page, unit, got, want))
    return named, others, python


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--generator", required=True)
    parser.add_argument("--platform", choices=["standin", "windows"], required=True)
    parser.add_argument("--run", nargs=argparse.REMAINDER, required=True)
    args = parser.parse_args()
    if args.platform == "windows" and os.environ.get("WINTEXT_WINE_LOCALE"):
        print("the tables do not depend on the locale: compared in the default run")
        return 77
    gen = dump_diff.load_tool(args.generator)
    code_pages = sorted(gen.ICONV_NAMES)
    pages = gen.parse_dump(dump_diff.dump_to_file(args.run, [str(cp) for cp in code_pages]))
    iconv = gen.Iconv()
    mends = gen.read_capture()
    # A cross-built program run by a user-mode emulator from the cross compiler's folders finds
    # no iconv modules there: every code page is then unavailable to it, rightly.
    emulated = any("qemu" in os.path.basename(word) for word in args.run[:1])
    if emulated and all("unavailable" in pages.get(cp, {"unavailable": []}) for cp in code_pages):
        print("no code page converts under the emulator (its C library has no iconv modules)")
        return 77
    failed = False
    for code_page in code_pages:
        if "unavailable" in pages.get(code_page, {"unavailable": []}):
            print("%d: unavailable here" % code_page)
            failed = True
            continue
        model = Model(gen, iconv, code_page, mends)
        if model.readings is None:
            print("%d: iconv has no %s here" % (code_page, gen.ICONV_NAMES[code_page]))
            failed = True
            continue
        report = []
        named, others, python = compare(pages, model, args.platform, report)
        line = ", ".join("%s %d" % kv for kv in sorted(named.items())) or "equal"
        if python:
            line += "; Python's codec reads %d bytes or pairs otherwise" % python["read"]
        print("%d: %s" % (code_page, line))
        for r in report:
            print(r)
        for o in others[:20]:
            print("  differs: " + o)
        if others:
            print("  %d differences not named" % len(others))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
