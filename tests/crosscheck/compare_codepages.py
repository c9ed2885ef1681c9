#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares this platform's code-page services with the stand-ins' model.

Runs codepage_dump (on Windows builds through the emulator) and compares what it writes with the
tables that tools/gen_codepage_tables.py makes for the stand-ins: the three byte services, the
two case tables the library builds from them, every ANSI byte to UTF-16, every UTF-16 unit of
the Basic Multilingual Plane back to ANSI, and texts with surrogates (each half a "?").

Both platforms must equal the model exactly: the stand-ins implement it, and on Windows the
library asks WideCharToMultiByte for no "best fit" bytes, so a UTF-16 character with no 1252 byte
gives "?" there too. Best-fit bytes, if any appear, are listed with the ones that become ASCII
punctuation that means something in paths, quoting or wildcards.

The model is of ANSI 1252 and OEM 437. On a Windows with other code pages (Wine in another
locale) only what holds on every single-byte code page is compared: the library's ANSI table is
the ANSI uppercasing service over all 256 bytes, and its OEM table the three services in a row.
On double-byte and UTF-8 code pages, whose characters are not bytes, the library's tables come
from the services a character at a time; the charset tests compare them there.

Usage: compare_codepages.py --generator GEN --platform standin|windows --run PROGRAM [ARGS...]
(the output file's name is appended to the program's arguments).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import dump_diff  # noqa: E402 (after its folder is on the path)

BYTE_SECTIONS = ["oem_to_ansi", "ansi_to_oem", "ansi_upper_service", "oem_upper_table",
                 "ansi_upper_table"]
# ASCII bytes that carry meaning in paths, quoting, wildcards or shell text.
MEANINGFUL = set(b'/\\:."\'<>|*?%$`;&=')


def model(generator):
    t = generator.build()
    oem_to_ansi, ansi_to_oem, upper = t["oem_to_ansi"], t["ansi_to_oem"], t["ansi_upper"]
    low = t["unicode_to_ansi_low"]
    back = {u: low[u] for u in range(1, 256) if low[u] != ord("?") or u == ord("?")}
    back.update(dict(t["unicode_to_ansi_high"]))
    return {
        "code_pages": [1252, 437],
        "oem_to_ansi": oem_to_ansi,
        "ansi_to_oem": ansi_to_oem,
        "ansi_upper_service": upper,
        "oem_upper_table": [ansi_to_oem[upper[oem_to_ansi[b]]] for b in range(256)],
        "ansi_upper_table": upper,
        "ansi_to_utf16": t["ansi_to_unicode"],
        "utf16_to_ansi": back,
    }


def parse_dump(text, generator):
    sections = generator.read_sections(text)
    dump = {"code_pages": [int(v) for v in sections.get("code_pages", [])]}
    for name in BYTE_SECTIONS + ["ansi_to_utf16"]:
        dump[name] = [v if v == "fail" else int(v, 16) for v in sections.get(name, [])]
    pairs = sections.get("utf16_to_ansi", [])
    dump["utf16_to_ansi"] = {int(pairs[i], 16): (pairs[i + 1] if pairs[i + 1] == "failed"
                                                 else int(pairs[i + 1], 16))
                             for i in range(0, len(pairs), 2)}
    tokens = sections.get("utf16_sequences_to_ansi", [])
    dump["utf16_sequences_to_ansi"] = {tuple(int(u, 16) for u in tokens[i].split(",")):
                                       tokens[i + 1] for i in range(0, len(tokens), 2)}
    return dump


def sequence_bytes(units, back):
    """The stand-ins' conversion of a text: each unit on its own, each surrogate half a "?"."""
    return "".join("%02X" % back.get(u, ord("?")) for u in units)


def describe(byte):
    return "%02X (%r)" % (byte, chr(byte)) if isinstance(byte, int) and byte < 0x80 else str(byte)


MULTI_BYTE = {932, 936, 949, 950, 1361, 65001}


def compare_other_code_pages(dump):
    ansi, oem = dump["code_pages"]
    if ansi in MULTI_BYTE or oem in MULTI_BYTE:
        print("code pages %d / %d are not single-byte: nothing here to compare" % (ansi, oem))
        return 0
    problems = []
    for name in BYTE_SECTIONS:
        if len(dump[name]) != 256:
            problems.append("[%s] has %d values, not 256" % (name, len(dump[name])))
    if not problems:
        service, to_ansi, to_oem = (dump["ansi_upper_service"], dump["oem_to_ansi"],
                                    dump["ansi_to_oem"])
        for b in range(256):
            if dump["ansi_upper_table"][b] != service[b]:
                problems.append("[ansi_upper_table] byte %02X: %s, the service gives %s"
                                % (b, dump["ansi_upper_table"][b], service[b]))
            through = to_oem[service[to_ansi[b]]]
            if dump["oem_upper_table"][b] != through:
                problems.append("[oem_upper_table] byte %02X: %s, the services give %s"
                                % (b, dump["oem_upper_table"][b], through))
    print("code pages %d / %d: compared the case tables with the services" % (ansi, oem))
    for problem in problems[:50]:
        print("DIFFERS: " + problem)
    return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--generator", required=True)
    parser.add_argument("--platform", choices=["standin", "windows"], required=True)
    parser.add_argument("--run", nargs=argparse.REMAINDER, required=True)
    args = parser.parse_args()
    generator = dump_diff.load_tool(args.generator)
    dump = parse_dump(dump_diff.dump_to_file(args.run, encoding="ascii"), generator)
    expected = model(generator)

    problems = []
    if dump["code_pages"] != expected["code_pages"]:
        return compare_other_code_pages(dump)
    for name in BYTE_SECTIONS + ["ansi_to_utf16"]:
        got, want = dump[name], expected[name]
        if len(got) != 256:
            problems.append("[%s] has %d values, not 256" % (name, len(got)))
            continue
        for b in range(256):
            if got[b] != want[b]:
                problems.append("[%s] byte %02X: %s here, %s in the stand-ins' model"
                                % (name, b, got[b], want[b]))

    got, want = dump["utf16_to_ansi"], expected["utf16_to_ansi"]
    best_fit = {}
    for unit in sorted(set(got) | set(want)):
        here, there = got.get(unit, ord("?")), want.get(unit, ord("?"))
        if here == there:
            continue
        if here != ord("?") and unit not in want:
            best_fit[unit] = here
        problems.append("[utf16_to_ansi] U+%04X: %s here, %s in the stand-ins' model"
                        % (unit, describe(here), describe(there)))

    sequences = dump["utf16_sequences_to_ansi"]
    if not sequences:
        problems.append("[utf16_sequences_to_ansi] is missing")
    for units, here in sorted(sequences.items()):
        there = sequence_bytes(units, want)
        if here != there:
            problems.append("[utf16_sequences_to_ansi] %s: %s here, %s in the stand-ins' model"
                            % (",".join("%04X" % u for u in units), here, there))

    print("compared %s services with the stand-ins' model: %d byte tables, 256 ANSI bytes, "
          "%d UTF-16 units with an ANSI byte" % (args.platform, len(BYTE_SECTIONS), len(got)))
    if best_fit:
        meaningful = {u: b for u, b in best_fit.items() if b in MEANINGFUL}
        print("best-fit substitutes where \"?\" belongs: %d units"
              % len(best_fit))
        print("  of which become meaningful ASCII punctuation: "
              + ", ".join("U+%04X->%s" % (u, chr(b)) for u, b in sorted(meaningful.items())))
    for problem in problems[:50]:
        print("DIFFERS: " + problem)
    if len(problems) > 50:
        print("... and %d more" % (len(problems) - 50))
    print("%d differences outside the accepted ones" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
