#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The install and package checks that tests/package registers with CTest.

  check_package.py [--cmake P] [--cpack P] [--c++filt P] [--size-t S] COMMAND ...

  check_package.py install BUILD PREFIX
      a fresh `cmake --install BUILD --prefix PREFIX`
  check_package.py files ROOT [--expect FILE...] [--refuse REGEX] [--grep FILE REGEX] [--empty]
      the files under ROOT: every expected one present, none matching REGEX, FILE holding a line
      that matches REGEX; or, with --empty, no file at all (a missing ROOT is empty)
  check_package.py debian BUILD OUT --version V --expected DIR
      the Debian packages made by cpack from BUILD into OUT: control fields, file lists, lintian,
      the symbols file (it matches the library, and stamps each symbol with the version that
      brought it, by the exports test's lists in DIR); both unpacked into OUT/root
  check_package.py abi LIBRARY OUT RECORD... --headers DIR...
      the library's ABI (libabigail's abidw over the public headers in DIR, into OUT) against
      each recorded one (abi/, tools/abi_baseline.sh): a removed or changed function or
      variable (a public struct's layout, a parameter's type) fails; additions are listed
  check_package.py zip BUILD OUT --name NAME
      the Windows .zip NAME.zip made by cpack from BUILD into OUT: its file list; unpacked into
      OUT (OUT/NAME is the installed tree)
"""
import argparse
import pathlib
import re
import shutil
import subprocess
import sys
import zipfile

SIZE_T = "unsigned long"


def fail(message):
    sys.exit(message)


TOOLS = {"cmake": "cmake", "cpack": "cpack", "c++filt": "c++filt"}


def run(*command, **options):
    command = (TOOLS.get(command[0], command[0]),) + command[1:]
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


def check_files(what, files, expect=(), refuse=None):
    missing = sorted(set(expect) - set(files))
    if missing:
        fail(f"missing from {what}:\n  " + "\n  ".join(missing))
    if refuse:
        unexpected = sorted(f for f in files if re.search(refuse, f))
        if unexpected:
            fail(f"unexpected files in {what}:\n  " + "\n  ".join(unexpected))
    print(f"{what}: {len(files)} files, all expected ones present")


def tree_files(root):
    root = pathlib.Path(root)
    if not root.exists():
        return []
    return sorted(str(p.relative_to(root)) for p in root.rglob("*")
                  if p.is_file() or p.is_symlink())


def cpack(build, generator, out):
    out = pathlib.Path(out)
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    run("cpack", "--config", str(pathlib.Path(build) / "CPackConfig.cmake"), "-G", generator,
        "-B", str(out))
    return out


def install(args):
    shutil.rmtree(args.prefix, ignore_errors=True)
    run("cmake", "--install", args.build, "--prefix", args.prefix)
    print(f"installed {args.build} into {args.prefix}")


def files(args):
    found = tree_files(args.root)
    if args.empty:
        if found:
            fail(f"{args.root} holds files:\n  " + "\n  ".join(found))
        print(f"{args.root}: no files, as expected")
        return
    check_files(args.root, found, args.expect, args.refuse)
    for name, pattern in args.grep:
        text = (pathlib.Path(args.root) / name).read_text()
        if not re.search(pattern, text, re.M):
            fail(f"{name} has no line matching {pattern}")


def expected_names(folder):
    """{demangled name: True for an addition, False for the first interface}."""
    names = {}
    for path in sorted(pathlib.Path(folder).glob("*.txt")):
        for line in path.read_text().splitlines():
            line = line.split("#", 1)[0].strip()
            if line:
                names[re.sub(r"\bsize_t\b", SIZE_T, line)] = path.name == "additions.txt"
    return names


def check_symbols(symbols, version, folder):
    """Each symbol of the first interface at N.0.0; each addition later, up to this version."""
    lines = [line.split() for line in symbols.splitlines()[1:] if line.strip()]
    mangled = [fields[0].split("@")[0] for fields in lines]
    demangled = run("c++filt", "--no-strip-underscore", input="\n".join(mangled)).splitlines()
    first = version.split(".")[0] + ".0.0"
    added = expected_names(folder)
    key = lambda v: tuple(int(part) for part in v.split("."))
    wrong = []
    for name, fields in zip(demangled, lines):
        stamp = fields[1]
        if name not in added:
            wrong.append(f"{name}: in no list of the exports test")
        elif not added[name] and stamp != first:
            wrong.append(f"{name}: of the first interface, stamped {stamp} rather than {first}")
        elif added[name] and not key(first) < key(stamp) <= key(version):
            wrong.append(f"{name}: an addition, stamped {stamp}")
    if wrong:
        fail("symbols file:\n  " + "\n  ".join(wrong))
    print(f"symbols file: {len(lines)} symbols, the first interface at {first}, the additions "
          f"after it")


def deb_files(deb):
    listing = run("dpkg-deb", "-c", str(deb)).splitlines()
    return sorted(line.split()[5][2:] for line in listing if not line.split()[5].endswith("/"))


def debian(args):
    out = cpack(args.build, "DEB", args.out)
    triplet = run("dpkg-architecture", "-qDEB_HOST_MULTIARCH").strip()
    runtime = next(out.glob("libwintext1_*.deb"))
    dev = next(out.glob("libwintext-dev_*.deb"))
    field = lambda deb, name: run("dpkg-deb", "-f", str(deb), name).strip()
    for deb in (runtime, dev):
        print(deb.name + ":")
        print("  " + run("dpkg-deb", "-f", str(deb), "Package", "Version", "Section", "Multi-Arch",
                         "Depends").strip().replace("\n", "\n  "))
    if field(runtime, "Version") != args.version:
        fail(f"{runtime.name} has version {field(runtime, 'Version')}, not {args.version}")
    if field(dev, "Depends") != f"libwintext1 (= {field(runtime, 'Version')})":
        fail("libwintext-dev does not depend on exactly its libwintext1")
    lib = f"usr/lib/{triplet}"
    found = deb_files(runtime)
    check_files(runtime.name, found, [
        f"{lib}/libwintext.so.1", "usr/share/doc/libwintext1/copyright",
        "usr/share/doc/libwintext1/changelog.gz", f"{lib}/libwintext.so.{args.version}"],
        r"include/|\.so$|cmake|pkgconfig|testhooks")
    headers = ["export.h", "string.h", "caption.h", "charset.h", "path.h", "version.h",
               "wintext.h"]
    check_files(dev.name, deb_files(dev), [f"usr/include/wintext/{h}" for h in headers] + [
        f"{lib}/libwintext.so", f"{lib}/cmake/wintext/wintextConfig.cmake",
        f"{lib}/cmake/wintext/wintextConfigVersion.cmake",
        f"{lib}/cmake/wintext/wintextTargets.cmake", f"{lib}/pkgconfig/wintext.pc",
        "usr/share/doc/libwintext-dev/copyright", "usr/share/doc/libwintext-dev/changelog.gz"],
        r"\.so\.|testhooks|bin/|demo|consumer")
    # Debian's checker, every tag shown: no error (the warnings that remain are explained in the
    # README's package section).
    lint = subprocess.run(["lintian", "--fail-on", "error", "--pedantic", "--info",
                           "--tag-display-limit", "0", str(runtime), str(dev)],
                          capture_output=True, text=True)
    for line in (lint.stdout + lint.stderr).splitlines():
        if not line.startswith(("N:", "running with root")):
            print(line)
    if lint.returncode != 0:
        fail("lintian reports errors")
    # The symbols control file matches the packaged library exactly, and stamps its versions.
    control = out / "runtime"
    run("dpkg-deb", "-R", str(runtime), str(control))
    run("dpkg-gensymbols", "-plibwintext1", "-v" + args.version, "-Pruntime",
        "-Iruntime/DEBIAN/symbols", "-c4", "-O/dev/null", cwd=out)
    check_symbols((control / "DEBIAN" / "symbols").read_text(), args.version, args.expected)
    # Unpacked side by side, the packages' tree is relocatable: the consumers find it both ways.
    for deb in (runtime, dev):
        run("dpkg-deb", "-x", str(deb), str(out / "root"))


def windows_zip(args):
    out = cpack(args.build, "ZIP", args.out)
    archive = out / (args.name + ".zip")
    if not archive.exists():
        fail(f"cpack made no {archive.name}: " + ", ".join(p.name for p in out.glob("*.zip")))
    with zipfile.ZipFile(archive) as z:
        names = sorted(n[len(args.name) + 1:] for n in z.namelist()
                       if n.startswith(args.name + "/") and not n.endswith("/"))
        z.extractall(out)
    headers = ["export.h", "string.h", "caption.h", "path.h", "charset.h", "version.h",
               "wintext.h"]
    check_files(archive.name, names, ["LICENSE", "bin/wintext.dll", "lib/libwintext.dll.a",
                                      "lib/wintext.def"] +
                [f"include/wintext/{h}" for h in headers] +
                ["lib/cmake/wintext/wintextConfig.cmake",
                 "lib/cmake/wintext/wintextConfigVersion.cmake",
                 "lib/cmake/wintext/wintextTargets.cmake", "lib/pkgconfig/wintext.pc"],
                r"testhooks|\.exe$|copyright|changelog\.gz")


def abi(args):
    """abidiff of the library against each record: removals and changes fail, additions pass."""
    if not shutil.which("abidw") or not shutil.which("abidiff"):
        fail("abidw and abidiff not found (Debian: apt install abigail-tools)")
    # abidw reads the types from the debug information: without it, it compares symbols only.
    if ".debug_info" not in run("readelf", "-S", args.library):
        fail(f"{args.library} has no debug information")
    built = pathlib.Path(args.out)
    headers = [option for folder in args.headers for option in ("--headers-dir", folder)]
    # Recorded as tools/abi_baseline.sh records a release.
    run("abidw", *headers, "--drop-private-types", "--no-corpus-path", "--no-comp-dir-path",
        "--no-show-locs", "--out-file", str(built), args.library)
    for record in args.records:
        diff = subprocess.run(["abidiff", record, str(built)], capture_output=True, text=True)
        print(f"--- against {record}\n{diff.stdout}{diff.stderr}", end="")
        # abidiff's status: bit 1 an error, bit 2 a usage error, bit 4 a change, bit 8 an
        # incompatible one. Summary lines: "Functions changes summary: R Removed, C Changed ...".
        if diff.returncode & 3:
            fail(f"abidiff failed (status {diff.returncode})")
        broken = re.search(r"summary:.*(^|[^0-9])[1-9][0-9]* (Removed|Changed)", diff.stdout, re.M)
        if diff.returncode & 8 or broken:
            fail(f"ABI broken against {record}")
        print("additions only, compatible with " + record if diff.returncode & 4
              else "the same as " + record)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    for tool in TOOLS:
        parser.add_argument("--" + tool, dest=tool.replace("+", "x"), default=tool,
                            help=f"the {tool} program")
    parser.add_argument("--size-t", default="unsigned long",
                        help="how the demangler spells size_t for the target")
    commands = parser.add_subparsers(dest="command", required=True)
    p = commands.add_parser("install")
    p.add_argument("build")
    p.add_argument("prefix")
    p.set_defaults(run=install)
    p = commands.add_parser("files")
    p.add_argument("root")
    p.add_argument("--expect", nargs="*", default=[])
    p.add_argument("--refuse")
    p.add_argument("--grep", nargs=2, action="append", default=[], metavar=("FILE", "REGEX"))
    p.add_argument("--empty", action="store_true")
    p.set_defaults(run=files)
    p = commands.add_parser("debian")
    p.add_argument("build")
    p.add_argument("out")
    p.add_argument("--version", required=True)
    p.add_argument("--expected", required=True)
    p.set_defaults(run=debian)
    p = commands.add_parser("abi")
    p.add_argument("library")
    p.add_argument("out")
    p.add_argument("records", nargs="+")
    p.add_argument("--headers", nargs="+", required=True)
    p.set_defaults(run=abi)
    p = commands.add_parser("zip")
    p.add_argument("build")
    p.add_argument("out")
    p.add_argument("--name", required=True)
    p.set_defaults(run=windows_zip)
    args = parser.parse_args()
    global SIZE_T
    SIZE_T = args.size_t
    for tool in TOOLS:
        TOOLS[tool] = getattr(args, tool.replace("+", "x"))
    try:
        args.run(args)
    except subprocess.CalledProcessError as error:
        fail(f"{' '.join(error.cmd)} failed:\n{error.stdout}{error.stderr}")


if __name__ == "__main__":
    main()
