#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the version resource of the built wintext.dll.

Reads the DLL itself (no toolchain program): the PE headers, the resource directory, and the
VS_VERSIONINFO resource in it: the fixed part (signature, file and product version, file type
DLL) and the strings of its StringFileInfo table.
"""
import argparse
import struct
import sys

RT_VERSION = 16
VFT_DLL = 2
FIXED_SIGNATURE = 0xFEEF04BD


class PeImage:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not a PE image (no MZ header)")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE image (no PE signature)")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        # The data directories follow the fixed part of the optional header (PE32 / PE32+).
        directories = optional + (96 if magic == 0x10B else 112)
        self.resource_rva, self.resource_size = struct.unpack_from("<II", data, directories + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((rva, max(size, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("address %x is in no section" % rva)

    def resource_entries(self, directory):
        """(id or name offset, is_directory, target offset) for one resource directory."""
        base = self.offset(self.resource_rva)
        named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
            yield ident, bool(target & 0x80000000), target & 0x7FFFFFFF

    def version_resource(self):
        """The bytes of the first RT_VERSION resource, or None."""
        if not self.resource_rva:
            return None
        for ident, is_dir, target in self.resource_entries(0):
            if ident != RT_VERSION or not is_dir:
                continue
            # type -> name -> language -> data entry
            for _, name_is_dir, names in self.resource_entries(target):
                if name_is_dir:
                    for _, lang_is_dir, leaf in self.resource_entries(names):
                        if not lang_is_dir:
                            base = self.offset(self.resource_rva)
                            rva, size = struct.unpack_from("<II", self.data, base + leaf)
                            start = self.offset(rva)
                            return self.data[start:start + size]
        return None


def align4(n):
    return (n + 3) & ~3


def read_block(data, at):
    """One version-information block: (key, value bytes, value length field, type, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = align4(key_end + 2)
    # Text values count 16-bit units, binary ones bytes.
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[value_at:value_at + value_bytes]
    children = []
    child = align4(value_at + value_bytes)
    while child < end:
        block = read_block(data, child)
        children.append(block)
        if block[5] <= child:
            break
        child = align4(block[5])
    return key, value, value_length, kind, children, end


def parse_version(resource):
    key, fixed, _, _, children, _ = read_block(resource, 0)
    if key != "VS_VERSION_INFO":
        raise ValueError("version resource key is %r" % key)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed, 0)
    if signature != FIXED_SIGNATURE:
        raise ValueError("fixed version information has signature %x" % signature)
    file_type = struct.unpack_from("<I", fixed, 36)[0]
    strings = {}
    for child in children:
        if child[0] != "StringFileInfo":
            continue
        for table in child[4]:
            for entry in table[4]:
                strings[entry[0]] = entry[1].decode("utf-16-le").rstrip("\0")

    def dotted(ms, ls):
        return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    return {"file": dotted(file_ms, file_ls), "product": dotted(product_ms, product_ls),
            "type": file_type, "strings": strings}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dll", required=True)
    parser.add_argument("--version", required=True, help="major.minor.patch")
    parser.add_argument("--copyright", required=True, help="the licence's copyright line")
    args = parser.parse_args()

    with open(args.dll, "rb") as f:
        resource = PeImage(f.read()).version_resource()
    if resource is None:
        print("FAIL: %s has no version resource" % args.dll)
        return 1
    info = parse_version(resource)
    strings = info["strings"]
    for name in sorted(strings):
        print("%s: %s" % (name, strings[name]))
    numeric = args.version + ".0"
    failures = []
    if info["file"] != numeric or info["product"] != numeric:
        failures.append("fixed versions %s / %s, not %s" % (info["file"], info["product"], numeric))
    if info["type"] != VFT_DLL:
        failures.append("file type %d, not a DLL" % info["type"])
    wanted = {"FileVersion": args.version, "ProductVersion": args.version,
              "ProductName": "wintext", "OriginalFilename": "wintext.dll",
              "InternalName": "wintext"}
    for name, value in wanted.items():
        if strings.get(name) != value:
            failures.append("%s is %r, not %r" % (name, strings.get(name), value))
    if not strings.get("FileDescription"):
        failures.append("no FileDescription")
    if args.copyright not in strings.get("LegalCopyright", ""):
        failures.append("LegalCopyright does not hold %r" % args.copyright)
    for failure in failures:
        print("FAIL: " + failure)
    print("%s: version %s, %d problems" % (args.dll, info["file"], len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
