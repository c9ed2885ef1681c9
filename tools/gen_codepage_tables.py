#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Generates the code-page tables of the Linux stand-ins for the Windows code-page services.

Off Windows, Windows-1252 stands for the ANSI code page and code page 437 for the OEM code page
(what an English-language Windows uses). Everything comes from Python's codecs and unicodedata:

- 1252 bytes to UTF-16, with the five bytes the codec leaves undefined (81 8D 8F 90 9D) decoding
  to U+0081 U+008D U+008F U+0090 U+009D, as the Windows service does;
- UTF-16 to 1252, a character with no byte becoming "?";
- 437 to 1252 and back as Windows converts them (OemToCharBuffA, CharToOemBuffA): the byte of
  the same character where the other code page has one, and otherwise the substitute that
  Windows picks (a "best fit": the 437 box-drawing characters become "+", "-" or the broken bar,
  1252's A with circumflex becomes 437's plain A). Those substitutes are not in Python's codecs; they come from the measurement
  of the real services committed in CAPTURE (made by --capture from the output of the Windows
  build's codepage_dump program), checked here against the codecs wherever an exact
  counterpart exists;
- uppercasing and lowercasing in 1252: a byte's character takes its simple uppercase (lowercase)
  mapping (tools/unicode_case.py) when that character has a byte in 1252, and stays itself
  otherwise;
- uppercasing and lowercasing of the double-byte characters of code pages 932, 936, 949 and 950
  (Python's cp932, gbk, cp949 and cp950 codecs), for the stand-ins' double-byte modes of the test
  build: the pairs (a lead byte, 81-9F or E0-FC in 932 and 81-FE in the others, and a trail
  byte) whose character's simple uppercase form is another double-byte character, such as the
  full-width, Greek and Cyrillic letters and the Roman numerals.

Usage: tools/gen_codepage_tables.py [--capture DUMP] [FILE]   write (default:
                                                              src/platform/standin_tables.inc)
       tools/gen_codepage_tables.py --check FILE             fail unless the file is what this
                                                              script writes
"""
import pathlib
import sys

import generated_file
from unicode_case import simple_lower, simple_upper

ANSI = "cp1252"
OEM = "cp437"
SUBSTITUTE = ord("?")
GENERATOR = "tools/gen_codepage_tables.py"
CAPTURE = pathlib.Path(__file__).resolve().parent / "data" / "win32_oem_ansi_437_1252.txt"
CAPTURED = ("oem_to_ansi", "ansi_to_oem")


def read_sections(text):
    """{name: [tokens]} of a dump in codepage_dump's format: "[name]" lines, then values."""
    sections, current = {}, None
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], [])
        elif current is not None:
            current.extend(line.split())
    return sections


def read_capture(path=CAPTURE):
    sections = read_sections(pathlib.Path(path).read_text())
    captured = {}
    for name in CAPTURED:
        values = [int(v, 16) for v in sections.get(name, [])]
        assert len(values) == 256, f"{path}: [{name}] needs 256 bytes"
        captured[name] = values
    return captured


def write_capture(dump, path=CAPTURE):
    """Keeps the two OEM/ANSI services' sections of a codepage_dump output made on Windows."""
    sections = read_sections(pathlib.Path(dump).read_text())
    assert sections.get("code_pages") == ["1252", "437"], \
        f"{dump}: measured with code pages {sections.get('code_pages')}, not ANSI 1252 / OEM 437"
    out = ["# SPDX-License-Identifier: MIT",
           "# The Windows services OemToCharBuffA (oem_to_ansi) and CharToOemBuffA (ansi_to_oem) over",
           "# all 256 bytes, with ANSI code page 1252 and OEM code page 437, as the Windows build's",
           "# codepage_dump program measured them. Written by " + GENERATOR + " --capture;",
           "# do not edit."]
    for name in CAPTURED:
        values = sections[name]
        assert len(values) == 256, f"{dump}: [{name}] needs 256 bytes"
        out.append(f"[{name}]")
        out.extend(" ".join(values[i:i + 16]) for i in range(0, 256, 16))
    pathlib.Path(path).parent.mkdir(parents=True, exist_ok=True)
    pathlib.Path(path).write_text("\n".join(out) + "\n")


def decode_table(codec):
    """Unicode code point of each byte, and the bytes the codec leaves undefined, which map to
    U+0000 + byte."""
    table, undefined = [], []
    for b in range(256):
        try:
            table.append(ord(bytes([b]).decode(codec)))
        except UnicodeDecodeError:
            table.append(b)
            undefined.append(b)
    return table, undefined


def encoder(decoded):
    """Code point -> byte, from a complete decoding table (which must be one-to-one)."""
    reverse = {}
    for b, cp in enumerate(decoded):
        assert cp not in reverse, f"code point U+{cp:04X} has two bytes"
        reverse[cp] = b
    return reverse


# The double-byte code pages of the test build's modes: (number, Python's codec, lead bytes,
# trail bytes asked about).
DOUBLE_BYTE = [
    (932, "cp932", list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)), range(0x40, 0xFD)),
    (936, "gbk", range(0x81, 0xFF), range(0x40, 0xFF)),
    (949, "cp949", range(0x81, 0xFF), range(0x40, 0xFF)),
    (950, "cp950", range(0x81, 0xFF), range(0x40, 0xFF)),
]


def double_byte_pairs(codec, leads, trails, mapping):
    """The double-byte characters of a code page whose form by mapping is another double-byte
    one."""
    found = []
    for lead in leads:
        for trail in trails:
            try:
                char = bytes([lead, trail]).decode(codec)
            except UnicodeDecodeError:
                continue
            if len(char) != 1 or mapping(ord(char)) == ord(char):
                continue
            try:
                form = chr(mapping(ord(char))).encode(codec)
            except UnicodeEncodeError:
                continue
            if len(form) == 2:
                found.append((lead << 8 | trail, form[0] << 8 | form[1]))
    return found


def build():
    ansi, undefined = decode_table(ANSI)
    assert undefined == [0x81, 0x8D, 0x8F, 0x90, 0x9D], undefined
    oem, undefined = decode_table(OEM)
    assert not undefined, undefined
    to_ansi = encoder(ansi)
    to_oem = encoder(oem)

    ansi_upper = [to_ansi.get(simple_upper(ansi[b]), b) for b in range(256)]
    ansi_lower = [to_ansi.get(simple_lower(ansi[b]), b) for b in range(256)]
    # The captured services, which must give the exact counterpart wherever there is one.
    captured = read_capture()
    oem_to_ansi = captured["oem_to_ansi"]
    ansi_to_oem = captured["ansi_to_oem"]
    for b in range(256):
        if oem[b] in to_ansi:
            assert oem_to_ansi[b] == to_ansi[oem[b]], f"captured 437 byte {b:02X}"
        if ansi[b] in to_oem:
            assert ansi_to_oem[b] == to_oem[ansi[b]], f"captured 1252 byte {b:02X}"
    double_byte = {}
    for number, codec, leads, trails in DOUBLE_BYTE:
        double_byte["upper_%d" % number] = double_byte_pairs(codec, leads, trails, simple_upper)
        double_byte["lower_%d" % number] = double_byte_pairs(codec, leads, trails, simple_lower)
    low = [to_ansi.get(cp, SUBSTITUTE) for cp in range(256)]
    high = sorted((cp, b) for cp, b in to_ansi.items() if cp > 0xFF)
    assert all(cp < 0xD800 or cp > 0xDFFF for cp, _ in high)
    return {
        "ansi_to_unicode": ansi,
        "unicode_to_ansi_low": low,
        "unicode_to_ansi_high": high,
        "ansi_upper": ansi_upper,
        "ansi_lower": ansi_lower,
        "oem_to_ansi": oem_to_ansi,
        "ansi_to_oem": ansi_to_oem,
        **double_byte,
    }


def rows(values, fmt, per_row):
    items = [fmt.format(v) for v in values]
    return ["    " + ", ".join(items[i:i + per_row]) + "," for i in range(0, len(items), per_row)]


def render():
    t = build()
    out = [
        "// SPDX-License-Identifier: MIT",
        f"// Generated by {GENERATOR} from Python's codecs and unicodedata and the captured",
        "// Windows OEM/ANSI services (tools/data/win32_oem_ansi_437_1252.txt); do not edit.",
        "// ANSI: Windows-1252; OEM: code page 437. Included by standin_codepage.cpp only.",
        "",
        "// 1252 byte -> UTF-16 unit (the five undefined bytes map to U+0081 ... U+009D).",
        "const uint16_t kAnsiToUnicode[256] = {",
        *rows(t["ansi_to_unicode"], "0x{:04X}", 8),
        "};",
        "",
        "// UTF-16 unit U+0000 ... U+00FF -> 1252 byte (\"?\" where 1252 has none).",
        "const unsigned char kUnicodeToAnsiLow[256] = {",
        *rows(t["unicode_to_ansi_low"], "0x{:02X}", 12),
        "};",
        "",
        "// UTF-16 units above U+00FF that 1252 holds, sorted by unit, with their bytes.",
        "const struct UnitToByte {",
        "  uint16_t unit;",
        "  unsigned char byte;",
        "} kUnicodeToAnsiHigh[] = {",
        *rows(t["unicode_to_ansi_high"], "{{0x{0[0]:04X}, 0x{0[1]:02X}}}", 4),
        "};",
        "",
        "// 1252 byte -> 1252 byte of its simple uppercase form (itself where 1252 has none).",
        "const unsigned char kAnsiUpper[256] = {",
        *rows(t["ansi_upper"], "0x{:02X}", 12),
        "};",
        "",
        "// 1252 byte -> 1252 byte of its simple lowercase form (itself where 1252 has none).",
        "const unsigned char kAnsiLower[256] = {",
        *rows(t["ansi_lower"], "0x{:02X}", 12),
        "};",
        "",
        "// 437 byte -> 1252 byte of the same character, or the substitute Windows picks.",
        "const unsigned char kOemToAnsi[256] = {",
        *rows(t["oem_to_ansi"], "0x{:02X}", 12),
        "};",
        "",
        "// 1252 byte -> 437 byte of the same character, or the substitute Windows picks.",
        "const unsigned char kAnsiToOem[256] = {",
        *rows(t["ansi_to_oem"], "0x{:02X}", 12),
        "};",
        "",
        "// Code page 932: the double-byte characters that uppercase to another double-byte",
        "// character, sorted (the test build's 932 mode).",
        "const struct PairToPair {",
        "  uint16_t pair;",
        "  uint16_t upper;",
        "} kUpper932[] = {",
        *rows(t["upper_932"], "{{0x{0[0]:04X}, 0x{0[1]:04X}}}", 5),
        "};",
        "",
        "// The same for the lowercase forms.",
        "const PairToPair kLower932[] = {",
        *rows(t["lower_932"], "{{0x{0[0]:04X}, 0x{0[1]:04X}}}", 5),
        "};",
        "",
    ]
    for number, _, _, _ in DOUBLE_BYTE[1:]:
        out += [
            "// Code page %d: the same, uppercase and lowercase (the test build's %d mode)." % (number, number),
            "const PairToPair kUpper%d[] = {" % number,
            *rows(t["upper_%d" % number], "{{0x{0[0]:04X}, 0x{0[1]:04X}}}", 5),
            "};",
            "const PairToPair kLower%d[] = {" % number,
            *rows(t["lower_%d" % number], "{{0x{0[0]:04X}, 0x{0[1]:04X}}}", 5),
            "};",
            "",
        ]
    return "\n".join(out)


def main():
    # --capture DUMP first replaces the captured OEM/ANSI services with those of this
    # codepage_dump output (made on Windows, ANSI 1252 and OEM 437); the rest of the command line
    # is every generator's.
    if len(sys.argv) >= 3 and sys.argv[1] == "--capture":
        write_capture(sys.argv[2])
        del sys.argv[1:3]
    check, out = generated_file.target("src/platform/standin_tables.inc")
    generated_file.emit(render().rstrip("\n").split("\n"), out, check, __file__)


if __name__ == "__main__":
    main()
