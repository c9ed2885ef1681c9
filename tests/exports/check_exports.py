#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that a built wintext library exports exactly the expected symbols.

Reads the dynamic symbol table of an ELF shared object (nm -D) or the export table of a PE DLL
(objdump -p), demangles the names (c++filt) and compares them with the union of the *.txt lists
in the expected folder (one demangled name per line; '#' starts a comment). The word size_t in
an expected name stands for the target's spelling of it, given by --size-t.

With --def, checks instead that a module-definition file (wintext.def) lists exactly the DLL's
undecorated exports, the plain functions.
"""
import argparse
import pathlib
import re
import subprocess
import sys

# Symbols that the toolchain itself puts into every ELF shared object.
ELF_TOOLCHAIN = {"_init", "_fini", "__bss_start", "_edata", "_end"}


def elf_exports(library, nm):
    out = subprocess.run([nm, "-D", "--defined-only", library], check=True,
                         capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[1] not in ("U", "w", "v"):
            names.add(parts[2].split("@")[0])
    return names - ELF_TOOLCHAIN


def pe_exports(library, objdump):
    out = subprocess.run([objdump, "-p", library], check=True, capture_output=True,
                         text=True).stdout
    names = set()
    in_table = False
    for line in out.splitlines():
        if "[Ordinal/Name Pointer] Table" in line:
            in_table = True
            continue
        if in_table:
            m = re.match(r"\s*\[\s*\d+\]\s+(\S+)", line)
            if m:
                names.add(m.group(1))
            elif line.strip():
                in_table = False
    return names


def demangle(names, cxxfilt):
    # Export tables and dynamic symbol tables hold the names as the linker sees them from
    # outside: no leading underscore to strip, even where the target's C names have one in its
    # object files (32-bit x86 Windows, whose c++filt strips it by default).
    ordered = sorted(names)
    out = subprocess.run([cxxfilt, "--no-strip-underscore"], input="\n".join(ordered),
                         check=True, capture_output=True, text=True).stdout.splitlines()
    return set(out)


def expected_names(folder, size_t):
    names = set()
    for path in sorted(pathlib.Path(folder).glob("*.txt")):
        for line in path.read_text().splitlines():
            line = line.split("#", 1)[0].strip()
            if line:
                names.add(re.sub(r"\bsize_t\b", size_t, line))
    return names


def def_exports(path):
    """The names in the EXPORTS section of a module-definition file, and its VERSION (or None)."""
    names = set()
    version = None
    in_exports = False
    for line in pathlib.Path(path).read_text().splitlines():
        line = line.split(";", 1)[0].strip()
        if not line:
            continue
        if line.split()[0] in ("LIBRARY", "NAME", "DESCRIPTION", "HEAPSIZE", "STACKSIZE",
                               "SECTIONS", "VERSION"):
            in_exports = False
            if line.split()[0] == "VERSION":
                version = line.split()[1]
        elif line == "EXPORTS":
            in_exports = True
        elif in_exports:
            names.add(line.split()[0])
    return names, version


def pe_image_version(library, objdump):
    """The DLL's image version from its optional header, as "major.minor"."""
    out = subprocess.run([objdump, "-p", library], check=True, capture_output=True,
                         text=True).stdout
    fields = dict(re.findall(r"^(M(?:aj|in)orImageVersion)\s+(\d+)", out, re.M))
    return f"{fields.get('MajorImageVersion')}.{fields.get('MinorImageVersion')}"


def compare(actual, expected, what):
    missing = sorted(expected - actual)
    extra = sorted(actual - expected)
    for name in missing:
        print("missing: " + name)
    for name in extra:
        print("unexpected: " + name)
    print(f"{len(actual)} {what}, {len(expected)} expected, {len(missing)} missing, "
          f"{len(extra)} unexpected")
    return 1 if missing or extra else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--library", required=True)
    parser.add_argument("--expected", help="folder of *.txt lists")
    parser.add_argument("--def", dest="def_file", help="module-definition file to check instead")
    parser.add_argument("--format", choices=["elf", "pe"], default="elf")
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--objdump", default="objdump")
    parser.add_argument("--cxxfilt", default="c++filt")
    parser.add_argument("--size-t", default="unsigned long",
                        help="how the demangler spells size_t for the target")
    args = parser.parse_args()

    raw = (elf_exports(args.library, args.nm) if args.format == "elf"
           else pe_exports(args.library, args.objdump))
    if args.def_file:
        # C++ members are exported under their mangled names; the rest are the plain functions.
        plain = {name for name in raw if not name.startswith("_Z")}
        names, version = def_exports(args.def_file)
        image = pe_image_version(args.library, args.objdump)
        status = 0
        if version != image:
            print(f"the .def file's VERSION is {version}, the DLL's image version {image}")
            status = 1
        return compare(names, plain, "in the .def file") or status
    if not args.expected:
        parser.error("--expected or --def is required")
    return compare(demangle(raw, args.cxxfilt), expected_names(args.expected, args.size_t), "exported")


if __name__ == "__main__":
    sys.exit(main())
