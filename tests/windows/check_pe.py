#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the headers of the built wintext.dll.

- imports: only the allowed system DLLs, and each required service from its DLL;
- no thread-local storage: the TLS data directory entry is empty and there is no .tls section;
- no global constructors: the constructor list between __CTOR_LIST__ and __DTOR_LIST__ holds
  only its two sentinels, and there is no .CRT section of C runtime initialisers;
- the entry point is DllMain itself.

Reads everything through the target's objdump (-p, -h) and nm.
"""
import argparse
import re
import subprocess
import sys


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def imports(private_headers):
    """{dll name (lower case): set of imported names} from objdump -p."""
    table = {}
    current = None
    for line in private_headers.splitlines():
        m = re.match(r"\s*DLL Name:\s*(\S+)", line)
        if m:
            current = table.setdefault(m.group(1).lower(), set())
            continue
        if current is None:
            continue
        # Rows of the hint/name table: "<vma>  <hint>  <name>"
        m = re.match(r"\s*[0-9a-fA-F]+\s+[0-9a-fA-F]+\s+(\S+)\s*$", line)
        if m:
            current.add(m.group(1))
        elif not line.strip():
            current = None
    return table


def header_value(private_headers, field):
    m = re.search(r"^" + field + r"\s+([0-9a-fA-F]+)", private_headers, re.M)
    return int(m.group(1), 16) if m else None


def data_directory(private_headers, index):
    m = re.search(r"^Entry %x ([0-9a-fA-F]+) ([0-9a-fA-F]+)" % index, private_headers, re.M)
    return (int(m.group(1), 16), int(m.group(2), 16)) if m else None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dll", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--nm", required=True)
    parser.add_argument("--allow", action="append", default=[],
                        help="a DLL the library may import from")
    parser.add_argument("--require", action="append", default=[],
                        help="DLL:function that the library must import")
    args = parser.parse_args()

    private = run(args.objdump, "-p", args.dll)
    sections = run(args.objdump, "-h", args.dll)
    symbols = {}
    for line in run(args.nm, args.dll).splitlines():
        parts = line.split()
        if len(parts) == 3:
            symbols[parts[2]] = int(parts[0], 16)

    failures = []
    table = imports(private)
    allowed = {name.lower() for name in args.allow}
    for dll in sorted(table):
        print("imports from %s: %s" % (dll, ", ".join(sorted(table[dll]))))
        if dll not in allowed:
            failures.append("imports from %s, which is not allowed" % dll)
    for item in args.require:
        dll, function = item.split(":", 1)
        if function not in table.get(dll.lower(), set()):
            failures.append("does not import %s from %s" % (function, dll))

    tls = data_directory(private, 9)
    if tls is None:
        failures.append("no TLS data directory entry in the headers")
    elif tls != (0, 0):
        failures.append("has a TLS directory at %x (%x bytes)" % tls)
    section_names = re.findall(r"^\s*\d+\s+(\S+)", sections, re.M)
    for name in (".tls", ".CRT"):
        if name in section_names:
            failures.append("has a %s section" % name)

    if "__CTOR_LIST__" not in symbols or "__DTOR_LIST__" not in symbols:
        failures.append("no __CTOR_LIST__/__DTOR_LIST__ symbols to check")
    else:
        size = symbols["__DTOR_LIST__"] - symbols["__CTOR_LIST__"]
        if size != 16:
            failures.append("constructor list of %d bytes: %d global constructors"
                            % (size, size // 8 - 2))

    base = header_value(private, "ImageBase")
    entry = header_value(private, "AddressOfEntryPoint")
    if base is None or entry is None or "DllMain" not in symbols:
        failures.append("cannot find the entry point or DllMain")
    elif base + entry != symbols["DllMain"]:
        failures.append("entry point at %x is not DllMain (%x)" % (base + entry,
                                                                   symbols["DllMain"]))

    for failure in failures:
        print("FAIL: " + failure)
    print("%s: %d problems" % (args.dll, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
