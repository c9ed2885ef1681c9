#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the benchmarks once and writes docs/performance.md from that one run.

Every benchmark is named <case>/<peer> (the case may hold slashes, e.g. utf8to16/latin); wintext
is one of the peers. For each case the page lists each peer's figure (GB/s of input for the bulk
conversions, ns per call otherwise) and wintext's ratio to it (how many times faster wintext is),
then checks the targets against the ratios of this run.

Each benchmark runs --repetitions times, the repetitions of all benchmarks shuffled together
(Google Benchmark's random interleaving), and the page gives the median: on a busy machine this
keeps a slow moment from landing on one side of a comparison only.

Usage: tools/run_benchmarks.py [--build-dir build/bench] [--output docs/performance.md]
                               [--min-time 0.1] [--repetitions 5] [--filter REGEX] [--no-build]
"""
import argparse
import datetime
import json
import os
import platform
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (case, peer, minimum ratio of wintext to the peer). Cases missing from the run are reported
# as not measured.
RATIO_TARGETS = [
    ("utf8to16/ascii", "icu_lenient", 15), ("utf8to16/latin", "icu_lenient", 2.5),
    ("utf8to16/cjk", "icu_lenient", 1.5), ("utf8to16/emoji", "icu_lenient", 1.2),
    ("utf16to8/ascii", "icu", 15), ("utf16to8/latin", "icu", 6),
    ("utf16to8/cjk", "icu", 6), ("utf16to8/emoji", "icu", 1.2),
    # A String copy and destroy costs at most a tenth of a std::string's (100 characters).
    ("string/copy_destroy", "std_string", 10),
    # Construction, first analysis, GetPathHead and GetPathEnd of a 21-character path beat
    # std::filesystem::path construction, parent_path() and filename().
    ("path/first_analysis", "std_filesystem", 1),
]
# (case, most ns per call for wintext); wintext must also be faster than every other peer but
# the physical reference (memcpy).
TIME_TARGETS = [("utf8to16/path", 15.0), ("utf16to8/path", 15.0)]
# (case, most ns per call for wintext), with no condition on the peers.
PLAIN_TIME_TARGETS = [("path/cached_first", 2.0)]
REFERENCES = {"memcpy"}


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
    simd = [f for f in ("sse2", "ssse3", "sse4_1", "avx2", "avx512f") if f in flags]
    cores = os.cpu_count()
    return "%s, %s logical CPUs, %s" % (name, cores, " ".join(simd) or "no SIMD flags read")


def run(args):
    exe = os.path.join(args.build_dir, "bench", "wintext_bench")
    if not args.no_build:
        subprocess.run(["cmake", "--preset", "bench"], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", "bench"], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
    command = [exe, "--benchmark_format=json", "--benchmark_min_time=%s" % args.min_time]
    if args.repetitions > 1:
        command += ["--benchmark_repetitions=%d" % args.repetitions,
                    "--benchmark_enable_random_interleaving=true",
                    "--benchmark_report_aggregates_only=true"]
    if args.filter:
        command.append("--benchmark_filter=" + args.filter)
    out = subprocess.run(command, cwd=ROOT, check=True, stdout=subprocess.PIPE).stdout
    return json.loads(out), command


def figure(bench):
    """(value, unit, higher_is_better) of one benchmark."""
    if "bytes_per_second" in bench:
        return bench["bytes_per_second"] / 1e9, "GB/s", True
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[bench.get("time_unit", "ns")]
    return bench["real_time"] * scale, "ns", False


def ratio(wintext, peer, higher):
    if wintext <= 0 or peer <= 0:
        return float("nan")
    return wintext / peer if higher else peer / wintext


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build", "bench"))
    parser.add_argument("--output", default=os.path.join(ROOT, "docs", "performance.md"))
    parser.add_argument("--min-time", default="0.1")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default="")
    parser.add_argument("--no-build", action="store_true")
    args = parser.parse_args()

    data, command = run(args)
    cases = {}
    order = []
    for bench in data["benchmarks"]:
        if bench.get("run_type") == "aggregate":
            if bench.get("aggregate_name") != "median":
                continue
        elif args.repetitions > 1:
            continue
        case, _, peer = bench.get("run_name", bench["name"]).rpartition("/")
        if case not in cases:
            cases[case] = {}
            order.append(case)
        cases[case][peer] = figure(bench)

    lines = ["# Performance", "",
             "Generated by `tools/run_benchmarks.py` from one run of the `bench` preset's "
             "`wintext_bench`; do not edit.", "",
             "- CPU: %s" % cpu_name(),
             "- Date: %s" % datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
             "- Command: `%s`" % " ".join(os.path.relpath(c, ROOT) if os.path.isabs(c) else c
                                          for c in command),
             "- wintext and the peers' wrappers: Release (-O3); Google Benchmark itself: %s build"
             % data.get("context", {}).get("library_build_type", "?"),
             "",
             "Each figure is the median of %d repetitions, the repetitions of all benchmarks "
             "shuffled together. The machine is shared with other work: absolute figures can "
             "move by a factor of two between runs, so compare the ratios." % args.repetitions,
             "",
             "Bulk conversions run over about 1 MiB of generated text (in cache), with the figure "
             "in GB/s of input; the other cases give ns per call. The ratio is how many times "
             "faster wintext is than the peer in this run (below 1: slower). The peers: "
             "`reference` is the plain rendering kept in tests/oracle (compiled at -O2); "
             "`icu_lenient` is u_strFromUTF8Lenient, `icu_strict` u_strFromUTF8WithSub, `icu` "
             "u_strToUTF8, `icu_sub` u_strToUTF8WithSub; `iconv` is the C library's; `utfcpp` "
             "the checked and `utfcpp_unchecked` the unchecked conversions; `memcpy` copies the "
             "input. Peers that stop or throw on malformed input are left out of the malformed "
             "cases.", ""]
    for case in order:
        peers = cases[case]
        unit = next(iter(peers.values()))[1]
        lines.append("## %s" % case)
        lines.append("")
        lines.append("| peer | %s | wintext's ratio |" % unit)
        lines.append("|---|---:|---:|")
        mine = peers.get("wintext")
        for peer, (value, _, higher) in peers.items():
            r = "" if mine is None or peer == "wintext" else "%.2f" % ratio(mine[0], value, higher)
            lines.append("| %s | %s | %s |" % (peer, "%.3f" % value if unit == "GB/s" else "%.1f" % value, r))
        lines.append("")

    lines += ["## Targets", "", "| target | this run | met |", "|---|---:|---|"]
    for case, peer, want in RATIO_TARGETS:
        if case not in cases or "wintext" not in cases[case] or peer not in cases[case]:
            lines.append("| %s: wintext >= %gx %s | not measured | |" % (case, want, peer))
            continue
        mine, theirs = cases[case]["wintext"], cases[case][peer]
        got = ratio(mine[0], theirs[0], mine[2])
        lines.append("| %s: wintext >= %gx %s | %.2fx | %s |" % (case, want, peer, got,
                                                                 "yes" if got >= want else "no"))
    for case, most in TIME_TARGETS:
        if case not in cases or "wintext" not in cases[case]:
            lines.append("| %s: <= %g ns, faster than every peer | not measured | |" % (case, most))
            continue
        mine = cases[case]["wintext"][0]
        others = [(p, v[0]) for p, v in cases[case].items() if p != "wintext" and p not in REFERENCES]
        fastest = min(others, key=lambda pv: pv[1]) if others else ("none", float("inf"))
        ok = mine <= most and mine < fastest[1]
        lines.append("| %s: <= %g ns, faster than every peer | %.1f ns (fastest peer %s %.1f ns) | %s |"
                     % (case, most, mine, fastest[0], fastest[1], "yes" if ok else "no"))
    for case, most in PLAIN_TIME_TARGETS:
        if case not in cases or "wintext" not in cases[case]:
            lines.append("| %s: <= %g ns | not measured | |" % (case, most))
            continue
        mine = cases[case]["wintext"][0]
        lines.append("| %s: <= %g ns | %.1f ns | %s |" % (case, most, mine,
                                                        "yes" if mine <= most else "no"))
    lines.append("")

    os.makedirs(os.path.dirname(args.output), exist_ok=True)
    with open(args.output, "w", newline="\n") as f:
        f.write("\n".join(lines))
    print("wrote %s" % os.path.relpath(args.output, ROOT))


if __name__ == "__main__":
    sys.exit(main())
