#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the benchmarks once and writes docs/performance.md and its chart from that one run.

Every benchmark is named <case>/<peer> (the case may hold slashes, e.g. utf8to16/latin); wintext
is one of the peers. The page gives each figure (GB/s of input for the bulk functions, ns per call
otherwise), wintext's ratio to each peer (how many times faster wintext is), and checks the
targets against this run. The chart (docs/performance.svg) shows the bulk conversions' GB/s, one
group of bars per corpus and direction; it is drawn with matplotlib (Debian's python3-matplotlib),
which only this page needs: without it the page is written and the chart left as it is.

Each benchmark runs --repetitions times, the repetitions of all benchmarks shuffled together
(Google Benchmark's random interleaving), and the page gives the median: on a busy machine this
keeps a slow moment from landing on one side of a comparison only.

With --simdutf-dir (a directory holding simdutf's simdutf.cpp and simdutf.h) the bench is built
with simdutf as a peer. After the main run, where wintext and simdutf each choose their kernels
as they do on their own, the UTF conversions, lengths and validation run again once per kernel
level that this machine has, wintext's level (WINTEXT_BENCH_KERNELS) beside simdutf's matching
one (SIMDUTF_FORCE_IMPLEMENTATION): portable and fallback, sse2 and westmere, avx2 and haswell,
avx512 and icelake (a level that is the main run's own is not run twice; --no-levels skips them).

Usage: tools/run_benchmarks.py [--build-dir build/bench] [--output docs/performance.md]
                               [--chart docs/performance.svg] [--min-time 0.1] [--repetitions 5]
                               [--filter REGEX] [--no-build] [--save-json FILE] [--from-json FILE]
                               [--no-chart] [--simdutf-dir DIR] [--no-levels] [--lipsum-dir DIR]
--lipsum-dir names the folder of the lipsum texts (default: ../shared/corpora/lipsum beside the
repository); the page's Real text section and its second chart (docs/performance_share.svg: GB/s
against the share of non-ASCII characters, wintext and simdutf per level) come from them and from
the generated mixed texts.
--from-json rewrites the page from a run saved by --save-json (or from wintext_bench's own JSON
output) instead of running again.
"""
import argparse
import datetime
import json
import os
import platform
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPORA = ["ascii", "latin", "cjk", "emoji", "malformed"]
DIRECTIONS = [("utf16to8", "UTF-16 to UTF-8"), ("utf8to16", "UTF-8 to UTF-16")]
# The physical floors: they copy bytes and convert nothing.
FLOORS = {"memcpy", "copy_loop"}
SHORT_CASES = [("utf8to16/path", "path set, count"), ("utf8to16/path_terminated", "path set, -1"),
               ("utf16to8/path", "path set, count"), ("utf16to8/path_terminated", "path set, -1")]
LENGTH_CASES = [("utf16length_from_utf8", "Utf16LengthFromUtf8"),
                ("find_invalid_utf8", "FindInvalidUtf8"),
                ("utf8length_from_utf16", "Utf8LengthFromUtf16"),
                ("find_invalid_utf16", "FindInvalidUtf16")]
# simdutf's call beside each length and validation function.
SIMDUTF_CALLS = {"utf16length_from_utf8": "utf16_length_from_utf8",
                 "find_invalid_utf8": "validate_utf8_with_errors",
                 "utf8length_from_utf16": "utf8_length_from_utf16le",
                 "find_invalid_utf16": "validate_utf16le_with_errors"}
# The kernel levels, each beside simdutf's matching set: (WINTEXT_BENCH_KERNELS,
# SIMDUTF_FORCE_IMPLEMENTATION, title), from the widest.
LEVELS = [("avx512", "icelake", "AVX-512"), ("avx2", "haswell", "AVX2"),
          ("sse2", "westmere", "SSE"), ("portable", "fallback", "portable")]
# What a level run measures: the UTF functions, wintext beside simdutf and the plain rendering.
LEVEL_FILTER = ("^(utf8to16|utf16to8|utf16length_from_utf8|find_invalid_utf8|utf8length_from_utf16|"
                "find_invalid_utf16)/[a-z0-9_]+/(wintext|simdutf|simdutf_checked|reference)$")
# The texts closer to real ones (bench/corpus.h, TextCorpora): the lipsum texts, mostly-ASCII text
# with one other character every 8 to 512 characters, ASCII text with one at the start, ASCII
# words; each also cut to 40,000 units (_40k); and the shares of two-byte characters.
LIPSUM = ["lipsum_" + l for l in ("arabic", "chinese", "emoji", "hebrew", "hindi", "japanese", "korean",
                                  "latin", "russian")]
MIXED = ["every%d_%db" % (period, size) for size in (2, 3, 4) for period in (8, 32, 128, 512)]
FIRST = ["first_%db" % size for size in (2, 3, 4)]
TEXTS = LIPSUM + MIXED + FIRST + ["words"]
TEXTS_ALL = TEXTS + [t + "_40k" for t in TEXTS]
SHARES = [0, 1, 2, 5, 10, 20, 35, 50, 75, 100]
TEXT_LENGTHS = [("utf16length_from_utf8", "Utf16LengthFromUtf8"), ("utf8length_from_utf16", "Utf8LengthFromUtf16")]

# The targets of the current speed issue, in its words. Each is (text, check), where check takes
# the figures of the run and gives (what this run shows, met or not), or None when a figure is
# missing.


def ratio_to(case, peer, want):
    def check(cases):
        mine, theirs = fig(cases, case, "wintext"), fig(cases, case, peer)
        if mine is None or theirs is None:
            return None
        got = ratio(mine, theirs)
        return "%.2fx" % got, got >= want
    return check


def faster_than(case, peer):
    def check(cases):
        mine, theirs = fig(cases, case, "wintext"), fig(cases, case, peer)
        if mine is None or theirs is None:
            return None
        got = ratio(mine, theirs)
        return "%.2fx" % got, got > 1
    return check


def at_most_ns(case, most):
    def check(cases):
        mine = fig(cases, case, "wintext")
        if mine is None:
            return None
        return "%.1f ns" % mine[0], mine[0] <= most
    return check


def terminated_cost(direction, most):
    def check(cases):
        counted = fig(cases, direction + "/path", "wintext")
        terminated = fig(cases, direction + "/path_terminated", "wintext")
        if counted is None or terminated is None:
            return None
        got = terminated[0] / counted[0]
        return "%.3fx" % got, got <= most
    return check


def compare_cost(case, most, peer="strcasecmp"):
    def check(cases):
        mine, theirs = fig(cases, case, "wintext"), fig(cases, case, peer)
        if mine is None or theirs is None:
            return None
        got = mine[0] / theirs[0]
        return "%.2fx (%.1f ns against %.1f ns)" % (got, mine[0], theirs[0]), got <= most
    return check


def ascii_shape_cost(function, size, most):
    """ASCII text on every multi-byte shape at most `most` times the single-byte shape's time."""
    def check(cases):
        single = fig(cases, "%s_1252_ascii/%s" % (function, size), "wintext")
        if single is None:
            return None
        worst = None
        for shape in ASCII_SHAPES:
            mine = fig(cases, "%s_%s_ascii/%s" % (function, shape, size), "wintext")
            if mine is None:
                continue
            got = mine[0] / single[0] if single[1] == "ns" else single[0] / mine[0]
            if worst is None or got > worst[0]:
                worst = (got, shape)
        if worst is None:
            return None
        return "%.2fx (slowest: %s)" % worst, worst[0] <= most
    return check


def slowest(cases, rows, peer, want=1):
    """wintext at least want times as fast as peer on every (case, label) row: (what the run
    shows, met), from the row with the lowest ratio; None when no row has both figures."""
    worst = None
    for case, label in rows:
        mine, theirs = fig(cases, case, "wintext"), fig(cases, case, peer)
        if mine is None or theirs is None:
            continue
        got = ratio(mine, theirs)
        if worst is None or got < worst[0]:
            worst = (got, label)
    if worst is None:
        return None
    return "%.2fx (slowest: %s)" % worst, worst[0] >= want


def as_fast_as_conversion(case):
    """Every corpus of the length or validation function at least as fast as the conversion."""
    def check(cases):
        return slowest(cases, [(case + "/" + c, c) for c in CORPORA], "conversion")
    return check


TARGETS = [
    ("UTF-16 to 8, Latin: >= 6x ICU", ratio_to("utf16to8/latin", "icu", 6)),
    ("UTF-16 to 8, CJK: >= 6x ICU", ratio_to("utf16to8/cjk", "icu", 6)),
    ("UTF-16 to 8, emoji mix: >= 1.3x ICU", ratio_to("utf16to8/emoji", "icu", 1.3)),
    ("UTF-16 to 8, emoji mix: faster than the plain rendering", faster_than("utf16to8/emoji", "reference")),
    ("UTF-8 to 16, CJK: >= 2x ICU lenient", ratio_to("utf8to16/cjk", "icu_lenient", 2)),
    ("UTF-8 to 16, emoji mix: >= 1.2x ICU lenient", ratio_to("utf8to16/emoji", "icu_lenient", 1.2)),
    ("Short calls, UTF-8 to 16, count: <= 15 ns", at_most_ns("utf8to16/path", 15)),
    ("Short calls, UTF-16 to 8, count: <= 15 ns", at_most_ns("utf16to8/path", 15)),
    ("Short calls, UTF-8 to 16, -1: <= 20 ns", at_most_ns("utf8to16/path_terminated", 20)),
    ("Short calls, UTF-16 to 8, -1: <= 20 ns", at_most_ns("utf16to8/path_terminated", 20)),
    ("Short calls, UTF-8 to 16: -1 costs <= 1.3x a count", terminated_cost("utf8to16", 1.3)),
    ("Short calls, UTF-16 to 8: -1 costs <= 1.3x a count", terminated_cost("utf16to8", 1.3)),
    ("ANSICompare ignoring case, path set: <= 1.5x strcasecmp", compare_cost("ansicompare_icase/pathset", 1.5)),
    ("OemCompare ignoring case, path set: <= 1.5x strcasecmp", compare_cost("oemcompare_icase/pathset", 1.5)),
    ("ANSICompare ignoring case, 40-byte path: <= 1.5x strcasecmp",
     compare_cost("ansicompare_icase_ascii/path", 1.5)),
    ("ANSICompare ignoring case, ASCII path on 932, 936, 949, 950 and UTF-8: <= 1.5x on 1252",
     ascii_shape_cost("ansicompare_icase", "path", 1.5)),
    ("OemCompare ignoring case, ASCII path on 932, 936, 949, 950 and UTF-8: <= 1.5x on 1252",
     ascii_shape_cost("oemcompare_icase", "path", 1.5)),
    ("ANSIUpper, ASCII path on 932, 936, 949, 950 and UTF-8: <= 1.5x on 1252",
     ascii_shape_cost("ansiupper", "path", 1.5)),
    ("MatchesPattern *.txt, path set: <= 2x a hand-written loop",
     compare_cost("matchespattern/pathset", 2, "byteloop")),
    ("MatchesPattern *.txt, path set, UTF-16: <= 2x a hand-written loop",
     compare_cost("matchespattern/pathset_utf16", 2, "byteloop")),
    ("BuildCommandLine, 8 path-sized arguments: <= 3x a plain copy loop",
     compare_cost("commandline_build/8paths", 3, "copy_loop")),
    ("BuildCommandLine, 8 path-sized arguments, UTF-16: <= 3x a plain copy loop",
     compare_cost("commandline_build/8paths_utf16", 3, "copy_loop")),
    ("SplitCommandLine of that line: <= 3x a plain copy loop",
     compare_cost("commandline_split/8paths", 3, "copy_loop")),
    ("SplitCommandLine of that line, UTF-16: <= 3x a plain copy loop",
     compare_cost("commandline_split/8paths_utf16", 3, "copy_loop")),
] + [("%s: at least the matching conversion's speed, every corpus" % label, as_fast_as_conversion(case))
     for case, label in LENGTH_CASES]

# The earlier targets, which stay where they are.
EARLIER_TARGETS = [
    ("UTF-8 to 16, ASCII: >= 15x ICU lenient", ratio_to("utf8to16/ascii", "icu_lenient", 15)),
    ("UTF-8 to 16, Latin: >= 2.5x ICU lenient", ratio_to("utf8to16/latin", "icu_lenient", 2.5)),
    ("UTF-16 to 8, ASCII: >= 15x ICU", ratio_to("utf16to8/ascii", "icu", 15)),
    # A String copy and destroy costs at most a tenth of a std::string's (100 characters).
    ("String copy and destroy: >= 10x std::string", ratio_to("string/copy_destroy", "std_string", 10)),
    # Construction, first analysis, GetPathHead and GetPathEnd of a 21-character path beat
    # std::filesystem::path construction, parent_path() and filename().
    ("Path first analysis: faster than std::filesystem", ratio_to("path/first_analysis", "std_filesystem", 1)),
    ("Path cached GetPathFirst: <= 2 ns", at_most_ns("path/cached_first", 2.0)),
]

# The targets against simdutf and the plain rendering, over the main run and the level runs. Each is
# (text, run, check): run is "main" or a level's name, and check takes that run's figures and
# context and gives (what the run shows, met or not), or None when a figure is missing.
PEER_ROWS = ([("%s/%s" % (d, c), "%s, %s" % (title, name)) for d, title in DIRECTIONS
              for c, name in [("ascii", "ASCII"), ("latin", "Latin"), ("cjk", "CJK"), ("emoji", "emoji mix")]]
             + [("%s/%s" % (d, c), "%s, path set, %s" % (title, name)) for d, title in DIRECTIONS
                for c, name in [("path", "count"), ("path_terminated", "-1")]])


def against_simdutf(case, implementation):
    def check(cases, context):
        if context.get("simdutf_implementation") != implementation:
            return None
        mine, theirs = fig(cases, case, "wintext"), fig(cases, case, "simdutf")
        if mine is None or theirs is None:
            return None
        got = ratio(mine, theirs)
        return "%.2fx" % got, got >= 1
    return check


def measure_against_simdutf(case):
    """The length or validation function against simdutf's matching call, the slowest corpus."""
    def check(cases, context):
        return slowest(cases, [(case + "/" + c, c) for c in CORPORA + ["path"]], "simdutf")
    return check


def texts_against(case_of, peer, want, implementation):
    """wintext >= want x peer on every text row (case_of(text) gives the case), the slowest row."""
    def check(cases, context):
        if context.get("simdutf_implementation") != implementation:
            return None
        return slowest(cases, [(case_of(text), text) for text in TEXTS_ALL], peer, want)
    return check


def first_within(direction, most):
    """ASCII with one other character first within most x the time of ASCII words."""
    def check(cases, context):
        worst = None
        for size in (2, 3, 4):
            for cut in ("", "_40k"):
                mine = fig(cases, "%s/first_%db%s" % (direction, size, cut), "wintext")
                plain = fig(cases, "%s/words%s" % (direction, cut), "wintext")
                if mine is None or plain is None:
                    continue
                got = plain[0] / mine[0]
                if worst is None or got > worst[0]:
                    worst = (got, "first_%db%s" % (size, cut))
        if worst is None:
            return None
        return "%.2fx the time of ASCII (slowest: %s)" % worst, worst[0] <= most
    return check


def above_reference(cases, context):
    """Every conversion row, malformed included, at least the plain rendering's speed."""
    rows = ["%s/%s" % (d, c) for d, _ in DIRECTIONS for c in CORPORA + ["path", "path_terminated"]]
    return slowest(cases, [(r, r) for r in rows], "reference")


TEXT_TARGETS = []
for _level, _implementation, _title in LEVELS[:2]:
    _run = "main" if _level == "avx512" else _level
    for _d, _dtitle in DIRECTIONS:
        TEXT_TARGETS.append(("%s, %s: wintext >= simdutf on every lipsum and mixed text" % (_title, _dtitle), _run,
                             texts_against(lambda t, d=_d: "%s/%s" % (d, t), "simdutf", 1.0, _implementation)))
        TEXT_TARGETS.append(("%s, %s: ASCII with one other character first within 1.3x of ASCII" % (_title, _dtitle),
                             _run, first_within(_d, 1.3)))
    for _case, _label in TEXT_LENGTHS:
        TEXT_TARGETS.append(("%s, %s: >= simdutf's validation and count on every text" % (_title, _label), _run,
                             texts_against(lambda t, c=_case: "%s/%s" % (c, t), "simdutf_checked", 1.0,
                                           _implementation)))
        TEXT_TARGETS.append(("%s, %s: >= 0.6x simdutf's count alone on every text" % (_title, _label), _run,
                             texts_against(lambda t, c=_case: "%s/%s" % (c, t), "simdutf", 0.6, _implementation)))

PEER_TARGETS = TEXT_TARGETS + (
    [("Every level on, %s: wintext >= simdutf (AVX-512)" % title, "main", against_simdutf(case, "icelake"))
     for case, title in PEER_ROWS]
    + [("AVX2 on both sides, %s: wintext >= simdutf (AVX2)" % title, "avx2", against_simdutf(case, "haswell"))
       for case, title in PEER_ROWS]
    + [("%s: >= simdutf's %s, every corpus and the path set" % (label, SIMDUTF_CALLS[case]), "main",
        measure_against_simdutf(case)) for case, label in LENGTH_CASES]
    + [("No conversion row below the plain rendering, malformed included: every level on", "main",
        above_reference)]
    + [("No conversion row below the plain rendering, malformed included: %s level" % title, level,
        above_reference) for level, _, title in LEVELS])

PEER_NOTES = (
    "The peers: `reference` is the plain rendering kept in tests/oracle (compiled at -O2); "
    "`icu_lenient` is u_strFromUTF8Lenient, `icu_strict` u_strFromUTF8WithSub, `icu` u_strToUTF8, "
    "`icu_sub` u_strToUTF8WithSub, `icu_preflight` the same with a capacity of 0 (it only "
    "measures or checks); `iconv` is the C library's; `utfcpp` the checked and `utfcpp_unchecked` "
    "the unchecked conversions (and utf8::find_invalid); `memcpy` copies the input and `copy_loop` "
    "widens or narrows it unit by unit (ASCII only): floors, not conversions; `conversion` is "
    "wintext's own conversion of the same source, beside its length and validation functions. "
    "Peers without a terminated form find the terminator first (strlen or a loop). Peers that stop "
    "or throw on malformed input are left out of the malformed cases. `simdutf` (where the run has "
    "it) is simdutf's convert_utf8_to_utf16le and convert_utf16le_to_utf8, which check as they "
    "convert and give 0 for ill-formed input (so they are no peer on the malformed corpus), and "
    "beside the length and validation functions its utf16_length_from_utf8, "
    "utf8_length_from_utf16le, validate_utf8_with_errors and validate_utf16le_with_errors; for a "
    "terminated text it first finds the length (strlen, std::char_traits<char16_t>::length) and "
    "writes the terminator after the text. simdutf's lengths do not check their input: on "
    "ill-formed input their count is not the length of a conversion (wintext's is that of its "
    "own), so the malformed rows of the lengths compare different work.")


def cpu_name():
    try:
        with open("/proc/cpuinfo") as f:
            info = f.read()
    except OSError:
        return platform.processor() or "unknown"
    name, flags = "unknown", set()
    for line in info.splitlines():
        key, _, value = line.partition(":")
        key = key.strip()
        if key == "model name" and name == "unknown":
            name = value.strip()
        elif key == "flags" and not flags:
            flags = set(value.split())
    simd = [f for f in ("sse2", "ssse3", "sse4_1", "avx2", "avx512f", "avx512bw", "avx512vl",
                        "avx512vbmi", "avx512_vbmi2") if f in flags]
    return "%s, %s logical CPUs, %s" % (name, os.cpu_count(), " ".join(simd) or "no SIMD flags read")


def bench_command(args, exe, filter_):
    command = [exe, "--benchmark_format=json", "--benchmark_min_time=%s" % args.min_time,
               "--lipsum_dir=%s" % args.lipsum_dir]
    if args.repetitions > 1:
        command += ["--benchmark_repetitions=%d" % args.repetitions,
                    "--benchmark_enable_random_interleaving=true",
                    "--benchmark_report_aggregates_only=true"]
    if filter_:
        command.append("--benchmark_filter=" + filter_)
    return command


def shown(command, env=None):
    """The command as a reader would type it in the repository's root."""
    words = ["%s=%s" % kv for kv in sorted((env or {}).items())]
    words += [relative_word(c) for c in command]
    return " ".join(words)


def run(args):
    exe = os.path.join(args.build_dir, "bench", "wintext_bench")
    if not args.no_build:
        # The simdutf directory is always given, empty for none, so that the build is the one asked
        # for and not what an earlier configuration left in the cache.
        simdutf = os.path.abspath(args.simdutf_dir) if args.simdutf_dir else ""
        subprocess.run(["cmake", "--preset", "bench", "-DWINTEXT_BENCH_SIMDUTF_DIR=" + simdutf],
                       cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", "bench"], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
    # The main run: wintext and simdutf choose their kernels themselves (nothing forced).
    env = {k: v for k, v in os.environ.items()
           if k not in ("WINTEXT_BENCH_KERNELS", "SIMDUTF_FORCE_IMPLEMENTATION")}
    command = bench_command(args, exe, args.filter)
    out = subprocess.run(command, cwd=ROOT, env=env, check=True, stdout=subprocess.PIPE).stdout
    saved = {"run": json.loads(out), "command": shown(command), "cpu": cpu_name(),
             "repetitions": args.repetitions, "tool": shown_tool(),
             "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
             "levels": {}}
    if args.no_levels:
        return saved
    context = saved["run"].get("context", {})
    for level, implementation, _ in LEVELS:
        if (context.get("wintext_kernels") == level
                and context.get("simdutf_implementation", implementation) == implementation):
            saved["levels"][level] = {"same_as": "main"}
            continue
        forced = {"WINTEXT_BENCH_KERNELS": level}
        if "simdutf_implementation" in context:
            forced["SIMDUTF_FORCE_IMPLEMENTATION"] = implementation
        command = bench_command(args, exe, LEVEL_FILTER)
        done = subprocess.run(command, cwd=ROOT, env=dict(env, **forced), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, universal_newlines=True)
        if done.returncode != 0:
            # Exit status 2: this CPU or build lacks the level (the message says which side).
            saved["levels"][level] = {"missing": done.stderr.strip() or "exit status %d" % done.returncode}
            continue
        saved["levels"][level] = {"run": json.loads(done.stdout), "command": shown(command, forced)}
    return saved


def relative_word(word):
    """A word of a command line with an absolute path in it (alone or after "--option=") given
    relative to the repository's root, so that the page never names the machine's own folders."""
    option, equals, value = word.partition("=") if word.startswith("--") else ("", "", word)
    if not os.path.isabs(value):
        return word
    try:
        value = os.path.relpath(value, ROOT)
    except ValueError:  # another drive: no relative form
        return word
    return option + equals + value


def relative_command(command):
    """A saved command line (a run saved before its paths were shown relative, too) as shown."""
    return " ".join(relative_word(w) for w in command.split(" "))


def shown_tool(argv=None):
    words = sys.argv[1:] if argv is None else argv
    return " ".join(["tools/run_benchmarks.py"] + [relative_word(w) for w in words])


# Options that say where the results go, not what is measured.
OUTPUT_OPTIONS = ("--output", "--chart", "--save-json", "--no-chart")


def measuring_command(tool):
    """The command that made the run, without the options that only say where it was written."""
    words, kept, skip = [relative_word(w) for w in tool.split()], [], False
    for word in words:
        if skip:
            skip = False
        elif word.split("=")[0] in OUTPUT_OPTIONS:
            skip = "=" not in word and word != "--no-chart"
        else:
            kept.append(word)
    return " ".join(kept)


def figure(bench):
    """(value, unit) of one benchmark: GB/s where it counts bytes, else ns per call."""
    if "bytes_per_second" in bench:
        return bench["bytes_per_second"] / 1e9, "GB/s"
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[bench.get("time_unit", "ns")]
    return bench["real_time"] * scale, "ns"


def collect(data, repetitions):
    """{case: {peer: (value, unit)}} from the medians (or the single runs)."""
    cases = {}
    for bench in data["benchmarks"]:
        if bench.get("error_occurred"):
            continue
        if bench.get("run_type") == "aggregate":
            if bench.get("aggregate_name") != "median":
                continue
        elif repetitions > 1:
            continue
        case, _, peer = bench.get("run_name", bench["name"]).rpartition("/")
        cases.setdefault(case, {})[peer] = figure(bench)
    return cases


def fig(cases, case, peer):
    return cases.get(case, {}).get(peer)


def ratio(mine, theirs):
    """How many times faster mine is than theirs (both (value, unit))."""
    if mine[0] <= 0 or theirs[0] <= 0:
        return float("nan")
    return mine[0] / theirs[0] if mine[1] == "GB/s" else theirs[0] / mine[0]


def number(value, unit):
    return "%.3f" % value if unit == "GB/s" else "%.1f" % value


# The order of the columns; peers not named here follow in the order of their names.
PEER_ORDER = ["wintext", "conversion", "reference", "simdutf", "icu_lenient", "icu_strict", "icu", "icu_sub",
              "icu_preflight", "icu_strict_preflight", "iconv", "utfcpp", "utfcpp_unchecked",
              "memcpy", "copy_loop"]


def peers_in(cases, names):
    """The peers of the given cases, in PEER_ORDER."""
    seen = set(p for name in names for p in cases.get(name, {}))
    seen.add("wintext")
    return [p for p in PEER_ORDER if p in seen] + sorted(seen - set(PEER_ORDER))


def matrix(cases, rows, label):
    """A table with one row per (case, title) and one column per peer, and wintext's ratio to
    the fastest other peer that converts (the floors aside)."""
    present = [(c, t) for c, t in rows if c in cases]
    if not present:
        return []
    peers = peers_in(cases, [c for c, _ in present])
    unit = next(iter(cases[present[0][0]].values()))[1]
    lines = ["| %s (%s) | %s | wintext against the fastest other |" % (label, unit, " | ".join("`%s`" % p for p in peers)),
             "|---|" + "---:|" * (len(peers) + 1)]
    for case, title in present:
        row = cases[case]
        cells = [number(*row[p]) if p in row else "" for p in peers]
        others = [(p, v) for p, v in row.items() if p != "wintext" and p not in FLOORS and p != "conversion"]
        best = ""
        if "wintext" in row and others:
            if unit == "GB/s":
                p, v = max(others, key=lambda pv: pv[1][0])
            else:
                p, v = min(others, key=lambda pv: pv[1][0])
            best = "%.2fx `%s`" % (ratio(row["wintext"], v), p)
        lines.append("| %s | %s | %s |" % (title, " | ".join(cells), best))
    return lines + [""]


CODE_PAGE_ROWS = [("ansiupper", "ANSIUpper"), ("ansicompare_icase", "ANSICompare ignoring case")]
CODE_PAGE_SHAPES = [("", "single-byte (1252)"), ("_932", "double-byte (932)"), ("_936", "936"),
                    ("_949", "949"), ("_950", "950"), ("_utf8", "UTF-8"),
                    ("_1252_ascii", "ASCII, 1252"), ("_932_ascii", "ASCII, 932"),
                    ("_936_ascii", "ASCII, 936"), ("_949_ascii", "ASCII, 949"),
                    ("_950_ascii", "ASCII, 950"), ("_utf8_ascii", "ASCII, UTF-8")]
# The multi-byte shapes whose ASCII rows stand beside the single-byte one's.
ASCII_SHAPES = ["932", "936", "949", "950", "utf8"]


def code_page_section(cases):
    """wintext's uppercasing and comparison ignoring case on each shape of code page, and the
    first call's cost as measured under Wine."""
    lines = ["## Code pages", "",
             "Uppercasing and comparing ignoring case on a single-byte code page go through the "
             "byte table; on a double-byte or UTF-8 code page they go a character at a time, "
             "with runs of ASCII a block or a word at a time (the multi-byte rows call the "
             "exported functions with the benchmark library's choice of code-page shape, 932 or "
             "UTF-8, over the stand-ins' rules for it; texts: a path of accented Latin letters, "
             "one of Japanese words with full-width letters in 932, and one of Latin, Greek and "
             "Japanese words in UTF-8, repeated to about the size; the ASCII columns hold an ASCII "
             "path on each shape). ns per call for a path (40 to 68 bytes), GB/s for about 4 KiB. "
             "Beside the system's own services, on Windows: bench/windows.", "",
             "| function | size | %s |" % " | ".join(t for _, t in CODE_PAGE_SHAPES),
             "|---|---|" + "---:|" * len(CODE_PAGE_SHAPES)]
    for name, title in CODE_PAGE_ROWS:
        for size in ("path", "4k"):
            cells = []
            for suffix, _ in CODE_PAGE_SHAPES:
                row = cases.get("%s%s/%s" % (name, suffix, size), {})
                cells.append(number(*row["wintext"]) if "wintext" in row else "")
            lines.append("| %s | %s | %s |" % (title, size, " | ".join(cells)))
    lines += ["",
              "The first code-page call builds the case tables. Measured once under Wine 8.0 "
              "(x86-64 MinGW build, the first ANSIUpper of a fresh process, three processes per "
              "locale): 1252/437 and 1251/866 about 40 to 60 us; UTF-8 (65001) about 40 us; "
              "936 about 0.6 ms; 932 0.3 to 1.3 ms; 950 1.0 to 2.0 ms; 949 about 2.1 ms (a "
              "double-byte build asks the system about every pair of its lead bytes, one call per "
              "lead byte and one per pair that may change; 949's rows are asked about pair by pair "
              "more often). It happens once per process.", ""]
    return lines


def case_table(case, peers):
    unit = next(iter(peers.values()))[1]
    lines = ["### %s" % case, "", "| peer | %s | wintext's ratio |" % unit, "|---|---:|---:|"]
    mine = peers.get("wintext")
    for peer in peers_in({case: peers}, [case]):
        if peer not in peers:
            continue
        r = "" if mine is None or peer == "wintext" else "%.2f" % ratio(mine, peers[peer])
        lines.append("| %s | %s | %s |" % (peer, number(*peers[peer]), r))
    return lines + [""]


def target_table(cases, targets):
    lines = ["| target | this run | met |", "|---|---|---|"]
    for text, check in targets:
        result = check(cases)
        if result is None:
            lines.append("| %s | not measured | |" % text)
        else:
            lines.append("| %s | %s | %s |" % (text, result[0], "yes" if result[1] else "**no**"))
    return lines + [""]


def level_runs(saved, cases):
    """{name: (cases, context, command) or a reason string} of the main run and the level runs."""
    context = saved["run"].get("context", {})
    runs = {"main": (cases, context, relative_command(saved["command"]))}
    for level, _, _ in LEVELS:
        entry = saved.get("levels", {}).get(level)
        if entry is None:
            runs[level] = "not run"
        elif "same_as" in entry:
            runs[level] = runs[entry["same_as"]][:2] + (None,)
        elif "missing" in entry:
            runs[level] = "not on this machine (%s)" % entry["missing"]
        else:
            runs[level] = (collect(entry["run"], saved["repetitions"]), entry["run"].get("context", {}),
                           relative_command(entry["command"]))
    return runs


def run_title(name):
    return "main run" if name == "main" else "%s run" % dict((l, t) for l, _, t in LEVELS)[name]


def peer_target_table(runs):
    lines = ["| target | this run | met | run |", "|---|---|---|---|"]
    for text, name, check in PEER_TARGETS:
        entry = runs.get(name)
        result = check(entry[0], entry[1]) if isinstance(entry, tuple) else None
        if result is None:
            why = entry if isinstance(entry, str) else "not measured"
            lines.append("| %s | %s | | %s |" % (text, why, run_title(name)))
        else:
            lines.append("| %s | %s | %s | %s |" % (text, result[0], "yes" if result[1] else "**no**",
                                                   run_title(name)))
    return lines + [""]


def level_table(runs):
    """wintext beside simdutf per kernel level: one row per UTF case, one column per level."""
    present = [(l, t, runs[l]) for l, _, t in LEVELS if isinstance(runs.get(l), tuple)]
    if not present:
        return []
    rows = ([("%s/%s" % (d, c), "%s, %s" % (title, c)) for d, title in DIRECTIONS for c in CORPORA]
            + [(c, "%s, %s" % (dict(DIRECTIONS)[c.split("/")[0]], t)) for c, t in SHORT_CASES]
            + [("%s/%s" % (case, c), "%s, %s" % (label, c)) for case, label in LENGTH_CASES
               for c in CORPORA + ["path"]])
    heads = []
    for level, title, (cases, context, _) in present:
        heads.append("%s: wintext `%s` / simdutf `%s`" % (title, context.get("wintext_kernels", level),
                                                         context.get("simdutf_implementation", "-")))
    lines = ["| case | %s |" % " | ".join(heads), "|---|" + "---:|" * len(present)]
    for case, title in rows:
        cells, unit = [], None
        for _, _, (cases, _, _) in present:
            mine, theirs = fig(cases, case, "wintext"), fig(cases, case, "simdutf")
            if mine is None:
                cells.append("")
                continue
            unit = mine[1]
            if theirs is None:
                cells.append(number(*mine))
            else:
                cells.append("%s / %s (%.2fx)" % (number(*mine), number(*theirs), ratio(mine, theirs)))
        if any(cells):
            lines.append("| %s (%s) | %s |" % (title, unit, " | ".join(cells)))
    return lines + [""]


def text_tables(runs):
    """The conversions and lengths on the texts closer to real ones, per kernel level: wintext /
    simdutf (wintext's ratio), and for the lengths also simdutf's validation and count."""
    present = [(l, t, runs[l]) for l, _, t in LEVELS if isinstance(runs.get(l), tuple)]
    if not present:
        return []
    heads = ["%s: wintext `%s` / simdutf `%s`" % (title, context.get("wintext_kernels", level),
                                                context.get("simdutf_implementation", "-"))
             for level, title, (_, context, _) in present]
    lines = []
    for d, dtitle in DIRECTIONS:
        lines += ["### %s" % dtitle, "", "| text (GB/s) | %s |" % " | ".join(heads),
                  "|---|" + "---:|" * len(present)]
        for text in TEXTS_ALL:
            cells = []
            for _, _, (cases, _, _) in present:
                mine, theirs = fig(cases, "%s/%s" % (d, text), "wintext"), fig(cases, "%s/%s" % (d, text), "simdutf")
                if mine is None:
                    cells.append("")
                elif theirs is None:
                    cells.append(number(*mine))
                else:
                    cells.append("%s / %s (%.2fx)" % (number(*mine), number(*theirs), ratio(mine, theirs)))
            if any(cells):
                lines.append("| %s | %s |" % (text, " | ".join(cells)))
        lines.append("")
    for case, label in TEXT_LENGTHS:
        lines += ["### %s" % label, "",
                  "wintext / simdutf's count / simdutf's validation and count (wintext's ratio to each).", "",
                  "| text (GB/s) | %s |" % " | ".join(heads), "|---|" + "---:|" * len(present)]
        for text in TEXTS_ALL:
            cells = []
            for _, _, (cases, _, _) in present:
                row = [fig(cases, "%s/%s" % (case, text), p) for p in ("wintext", "simdutf", "simdutf_checked")]
                if row[0] is None:
                    cells.append("")
                elif row[1] is None or row[2] is None:
                    cells.append(number(*row[0]))
                else:
                    cells.append("%s / %s / %s (%.2fx, %.2fx)" % (number(*row[0]), number(*row[1]), number(*row[2]),
                                                                ratio(row[0], row[1]), ratio(row[0], row[2])))
            if any(cells):
                lines.append("| %s | %s |" % (text, " | ".join(cells)))
        lines.append("")
    return lines


def page(saved, cases, chart_name):
    bulk = [("%s/%s" % (d, c), "%s, %s" % (title, c)) for d, title in DIRECTIONS for c in CORPORA]
    lengths = [("%s/%s" % (case, c), "%s, %s" % (label, c)) for case, label in LENGTH_CASES for c in CORPORA]
    shown = (set(c for c, _ in bulk) | set(c for c, _ in lengths) | set(c for c, _ in SHORT_CASES)
             | set("%s/path" % case for case, _ in LENGTH_CASES))
    build = saved["run"].get("context", {}).get("library_build_type", "?")
    lines = ["<!-- SPDX-License-Identifier: MIT -->", "# Performance", "",
             "Generated by `tools/run_benchmarks.py` from one run of the `bench` preset's "
             "`wintext_bench`; do not edit.", "",
             "- CPU: %s" % saved["cpu"],
             "- Date: %s" % saved["date"],
             "- Made by: `%s`" % measuring_command(saved.get("tool", "tools/run_benchmarks.py")),
             "- Command of the main run: `%s`" % relative_command(saved["command"]),
             "- wintext (linked as the library's static copy, the same code as the shared library, so that "
             "the bench can switch its kernel level) and the peers' wrappers: Release (-O3); Google "
             "Benchmark itself: %s build" % build,
             "",
             "Each figure is the median of %d repetitions, the repetitions of all benchmarks shuffled "
             "together. The machine is shared with other work: absolute figures can move by a factor "
             "of two between runs, so compare the ratios within this run." % saved["repetitions"], "",
             "Bulk functions run over about 1 MiB of generated text per corpus (in cache): ASCII, Latin "
             "(15 % two-byte characters), CJK (90 % three-byte), an emoji mix (12 % four-byte) and "
             "malformed input (random bytes or units); the figure is GB/s of input. Short calls run "
             "over 4,096 distinct ASCII path strings of 20 to 80 bytes (mean 50), one call each in "
             "order, into a 260-unit buffer, with the string's count or with -1 (terminated); the "
             "figure is ns per call. A ratio is how many times faster wintext is (below 1: slower).", "",
             PEER_NOTES, "",
             "## Targets", ""]
    runs = level_runs(saved, cases)
    context = saved["run"].get("context", {})
    if "simdutf_implementation" in context:
        lines += ["The targets of the current speed work, against simdutf %s and the plain rendering, "
                  "each checked against the run named beside it. In the main run wintext and simdutf "
                  "choose their kernels as they do on their own (this run: wintext `%s`, simdutf `%s`); "
                  "each level run forces both sides' matching level. The commands:" % (
                      context.get("simdutf_version", ""), context.get("wintext_kernels", "?"),
                      context["simdutf_implementation"]), ""]
    else:
        lines += ["The targets of the current speed work, against simdutf and the plain rendering. This "
                  "run has no simdutf (the bench was built without WINTEXT_BENCH_SIMDUTF_DIR), so the "
                  "targets against it are not measured. The commands:", ""]
    for level in ["main"] + [l for l, _, _ in LEVELS]:
        entry = runs[level]
        if not isinstance(entry, tuple):
            lines.append("- %s: %s" % (run_title(level), entry))
        elif entry[2] is None:
            lines.append("- %s: the main run, whose own choice this level is" % run_title(level))
        else:
            lines.append("- %s: `%s`" % (run_title(level), entry[2]))
    lines += [""]
    lines += peer_target_table(runs)
    lines += ["The targets of the earlier speed work, checked against the main run:", ""]
    lines += target_table(cases, TARGETS)
    lines += ["Earlier targets, which stay where they are:", ""]
    lines += target_table(cases, EARLIER_TARGETS)
    lines += ["## Bulk conversions", "",
              "![GB/s of input per corpus and peer, both directions](%s)" % chart_name, ""]
    for d, title in DIRECTIONS:
        lines += matrix(cases, [(c, t) for c, t in bulk if c.startswith(d + "/")], title)
    lines += ["## Lengths and validation", "",
              "Each beside wintext's conversion of the same source (`conversion`).", ""]
    for case, label in LENGTH_CASES:
        lines += matrix(cases, [(c, t) for c, t in lengths if c.startswith(case + "/")], label)
    lines += ["## Short calls", ""]
    for d, title in DIRECTIONS:
        lines += matrix(cases, [(c, t) for c, t in SHORT_CASES if c.startswith(d + "/")], title)
    lines += matrix(cases, [("%s/path" % case, "%s, path set" % label) for case, label in LENGTH_CASES],
                    "Lengths and validation")
    texts = text_tables(runs)
    if texts:
        lines += ["## Real text", "",
                  "The conversions and the lengths on texts closer to what users convert, on each kernel level "
                  "beside simdutf's matching set (the runs named under Targets): the nine lipsum texts "
                  "(`lipsum_*`, marks stripped), ASCII words with one other character every 8 to 512 characters "
                  "of 2, 3 or 4 bytes in UTF-8 (`every<period>_<bytes>b`, 100,000 characters), ASCII words with "
                  "one such character first (`first_<bytes>b`) and ASCII words alone (`words`); `_40k` is the "
                  "same text cut to 40,000 units of the source's encoding.", "",
                  "![GB/s of input against the share of two-byte characters, wintext and simdutf per level](%s)"
                  % (os.path.splitext(chart_name)[0] + "_share.svg"), ""]
        lines += texts
    table = level_table(runs)
    if table:
        lines += ["## Kernel levels", "",
                  "The UTF functions on each kernel level, wintext's beside simdutf's matching set "
                  "(the run named in the column, its command under Targets): wintext / simdutf "
                  "(wintext's ratio).", ""]
        lines += table
    lines += code_page_section(cases)
    lines += ["## Other functions", ""]
    for case in sorted(c for c in cases if c not in shown):
        lines += case_table(case, cases[case])
    return "\n".join(lines)


CHART_PEERS = {
    "utf16to8": ["wintext", "simdutf", "reference", "icu", "icu_sub", "iconv", "utfcpp",
                 "utfcpp_unchecked", "memcpy"],
    "utf8to16": ["wintext", "simdutf", "reference", "icu_lenient", "icu_strict", "iconv", "utfcpp",
                 "utfcpp_unchecked", "memcpy"],
}


def draw_chart(cases, path):
    """A grouped bar chart: one panel per direction, one group per corpus, one bar per peer."""
    import matplotlib
    matplotlib.use("svg")
    matplotlib.rcParams["svg.hashsalt"] = "wintext"  # the same ids every time
    import matplotlib.pyplot as plt

    colours = ["#d62728", "#ff7f0e", "#7f7f7f", "#1f77b4", "#aec7e8", "#9467bd", "#2ca02c", "#98df8a",
               "#c7c7c7"]
    figure_, axes = plt.subplots(len(DIRECTIONS), 1, figsize=(11, 8.5))
    for ax, (direction, title) in zip(axes, DIRECTIONS):
        # The peers of this run (simdutf only where the bench was built with it).
        peers = [p for p in CHART_PEERS[direction]
                 if any(fig(cases, "%s/%s" % (direction, c), p) for c in CORPORA)]
        width = 0.8 / len(peers)
        for i, peer in enumerate(peers):
            xs, ys = [], []
            for g, corpus in enumerate(CORPORA):
                value = fig(cases, "%s/%s" % (direction, corpus), peer)
                if value is not None and value[0] > 0:
                    xs.append(g - 0.4 + width * (i + 0.5))
                    ys.append(value[0])
            colour = colours[CHART_PEERS[direction].index(peer) % len(colours)]
            ax.bar(xs, ys, width, label=peer, color=colour,
                   edgecolor="black" if peer == "wintext" else "none", linewidth=0.6)
        ax.set_yscale("log")
        ax.set_xticks(range(len(CORPORA)))
        ax.set_xticklabels(CORPORA)
        ax.set_ylabel("GB/s of input (log scale)")
        ax.set_title(title)
        ax.set_axisbelow(True)
        ax.grid(axis="y", which="both", alpha=0.3)
        ax.legend(ncol=4, fontsize="small", loc="upper right")
        top = [v[0] for c in CORPORA for p in peers
               for v in [fig(cases, "%s/%s" % (direction, c), p)] if v is not None and v[0] > 0]
        if top:
            ax.set_ylim(min(top) / 2, max(top) * 8)
    figure_.tight_layout()
    figure_.savefig(path, format="svg", metadata={"Date": None})
    plt.close(figure_)
    # The licence line, after the XML declaration.
    with open(path) as f:
        text = f.read()
    head, _, rest = text.partition("\n")
    with open(path, "w", newline="\n") as f:
        f.write(head + "\n<!-- SPDX-License-Identifier: MIT -->\n" + rest)


class PlainSvg:
    """A small SVG writer for the charts where matplotlib is missing: panels with a log-scaled y
    axis, lines and bars, a legend; the same bytes for the same figures."""

    def __init__(self, width, height):
        self.width, self.height, self.parts = width, height, []

    def text(self, x, y, words, size=11, anchor="middle", rotate=None):
        turn = ' transform="rotate(%d %.1f %.1f)"' % (rotate, x, y) if rotate else ""
        words = words.replace("&", "&amp;").replace("<", "&lt;")
        self.parts.append('<text x="%.1f" y="%.1f" font-size="%d" text-anchor="%s" font-family="sans-serif"%s>%s</text>'
                          % (x, y, size, anchor, turn, words))

    def line(self, points, colour, dashed=False, width=1.5):
        dash = ' stroke-dasharray="5,3"' if dashed else ""
        self.parts.append('<polyline fill="none" stroke="%s" stroke-width="%.1f"%s points="%s"/>'
                          % (colour, width, dash, " ".join("%.1f,%.1f" % p for p in points)))

    def rect(self, x, y, w, h, colour, edge=None):
        stroke = ' stroke="%s" stroke-width="0.6"' % edge if edge else ""
        self.parts.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"%s/>' % (x, y, w, h, colour, stroke))

    def panel(self, box, title, low, high, xlabel, ylabel):
        """A frame with a log-scaled y axis from low to high; returns y(value)."""
        import math
        x0, y0, x1, y1 = box
        self.parts.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="none" stroke="black"/>'
                          % (x0, y0, x1 - x0, y1 - y0))
        lo, hi = math.log10(low), math.log10(high)

        def y(value):
            return y1 - (math.log10(value) - lo) / (hi - lo) * (y1 - y0)
        for e in range(int(math.floor(lo)), int(math.ceil(hi)) + 1):
            for m in (1, 2, 5):
                v = m * 10.0 ** e
                if low <= v <= high:
                    self.line([(x0, y(v)), (x1, y(v))], "#dddddd", width=0.5)
                    self.text(x0 - 4, y(v) + 4, ("%g" % v), 10, "end")
        self.text((x0 + x1) / 2, y0 - 8, title, 13)
        self.text((x0 + x1) / 2, y1 + 32, xlabel)
        self.text(x0 - 42, (y0 + y1) / 2, ylabel, 11, "middle", -90)
        return y

    def legend(self, x, y, entries):
        for i, (label, colour, dashed) in enumerate(entries):
            yy = y + 14 * i
            self.line([(x, yy - 4), (x + 22, yy - 4)], colour, dashed, 2.5)
            self.text(x + 27, yy, label, 10, "start")

    def write(self, path):
        with open(path, "w", newline="\n") as f:
            f.write('<?xml version="1.0" encoding="utf-8"?>\n<!-- SPDX-License-Identifier: MIT -->\n')
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                    % (self.width, self.height, self.width, self.height))
            f.write('<rect width="100%" height="100%" fill="white"/>\n')
            f.write("\n".join(self.parts) + "\n</svg>\n")


LEVEL_COLOURS = {"avx512": "#d62728", "avx2": "#1f77b4", "sse2": "#2ca02c", "portable": "#7f7f7f"}


def share_series(saved):
    """{direction: [(level, title, peer, [(share, GB/s)])]} of the share corpora per level run."""
    cases = collect(saved["run"], saved["repetitions"])
    runs = level_runs(saved, cases)
    series = {}
    for direction, _ in DIRECTIONS:
        for level, _, title in LEVELS:
            entry = runs.get(level)
            if not isinstance(entry, tuple):
                continue
            for peer in ("wintext", "simdutf"):
                points = [(share, v[0]) for share in SHARES
                          for v in [fig(entry[0], "%s/share%d" % (direction, share), peer)] if v and v[0] > 0]
                if points:
                    series.setdefault(direction, []).append((level, title, peer, points))
    return series


def draw_share_chart_plain(saved, path):
    """The share chart (see draw_share_chart) without matplotlib."""
    series = share_series(saved)
    if not series:
        return False
    values = [v for lines in series.values() for _, _, _, pts in lines for _, v in pts]
    low, high = min(values) / 1.5, max(values) * 1.5
    svg = PlainSvg(1100, 470)
    for i, (direction, title) in enumerate(DIRECTIONS):
        x0, x1, y0, y1 = 70 + 540 * i, 520 + 540 * i, 40, 390
        y = svg.panel((x0, y0, x1, y1), title, low, high, "share of two-byte characters (%)", "GB/s of input (log)")
        for share in (0, 25, 50, 75, 100):
            x = x0 + share / 100 * (x1 - x0)
            svg.text(x, y1 + 14, "%d" % share, 10)
        entries = []
        for level, ltitle, peer, points in series.get(direction, []):
            colour = LEVEL_COLOURS[level]
            svg.line([(x0 + s_ / 100 * (x1 - x0), y(v)) for s_, v in points], colour, peer == "simdutf")
            entries.append(("%s %s" % (peer, ltitle), colour, peer == "simdutf"))
        svg.legend(x1 - 150, y0 + 16, entries)
    svg.write(path)
    return True


def draw_chart_plain(cases, path):
    """The bar chart (see draw_chart) without matplotlib."""
    colours = ["#d62728", "#ff7f0e", "#7f7f7f", "#1f77b4", "#aec7e8", "#9467bd", "#2ca02c", "#98df8a",
               "#c7c7c7"]
    svg = PlainSvg(1100, 860)
    for i, (direction, title) in enumerate(DIRECTIONS):
        peers = [p for p in CHART_PEERS[direction]
                 if any(fig(cases, "%s/%s" % (direction, c), p) for c in CORPORA)]
        top = [v[0] for c in CORPORA for p in peers
               for v in [fig(cases, "%s/%s" % (direction, c), p)] if v is not None and v[0] > 0]
        if not top:
            continue
        x0, x1, y0, y1 = 70, 1080, 40 + 420 * i, 370 + 420 * i
        low, high = min(top) / 2, max(top) * 8
        y = svg.panel((x0, y0, x1, y1), title, low, high, "", "GB/s of input (log)")
        group = (x1 - x0) / len(CORPORA)
        width = 0.8 * group / len(peers)
        for g, corpus in enumerate(CORPORA):
            svg.text(x0 + group * (g + 0.5), y1 + 14, corpus, 11)
            for k, peer in enumerate(peers):
                value = fig(cases, "%s/%s" % (direction, corpus), peer)
                if value is None or value[0] <= 0:
                    continue
                x = x0 + group * (g + 0.1) + width * k
                colour = colours[CHART_PEERS[direction].index(peer) % len(colours)]
                svg.rect(x, y(value[0]), width, y1 - y(value[0]), colour, "black" if peer == "wintext" else None)
        svg.legend(x1 - 160, y0 + 16, [(p, colours[CHART_PEERS[direction].index(p) % len(colours)], False)
                                        for p in peers])
    svg.write(path)
    return True


def draw_share_chart(saved, path):
    """GB/s against the share of two-byte characters (40,000 characters of ASCII words with that
    share drawn at random), wintext and simdutf at each kernel level, one panel per direction."""
    import matplotlib
    matplotlib.use("svg")
    matplotlib.rcParams["svg.hashsalt"] = "wintext"
    import matplotlib.pyplot as plt

    cases = collect(saved["run"], saved["repetitions"])
    runs = level_runs(saved, cases)
    colours = {"avx512": "#d62728", "avx2": "#1f77b4", "sse2": "#2ca02c", "portable": "#7f7f7f"}
    figure_, axes = plt.subplots(1, len(DIRECTIONS), figsize=(12, 5))
    drawn = False
    for ax, (direction, title) in zip(axes, DIRECTIONS):
        for level, _, ltitle in LEVELS:
            entry = runs.get(level)
            if not isinstance(entry, tuple):
                continue
            for peer, style in (("wintext", "-"), ("simdutf", "--")):
                xs, ys = [], []
                for share in SHARES:
                    value = fig(entry[0], "%s/share%d" % (direction, share), peer)
                    if value is not None and value[0] > 0:
                        xs.append(share)
                        ys.append(value[0])
                if xs:
                    drawn = True
                    ax.plot(xs, ys, style, marker="o", markersize=3, color=colours[level],
                            label="%s %s" % (peer, ltitle))
        ax.set_yscale("log")
        ax.set_xlabel("share of two-byte characters (%)")
        ax.set_ylabel("GB/s of input (log scale)")
        ax.set_title(title)
        ax.grid(which="both", alpha=0.3)
        ax.legend(fontsize="small", ncol=2)
    if drawn:
        figure_.tight_layout()
        figure_.savefig(path, format="svg", metadata={"Date": None})
    plt.close(figure_)
    if not drawn:
        return
    with open(path) as f:
        text = f.read()
    head, _, rest = text.partition("\n")
    with open(path, "w", newline="\n") as f:
        f.write(head + "\n<!-- SPDX-License-Identifier: MIT -->\n" + rest)


def chart(cases, path, saved_json):
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        # Debian's python3-matplotlib belongs to the system's interpreter, which may not be the
        # one running this script.
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            done = subprocess.run([system, "-c", "import matplotlib"], stderr=subprocess.DEVNULL)
            if done.returncode == 0:
                done = subprocess.run([system, os.path.abspath(__file__), "--chart-only", saved_json,
                                       "--chart", path])
                return done.returncode == 0
        # No matplotlib anywhere: the plain writer draws both charts.
        with open(saved_json) as f:
            saved = json.load(f)
        draw_chart_plain(cases, path)
        if "run" in saved:
            draw_share_chart_plain(saved, os.path.splitext(path)[0] + "_share.svg")
        return True
    draw_chart(cases, path)
    with open(saved_json) as f:
        saved = json.load(f)
    if "run" in saved:  # (Google Benchmark's own output has no level runs)
        draw_share_chart(saved, os.path.splitext(path)[0] + "_share.svg")
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build", "bench"))
    parser.add_argument("--output", default=os.path.join(ROOT, "docs", "performance.md"))
    parser.add_argument("--chart", default=None, help="default: the page's name with .svg")
    parser.add_argument("--min-time", default="0.1")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default="")
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("--save-json", default="")
    parser.add_argument("--from-json", default="")
    parser.add_argument("--no-chart", action="store_true", help="write the page only")
    parser.add_argument("--chart-only", default="", help=argparse.SUPPRESS)
    parser.add_argument("--simdutf-dir", default="",
                        help="a directory with simdutf.cpp and simdutf.h: simdutf as a peer")
    parser.add_argument("--no-levels", action="store_true",
                        help="no runs per kernel level after the main run")
    parser.add_argument("--lipsum-dir", default=os.path.join(os.path.dirname(ROOT), "shared", "corpora", "lipsum"),
                        help="the folder of the lipsum texts (the bench says when they are missing)")
    args = parser.parse_args()
    chart_path = args.chart or os.path.splitext(args.output)[0] + ".svg"

    if args.chart_only:
        with open(args.chart_only) as f:
            saved = json.load(f)
        draw_chart(collect(saved["run"], saved["repetitions"]), chart_path)
        draw_share_chart(saved, os.path.splitext(chart_path)[0] + "_share.svg")
        return 0

    if args.from_json:
        with open(args.from_json) as f:
            saved = json.load(f)
        if "benchmarks" in saved:  # Google Benchmark's own output, as it stands
            saved = {"run": saved, "command": "(given as JSON)", "cpu": cpu_name(),
                     "date": saved.get("context", {}).get("date", "?"),
                     "repetitions": 1 if not any(b.get("run_type") == "aggregate"
                                                 for b in saved["benchmarks"]) else 5}
        saved_json = args.from_json
    else:
        saved = run(args)
        saved_json = args.save_json or os.path.join(args.build_dir, "benchmarks.json")
        os.makedirs(os.path.dirname(os.path.abspath(saved_json)), exist_ok=True)
        with open(saved_json, "w") as f:
            json.dump(saved, f)
    cases = collect(saved["run"], saved["repetitions"])

    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    chart_name = os.path.relpath(chart_path, os.path.dirname(os.path.abspath(args.output)))
    with open(args.output, "w", newline="\n") as f:
        f.write(page(saved, cases, chart_name) + "\n")
    print("wrote %s" % os.path.relpath(args.output, ROOT))
    if not args.no_chart and chart(cases, chart_path, os.path.abspath(saved_json)):
        print("wrote %s" % os.path.relpath(chart_path, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
