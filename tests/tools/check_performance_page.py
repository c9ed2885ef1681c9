#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The performance page names no folder of the machine it was made on.

Checks the committed docs/performance.md, and a page that tools/run_benchmarks.py writes from a
saved run whose command lines hold absolute paths (the peer's folder, the build folder, as bare
words and after --option=): every command the page shows is relative to the project.

Usage: check_performance_page.py <source dir>
"""
import json
import os
import re
import subprocess
import sys
import tempfile


def absolute_words(page):
    """The words of the page's `code` spans that are absolute paths (alone or after --option=)."""
    found = []
    for span in re.findall(r"`([^`]*)`", page):
        for word in span.split():
            value = word.partition("=")[2] if word.startswith("--") else word
            if os.path.isabs(value):
                found.append(word)
    return found


def main():
    root = os.path.abspath(sys.argv[1])
    failures = []
    with open(os.path.join(root, "docs", "performance.md")) as f:
        committed = absolute_words(f.read())
    if committed:
        failures.append("docs/performance.md shows absolute paths: %s" % committed)

    bench = os.path.join(root, "build", "bench", "bench", "wintext_bench")
    peer = os.path.join(os.path.dirname(root), "shared", "peers", "simdutf")
    saved = {
        "run": {"context": {"wintext_kernels": "avx2"}, "benchmarks": []},
        "command": bench + " --benchmark_format=json",
        "cpu": "test", "repetitions": 1, "date": "test",
        "tool": "tools/run_benchmarks.py --simdutf-dir %s --build-dir=%s --repetitions 7"
                % (peer, os.path.join(root, "build", "bench")),
        "levels": {"avx2": {"same_as": "main"},
                   "sse2": {"run": {"context": {}, "benchmarks": []},
                            "command": "WINTEXT_BENCH_KERNELS=sse2 " + bench}},
    }
    with tempfile.TemporaryDirectory() as work:
        saved_json = os.path.join(work, "saved.json")
        with open(saved_json, "w") as f:
            json.dump(saved, f)
        out = os.path.join(work, "performance.md")
        subprocess.run([sys.executable, os.path.join(root, "tools", "run_benchmarks.py"),
                        "--from-json", saved_json, "--output", out, "--no-chart"],
                       check=True, stdout=subprocess.DEVNULL)
        with open(out) as f:
            written = f.read()
    shown = absolute_words(written)
    if shown:
        failures.append("a page written from absolute paths shows them: %s" % shown)
    expected = ["--simdutf-dir " + os.path.relpath(peer, root), "--build-dir=build/bench",
                "`build/bench/bench/wintext_bench --benchmark_format=json`",
                "`WINTEXT_BENCH_KERNELS=sse2 build/bench/bench/wintext_bench`"]
    for text in expected:
        if text not in written:
            failures.append("the written page lacks %r" % text)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
