#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Line and branch coverage of src/ by the test suite (clang source-based coverage).

Builds the coverage preset (unless --no-build), runs its tests with one profile per process,
merges the profiles and prints, per file of src/, the lines and branch outcomes that the suite
reached. The two instantiations of a template are counted once: lines come from the file's
merged segments, and a branch that occurs in several instantiations counts once, taken when any
instantiation took it. So does a file built into several objects (the shipped library and the
test build): each object is exported on its own and their counts are added. The preset skips the
texts of 4 GiB whose scans are the library's own loops (WINTEXT_TEST_HUGE=strlen: unoptimised
and counted they take many minutes); direct tests reach their branches as well.

Every branch outcome that no test can reach on the machine that measures carries a marker on its
line, a comment that names the reason and says why:

    if (n >= kMost) return nullptr;  // uncovered: defensive — every caller checks n first

or, where the code leaves no room after it, on comment lines of its own just above the line. A
marker explains every uncovered outcome of its line. "// uncovered function: <reason> — <why>"
on the line where a function's body opens leaves the whole function out of the figures: a
compile-time table builder, which runs in the compiler to initialise a constexpr table and never
in a test (the kernels' tests check the tables it builds through every entry). The reasons:

  another CPU       the outcome needs a CPU that lacks an instruction set, or a system that does
                    not save its state (the measuring machine has every set the kernels are
                    built for, x86-64 with AVX-512 F, BW, VL, VBMI and VBMI2; the tests choose
                    each level in turn, but the CPU checks never see a CPU without them);
  another platform  it needs 32-bit size_t, Windows, a service that answers otherwise than the
                    stand-ins (a C library's iconv, a code page of another shape), or a build
                    without the test hooks;
  compile-time      an if constexpr or a condition on a template's constant (the unit width, the
                    vector width) or the build's, settled when the code is compiled;
  defensive         no caller can pass what it tests (the callers' own checks come first), and a
                    test could only reach it by calling an internal function with arguments that
                    no caller makes;
  death test        reached only in a death test's child, which ends by abort or a fault before
                    it writes its coverage profile (the death test itself checks what happens
                    there);
  huge text         it needs a text of hundreds of MiB or more that the suite does not make or
                    walk through: a string's own buffer, an environment value, or a view that
                    the header checks unit by unit before the call (a mapped text, as the huge
                    tests use, cannot stand in);
  thread timing     taken in some runs and not in others, by how the threads of a test meet.

On a CPU without every set the kernels are built for, the kernels' files and the another-CPU
markers are not judged (the report says so); the rest is. The report prints every uncovered
outcome whose line has no marker ("no marker", with the
condition from its column on) and every marker that is wrong: on a line whose outcomes are all
covered (a thread-timing marker may be), on a line without a branch, in a file the build does not
measure, on a function that runs or on no function, or one that does not read (an unknown reason,
no why). With --strict either fails it; --markers lists the markers by reason without a build.
Where a test can reach an outcome, write the test rather than the marker.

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


# The reasons a marker may give (the docstring says what each means).
REASONS = ("another CPU", "another platform", "compile-time", "defensive", "death test",
           "huge text", "thread timing")

# "// uncovered: <reason> — <why>" after the code of the line it is about, or on lines of its own
# just above that line (where the code leaves no room after it); "// uncovered function: ..." is
# about the function whose body opens on that line. The why may go on over the comment lines
# below the marker, at its column.
MARKER = re.compile(r"//\s*uncovered( function)?:\s*(.*?)\s*$")
DASH = "\u2014"
SOURCE_SUFFIXES = (".c", ".cpp", ".h", ".inc")


class Marker:
    """A marker: its file (relative to the root), the line it is about, whether it names a
    function, its reason and why; problem is why it cannot be read, or None."""

    def __init__(self, file, line, function, reason, why, problem=None):
        self.file, self.line, self.function = file, line, function
        self.reason, self.why, self.problem = reason, why, problem

    def place(self):
        return "%s:%d" % (self.file, self.line)


def parse_markers(file, text):
    """The markers of one source text."""
    markers = []
    lines = text.splitlines()
    for number, line in enumerate(lines, 1):
        m = MARKER.search(line)
        if not m:
            continue
        function = bool(m.group(1))
        reason, dash, why = m.group(2).partition(DASH)
        reason, why = reason.strip(), why.strip()
        # A trailing comment that clang-format wraps goes on at the same column below.
        column = m.start()
        after = number
        for below in lines[number:]:
            if below[:column].strip() or below[column:column + 2] != "//" or \
                    MARKER.search(below):
                break
            why = (why + " " + below[column + 2:].strip()).strip()
            after += 1
        about = number
        problem = None
        if not line[:column].strip():
            # On lines of its own: about the next line of code.
            about = None
            for offset, below in enumerate(lines[after:], after + 1):
                if below.strip() and not below.strip().startswith("//"):
                    about = offset
                    break
            if about is None or MARKER.search(lines[about - 1]):
                problem = "no line of code of its own after the marker"
                about = number
        if reason not in REASONS:
            problem = "unknown reason %r (the reasons: %s)" % (reason, ", ".join(REASONS))
        elif not dash or not why:
            problem = "no why after the reason (// uncovered: %s %s why)" % (reason, DASH)
        markers.append(Marker(file, about, function, reason, why, problem))
    return markers


def read_markers(root, folder="src"):
    """Every marker in the sources under root/folder, in file and line order."""
    markers = []
    for directory, _dirs, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8") as f:
                markers.extend(parse_markers(os.path.relpath(path, root), f.read()))
    return sorted(markers, key=lambda m: (m.file, m.line))


def function_spans(data, root):
    """{(file, line where the body opens): [(first line, last line, count)]} of the exported
    functions, one entry an instantiation."""
    spans = {}
    for function in data.get("functions", []):
        files = function.get("filenames") or []
        # Region: [lineStart, colStart, lineEnd, colEnd, count, fileId, expandedId, kind]
        regions = [r for r in function["regions"] if r[5] == 0]
        if not files or not regions:
            continue
        name = os.path.relpath(os.path.realpath(files[0]), root)
        first = min(regions, key=lambda r: (r[0], r[1]))
        spans.setdefault((name, first[0]), []).append(
            (first[0], max(r[2] for r in regions), max(r[4] for r in regions)))
    return spans


def judge(markers, branches, functions):
    """Holds the uncovered branch outcomes against the markers.

    branches: {file: {(line, column, end line, end column): (true count, false count)}} of every
    measured file; functions: as function_spans gives them, merged over the objects. Returns the
    excluded spans {file: [(first, last)]}, the uncovered outcomes that no marker explains
    [(file, line, column, "true" or "false")] and the markers that are wrong [(marker, what)]."""
    excluded = {}
    wrong = []
    for marker in markers:
        if marker.problem:
            wrong.append((marker, marker.problem))
        elif marker.file not in branches:
            wrong.append((marker, "the coverage build does not measure this file"))
        elif marker.function:
            found = functions.get((marker.file, marker.line))
            if not found:
                wrong.append((marker, "no function's body opens on this line"))
            elif any(count for _, _, count in found) and marker.reason != "thread timing":
                wrong.append((marker, "the function runs in the tests"))
            else:
                excluded.setdefault(marker.file, []).extend((a, b) for a, b, _ in found)

    def built(file, line):
        return any(a <= line <= b for a, b in excluded.get(file, ()))

    marked = {(m.file, m.line): m for m in markers if not m.function and not m.problem}
    unmarked = []
    for file, found in branches.items():
        for (line, column, _, _), (t, f) in sorted(found.items()):
            if built(file, line) or (file, line) in marked:
                continue
            for outcome, count in (("true", t), ("false", f)):
                if count == 0:
                    unmarked.append((file, line, column, outcome))
    for (file, line), marker in sorted(marked.items()):
        if file not in branches:
            continue
        on_line = [t for (l, _, _, _), t in branches[file].items() if l == line]
        if built(file, line) or not on_line:
            wrong.append((marker, "no branch on this line"))
        elif all(t and f for t, f in on_line) and marker.reason != "thread timing":
            wrong.append((marker, "every outcome on this line is covered"))
    wrong.sort(key=lambda w: (w[0].file, w[0].line))
    return excluded, unmarked, wrong


# The kernels' files, and the instruction sets they are built for as /proc/cpuinfo names them.
KERNELS = "src/charset/kernels/"
KERNEL_SETS = ("sse2", "avx", "avx2", "bmi1", "bmi2", "popcnt", "avx512f", "avx512bw", "avx512vl",
               "avx512vbmi", "avx512_vbmi2")


def missing_sets(cpuinfo="/proc/cpuinfo"):
    """The kernel sets that this machine's CPU lacks (all of them where it cannot tell)."""
    try:
        with open(cpuinfo, encoding="utf-8") as f:
            found = re.search(r"^flags\s*:(.*)$", f.read(), re.M)
    except OSError:
        found = None
    flags = set(found.group(1).split()) if found else set()
    return [name for name in KERNEL_SETS if name not in flags]


def set_aside(unmarked, wrong):
    """Splits what judge found into what a CPU without every kernel set can judge and what it
    cannot: the kernels' outcomes and markers (a level that cannot run leaves its code
    uncovered) and the another-CPU markers (covered there). Unreadable markers stay judged."""
    def cpu_bound(file, marker=None):
        return file.startswith(KERNELS) or (marker is not None and marker.reason == "another CPU")

    held = ([u for u in unmarked if not cpu_bound(u[0])],
            [w for w in wrong if w[0].problem or not cpu_bound(w[0].file, w[0])])
    aside = len(unmarked) - len(held[0]) + len(wrong) - len(held[1])
    return held[0], held[1], aside


def print_markers(markers):
    """The markers by reason, with their places and whys (what the figures leave out and why)."""
    for reason in REASONS:
        found = [m for m in markers if m.reason == reason]
        print("%s: %d" % (reason, len(found)))
        for m in found:
            print("  %s%s  %s" % (m.place(), " (function)" if m.function else "", m.why))
    bad = [m for m in markers if m.problem]
    for m in bad:
        print("unreadable marker at %s: %s" % (m.place(), m.problem))
    return 1 if bad else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\nRun from")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default="build/coverage")
    parser.add_argument("--preset", default="coverage")
    parser.add_argument("--no-build", action="store_true", help="use the build as it is")
    parser.add_argument("--no-run", action="store_true",
                        help="use the build and the merged profile of the last run as they are")
    parser.add_argument("--jobs", default=str(min(os.cpu_count() or 2, 8)))
    parser.add_argument("--strict", action="store_true",
                        help="fail on an uncovered outcome without a marker or a marker that is "
                             "wrong")
    parser.add_argument("--markers", action="store_true",
                        help="only print the markers by reason (no build); fail on one that "
                             "cannot be read")
    args = parser.parse_args()

    root = os.getcwd()
    markers = read_markers(root)
    if args.markers:
        return print_markers(markers)
    src = os.path.join(root, "src") + os.sep
    build_dir = os.path.abspath(args.build_dir)
    profdata_tool = tool(["llvm-profdata-14", "llvm-profdata"])
    cov_tool = tool(["llvm-cov-14", "llvm-cov"])
    merged = os.path.join(build_dir, "coverage.profdata")

    if not args.no_build and not args.no_run:
        subprocess.run(["cmake", "--preset", args.preset], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", args.preset, "-j", args.jobs], check=True,
                       stdout=subprocess.DEVNULL)
    if not args.no_run:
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
        subprocess.run([profdata_tool, "merge", "-sparse", "-o", merged] + raw, check=True)
    elif not os.path.exists(merged):
        sys.exit("coverage_report: no merged profile in %s (run without --no-run)" % build_dir)
    objects = instrumented_objects(build_dir)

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

    functions = {}      # {(file, line): [(first, last, count)]}, over the objects
    file_lines = {}     # {file: {line: count}}, summed over the objects
    file_branches = {}  # {file: {(line, column, end line, end column): (true, false)}}
    for exported in exports:
        data = json.loads(exported)["data"][0]
        for key, found in function_spans(data, root).items():
            functions.setdefault(key, []).extend(found)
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

    excluded_spans, unmarked, wrong = judge(markers, file_branches, functions)
    missing = missing_sets()
    if missing:
        unmarked, wrong, aside = set_aside(unmarked, wrong)

    rows = []
    totals = [0, 0, 0, 0]
    excluded = [0, 0]
    uncovered = 0
    for relative in file_lines:
        lines = file_lines[relative]
        branches = file_branches[relative]

        def built(line, relative=relative):
            return any(a <= line <= b for a, b in excluded_spans.get(relative, ()))

        excluded[0] += sum(1 for line in lines if built(line))
        excluded[1] += 2 * sum(1 for key in branches if built(key[0]))
        lines = {line: c for line, c in lines.items() if not built(line)}
        branches = {key: t for key, t in branches.items() if not built(key[0])}
        covered_lines = sum(1 for c in lines.values() if c > 0)
        outcomes = 2 * len(branches)
        covered_outcomes = sum((t > 0) + (f > 0) for t, f in branches.values())
        uncovered += outcomes - covered_outcomes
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
    print("functions left out by a marker: %d, %d lines, %d branch outcomes"
          % (sum(1 for m in markers if m.function and not m.problem), excluded[0], excluded[1]))

    line_markers = sum(1 for m in markers if not m.function)
    print("uncovered branch outcomes: %d; %d markers on their lines" % (uncovered, line_markers))
    texts = {}
    for file, line, column, outcome in unmarked:
        if file not in texts:
            with open(os.path.join(root, file), encoding="utf-8") as f:
                texts[file] = f.read().splitlines()
        # The condition, from its column on.
        code = texts[file][line - 1][column - 1:] if line <= len(texts[file]) else ""
        print("  no marker: %s:%d:%d %s    %s" % (file, line, column, outcome, code[:60]))
    for marker, what in wrong:
        print("  wrong marker: %s (%s): %s" % (marker.place(), marker.reason, what))
    if missing:
        print("this CPU lacks %s: %d findings in %s or on another-CPU markers are not judged"
              % (" ".join(missing), aside, KERNELS))
    print("without a marker: %d, wrong markers: %d" % (len(unmarked), len(wrong)))
    return 1 if args.strict and (unmarked or wrong) else 0


if __name__ == "__main__":
    sys.exit(main())
