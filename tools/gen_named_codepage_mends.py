#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Generates the mends of the Linux stand-ins' code pages by number (standin_named_mends.inc).

Off Windows the library reads the Windows code pages through the C library's iconv, one byte and
one pair of bytes at a time. Which bytes begin a pair is Windows' (iconv knows no lead bytes for the
user-defined areas of 949 and 950, and would read the byte after one as a character of its own).
Where iconv has no reading of a byte and Windows has one, the stand-ins take the Windows reading
from this table: the bytes that the single-byte code
pages leave undefined (Windows reads most as the control character of the same value, some as a
private-use character), and the single bytes of the double-byte code pages that begin no pair
and that iconv refuses (932's 80, A0 and FD-FF). Pairs in the user-defined areas of the
double-byte code pages (which Windows reads as private-use characters) are not mended: those
characters are each system's own (the comparison test names them).

The Windows readings come from CAPTURE, written by --capture from the output of the Windows
build's named_codepage_dump program run under Wine (tests/crosscheck).

Usage: tools/gen_named_codepage_mends.py [FILE]          write (default:
                                                        src/platform/standin_named_mends.inc)
       tools/gen_named_codepage_mends.py --check FILE  fail unless FILE is what this writes
       tools/gen_named_codepage_mends.py --capture DUMP  keep the mends from a Windows dump
"""
import ctypes
import ctypes.util
import pathlib
import re
import sys

import generated_file

GENERATOR = "tools/gen_named_codepage_mends.py"
OUTPUT = "src/platform/standin_named_mends.inc"
CAPTURE = pathlib.Path(__file__).resolve().parent / "data" / "win32_named_codepage_mends.txt"

# The code pages that the stand-ins read through iconv, and iconv's (glibc's) names for them.
ICONV_NAMES = {
    437: "IBM437", 850: "IBM850", 852: "IBM852", 866: "IBM866", 874: "CP874",
    1250: "CP1250", 1251: "CP1251", 1252: "CP1252", 1253: "CP1253", 1254: "CP1254",
    1255: "CP1255", 1256: "CP1256", 1257: "CP1257", 1258: "CP1258",
    932: "CP932", 936: "CP936", 949: "CP949", 950: "CP950",
}
DOUBLE_BYTE = (932, 936, 949, 950)


class Iconv:
    """iconv of the C library, through ctypes: the reading of a few bytes as UTF-16 units."""

    def __init__(self):
        libc = ctypes.CDLL(ctypes.util.find_library("c") or None, use_errno=True)
        libc.iconv_open.restype = ctypes.c_void_p
        libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        libc.iconv.restype = ctypes.c_size_t
        libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
        libc.iconv_close.argtypes = [ctypes.c_void_p]
        self.libc = libc
        self.out = ctypes.create_string_buffer(16)

    def opener(self, to, source):
        cd = self.libc.iconv_open(to.encode(), source.encode())
        return None if cd in (None, ctypes.c_void_p(-1).value) else cd

    def run(self, cd, data):
        """The bytes iconv writes for data, or (None, errno) where it fails."""
        inbuf = ctypes.create_string_buffer(data, len(data))
        inp = ctypes.c_void_p(ctypes.addressof(inbuf))
        inleft = ctypes.c_size_t(len(data))
        outp = ctypes.c_void_p(ctypes.addressof(self.out))
        outleft = ctypes.c_size_t(len(self.out))
        self.libc.iconv(cd, None, None, None, None)
        if self.libc.iconv(cd, ctypes.byref(inp), ctypes.byref(inleft), ctypes.byref(outp),
                           ctypes.byref(outleft)) == ctypes.c_size_t(-1).value:
            return None, ctypes.get_errno()
        self.libc.iconv(cd, None, None, ctypes.byref(outp), ctypes.byref(outleft))
        return self.out.raw[:len(self.out) - outleft.value], 0


def read_units(iconv, cd, data):
    """iconv's reading of data as one unit, or None; and whether it was cut short (EINVAL)."""
    out, error = iconv.run(cd, data)
    if out is None or len(out) != 2:
        return None, error == 22
    return out[0] | out[1] << 8, False


def iconv_readings(code_page, iconv=None, lead_ranges=None):
    """{bytes value: unit or None} for every byte (1-FF) and, in a double-byte code page, every
    pair of a lead byte (of lead_ranges, or else those that iconv finds cut short alone); and
    the set of lead bytes."""
    iconv = iconv or Iconv()
    cd = iconv.opener("UTF-16LE", ICONV_NAMES[code_page])
    if cd is None:
        return None, None
    readings, leads = {}, set()
    for b in range(1, 256):
        unit, cut = read_units(iconv, cd, bytes([b]))
        readings[b] = unit
        if cut and code_page in DOUBLE_BYTE:
            leads.add(b)
    if lead_ranges is not None:
        leads = {b for first, last in lead_ranges for b in range(first, last + 1)}
    for lead in sorted(leads):
        for trail in range(1, 256):
            readings[lead << 8 | trail] = read_units(iconv, cd, bytes([lead, trail]))[0]
    iconv.libc.iconv_close(cd)
    return readings, leads


def parse_dump(text):
    """{code page: {section: [tokens]}} of a named_codepage_dump output."""
    pages, current, section = {}, None, None
    for line in text.splitlines():
        m = re.match(r"\[cp (\d+)\]( unavailable)?$", line)
        if m:
            current = pages.setdefault(int(m.group(1)), {})
            if m.group(2):
                current["unavailable"] = []
            continue
        m = re.match(r"\[(.+)\]$", line)
        if m:
            section = current.setdefault(m.group(1), [])
            continue
        section.extend(line.split())
    return pages


def windows_readings(page):
    """{bytes value: the units Windows reads (a "+"-joined text)} of a dumped code page."""
    out = {b: v for b, v in enumerate(page["bytes"]) if b != 0}
    for name, row in page.items():
        if name.startswith("pairs "):
            lead = int(name[6:], 16)
            out.update({lead << 8 | t: v for t, v in enumerate(row) if t != 0})
    return out


def is_user_defined(unit_text):
    return re.fullmatch(r"E[0-9A-F]{3}|F[0-8][0-9A-F]{2}", unit_text) is not None


def windows_leads(page):
    """The lead bytes of a dumped double-byte code page: those that take the byte after them."""
    return {int(name[6:], 16) for name, row in page.items()
            if name.startswith("pairs ") and "+" not in row[0x41]}


def mends_from(pages, iconv=None):
    """[(code page, bytes, unit)]: the Windows readings of single bytes that iconv refuses and
    that begin no pair on Windows; and [(code page, lead byte)]: the lead bytes of Windows."""
    iconv = iconv or Iconv()
    mends, leads_out = [], []
    for code_page in sorted(ICONV_NAMES):
        readings, _ = iconv_readings(code_page, iconv)
        page = pages[code_page]
        win = windows_readings(page)
        leads = windows_leads(page) if code_page in DOUBLE_BYTE else set()
        leads_out += [(code_page, lead) for lead in sorted(leads)]
        for b in range(1, 256):
            if readings[b] is None and b not in leads:
                mends.append((code_page, b, int(win[b], 16)))
    return mends, leads_out


def read_capture(path=CAPTURE):
    """[(code page, byte, unit)] and {code page: lead byte ranges [(first, last)]}."""
    mends, leads = [], {}
    for line in pathlib.Path(path).read_text().splitlines():
        line = line.split("#", 1)[0].split()
        if line and line[1] == "lead":
            leads[int(line[0])] = [tuple(int(b, 16) for b in r.split("-")) for r in line[2:]]
        elif line:
            mends.append((int(line[0]), int(line[1], 16), int(line[2], 16)))
    return mends, leads


def ranges(values):
    out = []
    for v in sorted(values):
        if out and out[-1][1] == v - 1:
            out[-1][1] = v
        else:
            out.append([v, v])
    return out


def write_capture(dump, path=CAPTURE):
    pages = parse_dump(pathlib.Path(dump).read_text())
    lines = ["# SPDX-License-Identifier: MIT",
             "# The Windows readings (MultiByteToWideChar, flags 0) of the single bytes that iconv",
             "# does not read, in the code pages that the stand-ins read through iconv: code page,",
             "# byte, unit. Written by " + GENERATOR + " --capture from the output of",
             "# named_codepage_dump under Wine; do not edit."]
    mends, leads = mends_from(pages)
    lines += ["%d %02X %04X" % m for m in mends]
    lines.append("# The lead bytes of the double-byte code pages (GetCPInfo's LeadByte ranges):")
    for code_page in DOUBLE_BYTE:
        found = ranges([lead for cp, lead in leads if cp == code_page])
        lines.append("%d lead %s" % (code_page, " ".join("%02X-%02X" % tuple(r) for r in found)))
    pathlib.Path(path).write_text("\n".join(lines) + "\n")


def generate(capture):
    mends, leads = capture
    lines = ["// SPDX-License-Identifier: MIT",
             "// Generated by " + GENERATOR + " from tools/data/" + CAPTURE.name + "; do not edit.",
             "// The Windows readings of the bytes that iconv does not read: code page, byte, unit.",
             "struct NamedMend {",
             "  unsigned codePage;",
             "  unsigned bytes;",
             "  uint16_t unit;",
             "};",
             "const NamedMend kNamedMends[] = {"]
    lines += ["    {%d, 0x%02X, 0x%04X}," % m for m in mends]
    lines.append("};")
    lines += ["// The lead bytes of the double-byte code pages, as Windows has them: code page, first, last.",
              "struct NamedLeads {",
              "  unsigned codePage;",
              "  unsigned char first;",
              "  unsigned char last;",
              "};",
              "const NamedLeads kNamedLeads[] = {"]
    for code_page in DOUBLE_BYTE:
        lines += ["    {%d, 0x%02X, 0x%02X}," % (code_page, first, last)
                  for first, last in leads[code_page]]
    lines.append("};")
    return lines


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--capture":
        write_capture(sys.argv[2])
        return
    check, out = generated_file.target(OUTPUT)
    generated_file.emit(generate(read_capture()), out, check, GENERATOR)


if __name__ == "__main__":
    main()
