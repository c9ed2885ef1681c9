#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Line and branch coverage of src/ by the test suite (clang source-based coverage).

Builds the coverage preset (unless --no-build), runs its tests with one profile per process,
merges the profiles and prints, per file of src/, the lines and branch outcomes that the suite
reached. The two instantiations of a template are counted once: lines come from the file's
merged segments, and a branch that occurs in several instantiations counts once, taken when any
instantiation took it. So does a file built into several objects (the shipped library and the
test build): each object is exported on its own and their counts are added.

docs/coverage.md lists what the figures leave out and why: the compile-time table builders
(functions that run in the compiler, never in a test; excluded from the figures) and every
branch outcome that no test can reach on this machine (another CPU, a defensive check...), by
file, line and column. The report prints the size of that list, every uncovered outcome that it
does not name, and every entry that no longer names an uncovered outcome (a stale line; an entry
whose reason is thread timing, taken in some runs and not in others, never is). A report only:
it sets no threshold and fails only when it cannot run, or with --strict when the list and the
uncovered outcomes differ.

Run from the repository root: python3 tools/coverage_report.py [--build-dir build/coverage]
"""
import argparse
import concurrent.futures
import glob
import json
import os
import re
import shutil
import subprocess
import sys


def tool(names):
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    sys.exit("coverage_report: none of %s found (install llvm)" % ", ".join(names))


def instrumented_objects(build_dir):
    """The ELF files of the build that carry coverage mappings (libraries and programs)."""
    objects = []
    for root, _dirs, files in os.walk(build_dir):
        if "CMakeFiles" in root.split(os.sep) or "googletest" in root.split(os.sep):
            continue
        for name in files:
            path = os.path.join(root, name)
            if os.path.islink(path) or not os.access(path, os.X_OK) and ".so" not in name:
                continue
            try:
                with open(path, "rb") as f:
                    if f.read(4) != b"\x7fELF":
                        continue
                    data = f.read()
            except OSError:
                continue
            if b"__llvm_covmap" in data:
                objects.append(path)
    return sorted(objects)


def line_counts(segments):
    """Per-line execution counts from a file's segments, as llvm-cov computes them:
    {line: count} for every line that holds code."""
    lines = {}
    wrapped = None
    i = 0
    n = len(segments)
    if n == 0:
        return lines
    line = segments[0][0]
    last_line = segments[-1][0]
    while line <= last_line:
        on_line = []
        while i < n and segments[i][0] == line:
            on_line.append(segments[i])
            i += 1
        # Segment: [line, col, count, hasCount, isRegionEntry, isGapRegion]
        starts = [s for s in on_line if s[3] and s[4] and not s[5]]
        skipped = bool(on_line) and not on_line[0][3] and on_line[0][4]
        mapped = not skipped and ((wrapped is not None and wrapped[3]) or starts)
        if mapped:
            count = wrapped[2] if wrapped is not None else 0
            for s in starts:
                count = max(count, s[2])
            lines[line] = count
        if on_line:
            wrapped = on_line[-1]
        line += 1
    return lines


# docs/coverage.md rows: | `Function` | `src/file` | what it builds |
BUILDER_ROW = re.compile(r"^\|\s*`([A-Za-z_]\w*)`\s*\|\s*`(src/[^`]+)`\s*\|")
# and | `src/file:line:column` | true or false | reason |
OUTCOME_ROW = re.compile(r"^\|\s*`(src/[^`:]+):(\d+):(\d+)`\s*\|\s*(true|false)\s*\|\s*(.*?)\s*\|\s*$")


def read_list(path):
    """The builders {(file, name)} and the listed outcomes {(file, line, column, outcome): reason}."""
    builders = set()
    outcomes = {}
    if not os.path.exists(path):
        return builders, outcomes
    with open(path, encoding="utf-8") as f:
        for row in f:
            m = BUILDER_ROW.match(row)
            if m:
                builders.add((m.group(2), m.group(1)))
                continue
            m = OUTCOME_ROW.match(row)
            if m:
                key = (m.group(1), int(m.group(2)), int(m.group(3)), m.group(4))
                outcomes[key] = m.group(5)
    return builders, outcomes


def builder_spans(data, root, builders):
    """{file: [(first line, last line)]} of the listed builders, from the exported functions
    (whose names are mangled: an identifier appears in them as its length and its letters)."""
    spans = {}
    for function in data.get("functions", []):
        files = function.get("filenames") or []
        if not files:
            continue
        name = os.path.relpath(os.path.realpath(files[0]), root)
        for file, builder in builders:
            if file != name or "%d%s" % (len(builder), builder) not in function["name"]:
                continue
            # Region: [lineStart, colStart, lineEnd, colEnd, count, fileId, expandedId, kind]
            lines = [(r[0], r[2]) for r in function["regions"] if r[5] == 0]
            if lines:
                spans.setdefault(name, []).append((min(a for a, _ in lines),
                                                   max(b for _, b in lines)))
    return spans


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build/coverage")
    parser.add_argument("--preset", default="coverage")
    parser.add_argument("--no-build", action="store_true", help="use the build as it is")
    parser.add_argument("--jobs", default=str(min(os.cpu_count() or 2, 8)))
    parser.add_argument("--list", default="docs/coverage.md",
                        help="the builders and the outcomes that cannot be reached here")
    parser.add_argument("--strict", action="store_true",
                        help="fail when an uncovered outcome is not listed or an entry is stale")
    args = parser.parse_args()

    root = os.getcwd()
    src = os.path.join(root, "src") + os.sep
    build_dir = os.path.abspath(args.build_dir)
    profdata_tool = tool(["llvm-profdata-14", "llvm-profdata"])
    cov_tool = tool(["llvm-cov-14", "llvm-cov"])

    if not args.no_build:
        subprocess.run(["cmake", "--preset", args.preset], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", args.preset, "-j", args.jobs], check=True,
                       stdout=subprocess.DEVNULL)
    profiles = os.path.join(build_dir, "profiles")
    shutil.rmtree(profiles, ignore_errors=True)
    os.makedirs(profiles)
    env = dict(os.environ, LLVM_PROFILE_FILE=os.path.join(profiles, "%p-%m.profraw"))
    tests = subprocess.run(["ctest", "--preset", args.preset, "-j", args.jobs], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if tests.returncode != 0:
        # Coverage of a failing suite still tells something; say so and go on.
        print(tests.stdout[-3000:])
        print("coverage_report: some tests failed; the figures below are of what ran")

    raw = glob.glob(os.path.join(profiles, "*.profraw"))
    if not raw:
        sys.exit("coverage_report: the tests wrote no profiles")
    merged = os.path.join(build_dir, "coverage.profdata")
    subprocess.run([profdata_tool, "merge", "-sparse", "-o", merged] + raw, check=True)
    objects = instrumented_objects(build_dir)
    builders, listed = read_list(os.path.join(root, args.list))

    # One export per object, merged here. Given several objects at once, llvm-cov keeps only the
    # first record of a function name and drops the others, so a file built into two libraries
    # (the shipped one and the test build, which differ by WINTEXT_TEST_HOOKS) would show only
    # the first library's copy, whatever the tests did with the other.
    def export(obj):
        return subprocess.run([cov_tool, "export", "-format=text", "-instr-profile", merged, obj],
                              check=True, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL).stdout

    with concurrent.futures.ThreadPoolExecutor(max_workers=int(args.jobs)) as pool:
        exports = list(pool.map(export, objects))

    spans = {}
    file_lines = {}     # {file: {line: count}}, summed over the objects
    file_branches = {}  # {file: {(line, column, end line, end column): (true, false)}}
    for exported in exports:
        data = json.loads(exported)["data"][0]
        for name, found in builder_spans(data, root, builders).items():
            spans.setdefault(name, set()).update(found)
        for entry in data["files"]:
            name = os.path.realpath(entry["filename"])
            if not name.startswith(src):
                continue
            relative = os.path.relpath(name, root)
            lines = file_lines.setdefault(relative, {})
            for line, count in line_counts(entry["segments"]).items():
                lines[line] = lines.get(line, 0) + count
            # Branch: [line, col, endLine, endCol, trueCount, falseCount, fileId, expandedId,
            # kind]. A branch that occurs in several instantiations or objects counts once,
            # taken when any of them took it.
            branches = file_branches.setdefault(relative, {})
            for b in entry.get("branches", []):
                key = (b[0], b[1], b[2], b[3])
                taken = branches.get(key, (0, 0))
                branches[key] = (taken[0] + b[4], taken[1] + b[5])

    rows = []
    totals = [0, 0, 0, 0]
    uncovered = set()
    excluded = [0, 0]
    for relative in file_lines:
        lines = file_lines[relative]
        branches = file_branches[relative]

        def built(line, relative=relative):
            return any(a <= line <= b for a, b in spans.get(relative, ()))

        excluded[0] += sum(1 for line in lines if built(line))
        excluded[1] += 2 * sum(1 for key in branches if built(key[0]))
        lines = {line: c for line, c in lines.items() if not built(line)}
        branches = {key: t for key, t in branches.items() if not built(key[0])}
        for (line, column, _, _), (t, f) in branches.items():
            if t == 0:
                uncovered.add((relative, line, column, "true"))
            if f == 0:
                uncovered.add((relative, line, column, "false"))
        covered_lines = sum(1 for c in lines.values() if c > 0)
        outcomes = 2 * len(branches)
        covered_outcomes = sum((t > 0) + (f > 0) for t, f in branches.values())
        rows.append((relative, covered_lines, len(lines), covered_outcomes, outcomes))
        for k, v in enumerate((covered_lines, len(lines), covered_outcomes, outcomes)):
            totals[k] += v

    def percent(part, whole):
        return "%6.1f %%" % (100.0 * part / whole) if whole else "     - "

    width = max([len(r[0]) for r in rows] + [5])
    print("%-*s  %15s %8s  %15s %8s" % (width, "file", "lines", "", "branch outcomes", ""))
    for name, cl, tl, cb, tb in sorted(rows):
        print("%-*s  %7d / %5d %s  %7d / %5d %s" % (width, name, cl, tl, percent(cl, tl), cb, tb,
                                                  percent(cb, tb)))
    cl, tl, cb, tb = totals
    print("%-*s  %7d / %5d %s  %7d / %5d %s" % (width, "total", cl, tl, percent(cl, tl), cb, tb,
                                              percent(cb, tb)))
    print("compile-time table builders left out: %d functions, %d lines, %d branch outcomes"
          % (sum(len(v) for v in spans.values()), excluded[0], excluded[1]))

    unlisted = sorted(uncovered - set(listed))
    # An outcome listed for thread timing may be taken in one run and not in the next: covered,
    # it is not stale.
    stale = sorted(key for key in set(listed) - uncovered
                   if not listed[key].startswith("thread timing"))
    print("uncovered branch outcomes: %d; %s lists %d that cannot be reached here"
          % (len(uncovered), args.list, len(listed)))
    for file, line, column, outcome in unlisted:
        print("  not listed: %s:%d:%d %s" % (file, line, column, outcome))
    for file, line, column, outcome in stale:
        print("  stale entry (covered, or no branch there): %s:%d:%d %s"
              % (file, line, column, outcome))
    print("not listed: %d, stale entries: %d" % (len(unlisted), len(stale)))
    return 1 if args.strict and (unlisted or stale) else 0


if __name__ == "__main__":
    sys.exit(main())
