#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the headers of the built wintext.dll.

- imports: only the allowed system DLLs, and each required service from its DLL;
- no thread-local storage: the TLS data directory entry is empty and there is no .tls section;
- no global constructors: no compiler-made initialiser function (_GLOBAL__sub_I_*, and clang's
  __cxx_global_var_init*) in the symbol table; where the linker defines the constructor list
  (GNU ld: __CTOR_LIST__ to __DTOR_LIST__), it holds only its two sentinels; and there is no .CRT
  section of C runtime initialisers (lld merges .ctors and .CRT into .rdata, so for lld the
  symbol table alone shows them);
- the entry point is set (AddressOfEntryPoint is not 0) and is the entry function itself:
  DllMain, which 32-bit x86 decorates as _DllMain@12 (the symbol table's name is given).

Reads everything through the target's objdump (-p, -h) and nm. Handles PE32 (32-bit x86, 4-byte
pointers, C names with a leading underscore) and PE32+ (x86-64).
"""
import argparse
import re
import subprocess
import sys


PE32 = 0x10B
PE32_PLUS = 0x20B
# The functions that GCC and clang make to run a translation unit's dynamic initialisers (with
# the extra leading underscore of 32-bit x86 C names).
INITIALISER = re.compile(r"^_?(_GLOBAL__sub_I_|__cxx_global_var_init)")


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
    parser.add_argument("--entry", default="DllMain",
                        help="the entry function's name in the symbol table")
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

    magic = header_value(private, "Magic")
    if magic not in (PE32, PE32_PLUS):
        failures.append("not a PE32 or PE32+ image (Magic %s)" % magic)
        pointer = 8
    else:
        pointer = 4 if magic == PE32 else 8

    if not symbols:
        failures.append("no symbol table: cannot look for constructors or the entry point")
    initialisers = sorted(name for name in symbols if INITIALISER.match(name))
    for name in initialisers:
        failures.append("global constructor %s" % name)
    # 32-bit x86 names C symbols with a leading underscore; GNU ld defines both spellings.
    ctor = symbols.get("__CTOR_LIST__", symbols.get("___CTOR_LIST__"))
    dtor = symbols.get("__DTOR_LIST__", symbols.get("___DTOR_LIST__"))
    if (ctor is None) != (dtor is None):
        failures.append("only one of __CTOR_LIST__ and __DTOR_LIST__ is defined")
    elif ctor is not None:
        size = dtor - ctor
        if size != 2 * pointer:
            failures.append("constructor list of %d bytes: %d global constructors"
                            % (size, size // pointer - 2))
    print("constructors: %d initialiser functions, constructor list %s"
          % (len(initialisers), "absent" if ctor is None else "checked"))

    base = header_value(private, "ImageBase")
    entry = header_value(private, "AddressOfEntryPoint")
    if base is None or entry is None:
        failures.append("cannot read ImageBase and AddressOfEntryPoint")
    elif entry == 0:
        failures.append("no entry point (AddressOfEntryPoint is 0)")
    elif args.entry not in symbols:
        failures.append("no symbol %s to compare the entry point with" % args.entry)
    elif base + entry != symbols[args.entry]:
        failures.append("entry point at %x is not %s (%x)" % (base + entry, args.entry,
                                                              symbols[args.entry]))
    else:
        print("entry point: %s at %x" % (args.entry, base + entry))

    for failure in failures:
        print("FAIL: " + failure)
    print("%s: %d problems" % (args.dll, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
