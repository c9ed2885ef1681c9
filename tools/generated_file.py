# SPDX-License-Identifier: MIT
"""What the table generators share: where a generated file goes, and writing it or checking it.

A generator takes `[--check] [FILE]`: without --check it writes FILE (by default its file in the
tree); with --check it fails unless FILE holds exactly what it would write.
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def target(default_relative):
    """(check, path) from the command line; path defaults to default_relative in the tree."""
    args = sys.argv[1:]
    check = bool(args) and args[0] == "--check"
    if check:
        args = args[1:]
    return check, (args[0] if args else os.path.join(ROOT, default_relative))


def emit(lines, out, check, generator):
    """Writes the lines to out, or with check fails unless out holds them exactly."""
    text = "\n".join(lines) + "\n"
    if check:
        with open(out, newline="") as f:
            if f.read() != text:
                sys.exit("%s differs from what %s writes" % (out, os.path.basename(generator)))
        return
    with open(out, "w", newline="\n") as f:
        f.write(text)
