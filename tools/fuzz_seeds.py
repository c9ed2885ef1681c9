#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/).

Each seed is a short input in the target's own format (see the target's source): a few steps
that reach the interesting cases directly, so that a short fuzzing run starts from them.
Run from the repository root: python3 tools/fuzz_seeds.py
"""
import os
import struct

SEEDS = {}


def seed(target, name, data):
    if target == "fuzz_utf":
        data = bytes([len(SEEDS.get(target, [])) % 3]) + bytes(data)
    SEEDS.setdefault(target, []).append((name, bytes(data)))


def text(s):
    b = s.encode("latin-1") if isinstance(s, str) else bytes(s)
    return bytes([len(b)]) + b


# fuzz_strings: steps of (op, slot, operands...); see fuzz/fuzz_strings.cpp.
NO_FAIL = b"\x01"
FAIL = b"\x00"
seed("fuzz_strings", "construct-copy-assign",
     b"\x00\x00\x01" + text("abc") + NO_FAIL + b"\x01\x01\x00" + b"\x02\x02\x01" + b"\x02\x02\x02")
seed("fuzz_strings", "concatenate-own-text",
     b"\x00\x00\x01" + text("abc") + NO_FAIL + b"\x03\x01\x00\x02" + text("") + b"\x01" + NO_FAIL)
seed("fuzz_strings", "compare-high-bytes",
     b"\x00\x00\x01" + text("\xe9\x01\xff") + NO_FAIL + b"\x04\x00\x01\x00" + text("e") +
     b"\x04\x00\x00\x02" + text(""))
seed("fuzz_strings", "caption-and-failure",
     b"\x06\x00" + text("Editor") + text("file.txt") + b"\x01" + NO_FAIL +
     b"\x06\x01" + text("a") + text("b") + b"\x01" + FAIL)
seed("fuzz_strings", "assign-own-tail",
     b"\x00\x03\x01" + text("fresh text") + NO_FAIL + b"\x07\x03\x02" + text("") + b"\x04" + NO_FAIL +
     b"\x05\x03" + b"\x07\x03\x01" + text("") + NO_FAIL)
seed("fuzz_strings", "move-sized",
     b"\x09\x00\x05" + NO_FAIL + b"\x08\x01\x00" + b"\x09\x02\x00" + NO_FAIL + b"\x09\x03\x03" + FAIL)


# fuzz_utf: a kernel byte (modulo 3: portable, SSE2, AVX2), a direction byte (odd: UTF-16 to
# UTF-8), a flags byte (low nibble 0: null source; 0x10: count -1; 0x20: the mark), a capacity
# byte, then the source; see fuzz/fuzz_utf.cpp. The seeds take the kernel sets in turn.
def utf16(*units):
    return b"".join(struct.pack("<H", u) for u in units)


seed("fuzz_utf", "16to8-pairs-and-lone-surrogates",
     b"\x01\x11\x02" + utf16(0x41, 0xE9, 0x20AC, 0xD83D, 0xDE00, 0xDC00, 0xD800, 0x41, 0xDBFF, 0xDFFF))
seed("fuzz_utf", "16to8-mark-small-room", b"\x01\x31\x10" + utf16(0x41, 0x42))
seed("fuzz_utf", "16to8-count-with-nul", b"\x01\x01\x05" + utf16(0x41, 0x0000, 0x42, 0xD800))
seed("fuzz_utf", "8to16-well-formed", b"\x00\x11\x02" + "aé€😀\U0010FFFF".encode("utf-8"))
seed("fuzz_utf", "8to16-mark-and-overlong",
     b"\x00\x01\x02" + bytes([0xEF, 0xBB, 0xBF, 0xC0, 0x80, 0x41, 0xE0, 0x41, 0x42, 0xF8, 0x88,
                              0x80, 0x80, 0x80, 0xFF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xED, 0xA0, 0x80]))
seed("fuzz_utf", "8to16-incomplete-tight-room", b"\x00\x11\x04" + bytes([0x41, 0xF0, 0x9F, 0x98, 0x80, 0xC3]))
# Long enough for the UTF-8 kernels' 32-byte blocks: three- and four-byte text with an
# out-of-range four-byte sequence in the middle, once for each kernel set, explicit and tight.
BLOCKS8 = ("中文字符😀é" * 8).encode("utf-8") + bytes([0xF4, 0x90, 0x80, 0x80]) + ("文😀a" * 8).encode("utf-8")
for name in ("8to16-blocks", "8to16-blocks-b", "8to16-blocks-c"):
    seed("fuzz_utf", name, b"\x00\x01\x02" + BLOCKS8)
seed("fuzz_utf", "8to16-blocks-tight-room", b"\x00\x11\x05" + BLOCKS8)


# fuzz_utf_measure: a direction byte (odd: UTF-16), a flags byte (low nibble 0: null source;
# 0x10: count -1; 0x20: the mark), then the source; see fuzz/fuzz_utf_measure.cpp.
seed("fuzz_utf_measure", "8-lenient-and-strict",
     b"\x00\x01" + bytes([0x61, 0xC0, 0xAF, 0xC3, 0x5C, 0xEF, 0xFF, 0xFF, 0xED, 0xA0, 0x80,
                         0xF4, 0x90, 0x80, 0x80, 0xF0, 0x9F, 0x98, 0x80, 0xE2, 0x82]))
seed("fuzz_utf_measure", "8-mark-and-ascii-words",
     b"\x00\x11" + b"\xEF\xBB\xBF" + b"abcdefghijklmnop" + "é€".encode("utf-8"))
seed("fuzz_utf_measure", "8-blocks", b"\x00\x01" + BLOCKS8)
seed("fuzz_utf_measure", "8-blocks-terminated", b"\x00\x11" + ("中文字符😀é" * 12).encode("utf-8") + b"\xED\xA0\x80")
seed("fuzz_utf_measure", "16-pairs-and-lone-surrogates",
     b"\x01\x21" + utf16(0x41, 0x42, 0x43, 0x44, 0xD83D, 0xDE00, 0xDC00, 0xD800, 0x41, 0x7FF, 0xD800))
seed("fuzz_utf_measure", "16-terminated-empty-with-mark", b"\x01\x31" + utf16(0))


# fuzz_utf_replacing: a kernel byte (modulo 3), a direction byte (odd: UTF-16 to UTF-8), a chunk
# size byte, then the source; see fuzz/fuzz_utf_replacing.cpp.
seed("fuzz_utf_replacing", "8-maximal-subparts",
     b"\x00\x00\x05" + bytes([0xEF, 0xBB, 0xBF, 0x61, 0xC0, 0x80, 0xE0, 0x80, 0xAF, 0xED, 0xA0, 0x80,
                              0xF0, 0x9F, 0x98, 0x41, 0xF4, 0x90, 0x80, 0x80, 0xE2, 0x82, 0xAC, 0xFF,
                              0xF0, 0x9F, 0x98, 0x80, 0xC3]))
seed("fuzz_utf_replacing", "8-report-overlong-nul", b"\x01\x00\x04" + b"report.exe\xC0\x80.txt")
seed("fuzz_utf_replacing", "8-blocks", b"\x02\x00\xff" + BLOCKS8 + bytes([0xED, 0xBF, 0xBF]) + BLOCKS8)
seed("fuzz_utf_replacing", "16-lone-surrogates",
     b"\x00\x01\x02" + utf16(0xFEFF, 0x41, 0xD83D, 0xDE00, 0xDC00, 0xD800, 0x41, 0xDBFF, 0xDFFF, 0xD800))
seed("fuzz_utf_replacing", "16-pair-across-pieces", b"\x01\x01\x03" + utf16(0x41, 0x42, 0xD83D, 0xDE00, 0x43))

# fuzz_codepage: a selector byte (0 OEM, 1 ANSI, 2 plain comparisons, 3 and 4 the ANSI
# conversions), then texts and flags; see fuzz/fuzz_codepage.cpp.
seed("fuzz_codepage", "oem-folded", b"\x00" + text("abc\x81\x94") + text("ABC\x9a\x99") + b"\x02")
seed("fuzz_codepage", "ansi-folded-high", b"\x01" + text("ab") + text("ab\xe9") + b"\x02")
seed("fuzz_codepage", "ansi-exact-one-changed", b"\x01" + text("Hello") + text("") + b"\x01\x02\xff")
seed("fuzz_codepage", "plain-both-widths",
     b"\x02" + text("\x80") + text("a") + b"\x00" + bytes([2]) + utf16(0xFFFF, 0x41) +
     bytes([1]) + utf16(0xD800) + b"\x00")
seed("fuzz_codepage", "mb-to-utf16", b"\x03\x01" + text("abc\x80\x81\xff") + b"\x00")
seed("fuzz_codepage", "utf16-to-mb-small-room",
     b"\x04\x01" + bytes([3]) + utf16(0x41, 0x20AC, 0xD83D) + b"\x07")


# fuzz_paths: the path text and the relative part (a length byte, then one byte per character:
# an index into the target's alphabet, or F0 and the character itself), a stretch byte (low
# five bits 0: insert a run of 2046 to 100000 characters), then steps; see fuzz/fuzz_paths.cpp.
def ptext(s):
    return bytes([len(s)]) + b"".join(b"\xf0" + bytes([ord(c)]) for c in s)


NO_STRETCH = b"\x01"
ALL_STEPS = bytes([0, 1, 2, 0, 1, 5, 0, 3, 0x84, 0, 3, 0x10, 1, 4, 1, 1, 5, 1, 6, 1, 1, 6, 0, 2, 1, 7, 0])
for name, path, rel in [("drive", "C:\\dir1\\dir2\\file.txt", "x"),
                        ("unc", "\\\\server\\share\\dir\\file.txt", "\\x"),
                        ("long-prefix", "\\\\?\\UNC\\server\\share\\dir", ""),
                        ("question", "\\\\?\\C:\\dir\\file", "a\\b"),
                        ("odd", "x:y\\\\z\\", "C:\\d"),
                        # Bytes that the double-byte run reads as lead bytes (some before a 5C),
                        # and that the UTF-8 run reads as sequences.
                        ("double-byte", "C:\\dir\\\x83\\\x83t.txt\\\x95\\", "\x95\\a"),
                        ("double-byte-unc", "\\\\\x95\\\\\x81\x81\\\x81\x81\x81\\b", "b"),
                        ("utf8", "C:\\dir\\\xe8\xa1\xa8\xe8\xa1.\xf0\x9f\x98\x80\x80", "\xc3\xa9")]:
    seed("fuzz_paths", name, ptext(path) + NO_STRETCH + ptext(rel) + ALL_STEPS)
seed("fuzz_paths", "piece-at-2048", ptext("C:\\\\") + bytes([0x40, 3, 0]) + ptext("y") + ALL_STEPS)
seed("fuzz_paths", "record-at-32768", ptext("C:\\x") + bytes([0xC0, 0, 1]) + ptext("y") + ALL_STEPS)



# fuzz_path_ops: the path and the base (a length byte, then one unit a character: a byte for the
# narrow round, two little-endian bytes for the wide one), then a byte whose value modulo 8
# picks the allocation to fail (0: none), once for each width; after the narrow round's, a byte
# that picks the ANSI code page's shape (modulo 3: the stand-in's, 932, UTF-8); see
# fuzz/fuzz_path_ops.cpp.
def opstext(s, wide):
    units = [ord(c) for c in s]
    body = b"".join(struct.pack("<H", u) for u in units) if wide else bytes(units)
    return bytes([len(units)]) + body


for name, path, base, fail, shape in [
        ("drive", "C:\\a\\b\\c.txt", "c:/A/x/../y", 0, 0),
        ("unc", "//srv/sh/x/f.tar.gz", "\\\\SRV\\sh\\x\\g", 0, 0),
        ("relative", "..\\a\\..\\..\\b", "c\\.\\d", 0, 0),
        ("extended", "\\\\?\\C:\\a\\..", "\\\\?\\c:\\A", 0, 0),
        ("device-dots", "\\\\.\\pipe\\...", "C:..", 0, 0),
        ("failures", "C:\\a\\b.txt", "C:\\a\\c", 3, 0),
        ("double-byte", "C:\\\x95\\\\x/\x95/", "c:\\\x95\\", 0, 1),
        ("utf8", "C:\\\xc3\xa9\\a.\xc3\xa9", "C:\\\xc3\x89", 0, 2)]:
    seed("fuzz_path_ops", name, opstext(path, False) + opstext(base, False) + bytes([fail, shape]) +
         opstext(path, True) + opstext(base, True) + bytes([fail]))


# fuzz_join_within: for each width, a byte that picks the base (modulo 4 not 0: one of the
# target's list, by the byte modulo its length; 0: a text of its own follows), the part as in
# fuzz_path_ops, then a byte whose value modulo 8 picks the allocation to fail; before the
# narrow round's, a byte that picks the ANSI code page's shape (modulo 3: the stand-in's, 932,
# UTF-8); see fuzz/fuzz_join_within.cpp.
for name, pick, part, fail, shape in [
        ("plain", 1, "a/./b\\c.txt", 0, 0),
        ("climbs-out", 2, "a/../../x", 0, 0),
        ("climbs-back", 3, "a/b/../../c", 0, 0),
        ("drive", 1, "C:x", 0, 0),
        ("unc", 5, "\\\\srv\\sh\\x", 0, 0),
        ("device", 6, "x/CON.txt", 0, 0),
        ("trailing-dot", 7, "x./y", 0, 0),
        ("stream", 9, "a:b", 0, 0),
        ("dots-only", 1, "./.", 0, 0),
        ("failures", 1, "a\\b", 1, 0),
        ("double-byte", 1, "\x95\\..\\..", 0, 1),
        ("double-byte-base", 0, "x", 0, 1),
        ("utf8", 1, "\xc3\xa9/LPT\xc2\xb9", 0, 2)]:
    narrow_base = opstext("C:\\up\x81", False) if pick == 0 else b""
    wide_base = opstext("C:\\up", True) if pick == 0 else b""
    seed("fuzz_join_within", name, bytes([shape, pick]) + narrow_base + opstext(part, False) +
         bytes([fail, pick]) + wide_base + opstext(part, True) + bytes([fail]))


# fuzz_matching: rounds of a width byte (even: narrow) and then texts, each a length byte and one
# byte a character, read modulo the text's alphabet (a name, a pattern list, three texts to order,
# a text to expand); see fuzz/fuzz_matching.cpp.
def over(alphabet, s):
    return bytes([len(s)]) + bytes(alphabet.index(c) for c in s)


NAME, LIST, ORDER_A, ORDER_B, DIGITS, EXPAND = "aAb.x ;", "aBb.x*?; ", "aB0129.", "ab0129", "0129", "%%aB "
for name, width, parts in [
        ("star-list", 0, ("ab.x", "*.x; a*;", "a9.B", "a10b", "0010", "%a%B%%")),
        ("every-name", 1, ("ab", "*.*", "a01", "a1", "01", "%aB% %")),
        ("empty-pattern", 0, ("ab", " ;b", "9", "a", "00", "%%a%")),
        ("empty-name", 1, ("", ";", "a0", "a00", "000", "%")),
        ("question", 1, ("a;b", "??*?", "B2.", "b2", "2", "a%B"))]:
    seed("fuzz_matching", name, bytes([width]) + over(NAME, parts[0]) + over(LIST, parts[1]) +
         over(ORDER_A, parts[2]) + over(ORDER_B, parts[3]) + over(DIGITS, parts[4]) +
         over(EXPAND, parts[5]))
# fuzz_command_line: a shape byte (0: the platform's code page, 1: 932, 2: 65001), a width byte
# (odd: 16-bit), an allocation-failure byte, a word count byte, the words, then a raw line; see
# fuzz/fuzz_command_line.cpp.
def words16(*texts):
    out = b""
    for t in texts:
        units = t.encode("utf-16-le")
        out += bytes([len(units) // 2]) + units
    return out


seed("fuzz_command_line", "narrow-quotes-and-backslashes",
     b"\x00\x00\x00\x05" + text("C:\\Program Files\\t.exe") + text("a b\\") + text("") +
     text('say \\"hi\\"') + text("100% & more") + text('p "a""b c" d\\\\"e'))
seed("fuzz_command_line", "double-byte-second-byte-5c",
     b"\x01\x00\x00\x04" + text("\x83\x5c.exe") + text('\x83\x5c"x \x83\x5c') + text("a\x83") +
     text("\x83\x5c\\") + text('p "\x83\x5c" \x83\x5c\\"'))
seed("fuzz_command_line", "utf8-and-failure",
     b"\x02\x00\x03\x03" + text("t\xc3\xa9") + text("\xe4\xb8\xad \\") + text("a\tb\nc\vd") +
     text('x\\\\\\"y'))
seed("fuzz_command_line", "wide-surrogates-and-cmd",
     b"\x00\x01\x00\x04" + words16("t\u00e9.exe", "\U0001F600 \\", '"&calc&"', "a!b^c") +
     words16('p "\U0001F600""x" \\\\'))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")
    for target, seeds in SEEDS.items():
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
