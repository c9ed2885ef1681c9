# SPDX-License-Identifier: MIT
"""What the scripts share that hold a dump program's answers against Python's.

The code-page scripts (crosscheck/compare_codepages.py, crosscheck/compare_named_codepages.py)
load the generator of the tables they model and read what their program writes to a file. The path scripts (path/ops_diff.py, path/names_diff.py) feed their program pairs of paths, one
pair a line, and read two lines of tab-separated answers for each pair: the wide paths' and the
narrow paths'. The case scripts (path/fold_diff.py, string/ops_diff.py) compare with Python's
Unicode data only when it is the version that the library's case table was made from.
"""
import argparse
import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

# The exit status that CTest takes as "skipped" (SKIP_RETURN_CODE).
SKIPPED = 77


def load_tool(path):
    """The module of the script at path (a generator in tools/), which may import its
    neighbours there."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(path)))
    name = os.path.splitext(os.path.basename(path))[0]
    found = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def dump_to_file(run, arguments=(), encoding=None):
    """What the program run writes to the file named after it on its command line (then the
    arguments), as text."""
    with tempfile.TemporaryDirectory() as work:
        output = os.path.join(work, "dump.txt")
        subprocess.run(list(run) + [output] + list(arguments), check=True)
        with open(output, encoding=encoding) as f:
            return f.read()


def case_table_arguments():
    """The case scripts' arguments (--table, the case table src/charset/unicode_case.inc, and
    --run, the program and its arguments); None, after saying why, where the table is from
    another Unicode version than this Python's data, so that there is nothing to compare."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--table", required=True)
    parser.add_argument("--run", nargs=argparse.REMAINDER, required=True)
    args = parser.parse_args()
    with open(args.table) as f:
        version = re.search(r'kUnicodeCaseVersion\[\] = "([^"]+)"', f.read()).group(1)
    if version == unicodedata.unidata_version:
        return args
    print("the table is from Unicode %s, this Python has %s: not compared"
          % (version, unicodedata.unidata_version))
    return None


def random_pairs(rng, prefixes, random_path, count=3000):
    """count pairs of random paths (random_path(rng, prefix), prefix None for a random one); half
    of the second paths share the first's prefix, so that most pairs have something in common."""
    out = []
    for _ in range(count):
        prefix = rng.choice(prefixes)
        path = random_path(rng, prefix)
        other = random_path(rng, prefix if rng.randrange(2) else None)
        out.append((path, other))
    return out


def compare_path_pairs(program, pairs, names, expected, second="", shown=40):
    """Runs program over pairs and holds each answer against expected(path, other), a list with
    one entry for each of names; the narrow answers only for ASCII pairs. Prints the first shown
    differences and a count; returns what the script exits with: 0, 1 on a difference, or a
    message when the answers are not two for each pair."""
    feed = "".join("%s\t%s\n" % pair for pair in pairs).encode("utf-8")
    result = subprocess.run(program, input=feed, stdout=subprocess.PIPE, check=True)
    lines = result.stdout.decode("utf-8").splitlines()
    if len(lines) != 2 * len(pairs):
        return "%d answers for %d cases" % (len(lines), 2 * len(pairs))
    failures = 0
    for i, (path, other) in enumerate(pairs):
        want = expected(path, other)
        for width, line in (("wide", lines[2 * i]), ("narrow", lines[2 * i + 1])):
            if width == "narrow" and not (path + other).isascii():
                continue
            for name, g, w in zip(names, line.split("\t"), want):
                if g != w:
                    failures += 1
                    if failures <= shown:
                        print("%s %s(%r, %s%r): wintext %r, ntpath %r"
                              % (width, name, path, second, other, g, w))
    print("%d cases, %d differences" % (len(pairs), failures))
    return 1 if failures else 0
