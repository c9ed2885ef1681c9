#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tools/coverage_report.py: how it reads the markers in the sources and holds the uncovered
branch outcomes against them; and every marker under src/ reads.

Usage: coverage_report_test.py <source dir>
"""
import os
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.getcwd()
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools"))
import coverage_report as report  # noqa: E402 (from the tree under test)

DASH = "\u2014"


def parse(*lines):
    return report.parse_markers("src/a.cpp", "\n".join(lines))


class ReadingMarkers(unittest.TestCase):
    def test_a_marker_after_the_code_is_about_its_line(self):
        [m] = parse("int f() {", "  if (x) return 0;  // uncovered: defensive %s x is never set" % DASH)
        self.assertEqual((m.line, m.function, m.reason, m.why, m.problem),
                         (2, False, "defensive", "x is never set", None))

    def test_a_marker_on_lines_of_its_own_is_about_the_next_line_of_code(self):
        [m] = parse("int f() {",
                    "  // uncovered: another platform %s a 32-bit size_t, where the" % DASH,
                    "  // product can wrap",
                    "",
                    "  if (n > kMost) return 0;")
        self.assertEqual((m.line, m.reason, m.problem), (5, "another platform", None))
        self.assertEqual(m.why, "a 32-bit size_t, where the product can wrap")

    def test_a_wrapped_trailing_marker_goes_on_at_its_column(self):
        [m] = parse("  if (a) {  // uncovered: thread timing %s when the two" % DASH,
                    "            // threads meet",
                    "    // the body's own comment",
                    "  }")
        self.assertEqual((m.line, m.why), (1, "when the two threads meet"))

    def test_a_function_marker(self):
        [m] = parse("constexpr T Make() {  // uncovered function: compile-time %s runs in the "
                    "compiler" % DASH)
        self.assertTrue(m.function)
        self.assertEqual((m.line, m.reason, m.problem), (1, "compile-time", None))

    def test_markers_that_cannot_be_read(self):
        unknown, no_why, dangling = parse(
            "  f();  // uncovered: untested %s later" % DASH,
            "  g();  // uncovered: defensive",
            "  // uncovered: defensive %s nothing follows" % DASH)
        self.assertIn("unknown reason", unknown.problem)
        self.assertIn("no why", no_why.problem)
        self.assertIn("no line of code", dangling.problem)
        # Two markers for one line: the one above has no line of its own.
        above, on = parse("  // uncovered: defensive %s one" % DASH,
                          "  g();  // uncovered: defensive %s two" % DASH)
        self.assertIn("no line of code", above.problem)
        self.assertIsNone(on.problem)

    def test_every_marker_in_the_sources_reads(self):
        markers = report.read_markers(ROOT)
        self.assertEqual([(m.place(), m.problem) for m in markers if m.problem], [])


def marker(line, reason="defensive", function=False, file="src/a.cpp"):
    return report.Marker(file, line, function, reason, "why")


class Judging(unittest.TestCase):
    # Line 3 has two conditions, one uncovered on its false side; line 5 is covered both ways.
    BRANCHES = {"src/a.cpp": {(3, 7, 3, 12): (4, 1), (3, 16, 3, 20): (2, 0),
                              (5, 7, 5, 9): (1, 1), (9, 3, 9, 8): (0, 0)}}
    # A function whose body opens on line 8 and never runs, one on line 20 that runs.
    FUNCTIONS = {("src/a.cpp", 8): [(8, 10, 0), (8, 10, 0)], ("src/a.cpp", 20): [(20, 22, 3)]}

    def judge(self, markers):
        return report.judge(markers, self.BRANCHES, self.FUNCTIONS)

    def test_an_uncovered_outcome_without_a_marker(self):
        _, unmarked, wrong = self.judge([marker(9, function=False)])
        self.assertEqual(unmarked, [("src/a.cpp", 3, 16, "false")])
        self.assertEqual(wrong, [])

    def test_a_marker_explains_every_outcome_on_its_line(self):
        _, unmarked, wrong = self.judge([marker(3), marker(9)])
        self.assertEqual((unmarked, wrong), ([], []))

    def test_a_marker_on_a_covered_line_or_one_without_a_branch(self):
        covered, bare = marker(5), marker(6)
        _, _, wrong = self.judge([marker(3), marker(9), covered, bare])
        self.assertEqual(wrong, [(covered, "every outcome on this line is covered"),
                                 (bare, "no branch on this line")])

    def test_thread_timing_may_sit_on_a_covered_line_but_not_on_one_without_a_branch(self):
        covered, bare = marker(5, "thread timing"), marker(6, "thread timing")
        _, _, wrong = self.judge([marker(3), marker(9), covered, bare])
        self.assertEqual(wrong, [(bare, "no branch on this line")])

    def test_a_marker_in_a_file_the_build_does_not_measure(self):
        elsewhere = marker(3, file="src/win32.cpp")
        _, _, wrong = self.judge([marker(3), marker(9), elsewhere])
        self.assertEqual(wrong, [(elsewhere, "the coverage build does not measure this file")])

    def test_a_function_marker_leaves_the_function_out(self):
        excluded, unmarked, wrong = self.judge([marker(3), marker(8, function=True)])
        self.assertEqual(excluded, {"src/a.cpp": [(8, 10), (8, 10)]})
        self.assertEqual((unmarked, wrong), ([], []))
        # A line marker inside it has no branch to explain.
        inside = marker(9)
        _, _, wrong = self.judge([marker(3), marker(8, function=True), inside])
        self.assertEqual(wrong, [(inside, "no branch on this line")])

    def test_a_function_marker_on_a_function_that_runs_or_on_no_function(self):
        runs, none = marker(20, "compile-time", True), marker(21, "compile-time", True)
        _, unmarked, wrong = self.judge([marker(3), marker(9), runs, none])
        self.assertEqual(wrong, [(runs, "the function runs in the tests"),
                                 (none, "no function's body opens on this line")])

    def test_an_unreadable_marker_explains_nothing(self):
        bad = report.Marker("src/a.cpp", 3, False, "later", "", "unknown reason")
        _, unmarked, wrong = self.judge([bad, marker(9)])
        self.assertEqual(unmarked, [("src/a.cpp", 3, 16, "false")])
        self.assertEqual(wrong, [(bad, "unknown reason")])


class OnAnotherCpu(unittest.TestCase):
    def test_the_sets_this_cpu_lacks(self):
        with tempfile.NamedTemporaryFile("w", suffix="cpuinfo", delete=False) as f:
            f.write("processor\t: 0\nflags\t\t: fpu sse2 avx avx2 bmi1 bmi2 popcnt avx512f "
                    "avx512bw avx512vl\n")
        try:
            self.assertEqual(report.missing_sets(f.name), ["avx512vbmi", "avx512_vbmi2"])
        finally:
            os.unlink(f.name)
        self.assertEqual(report.missing_sets("/nonexistent/cpuinfo"), list(report.KERNEL_SETS))

    def test_the_kernels_and_another_cpu_markers_are_set_aside(self):
        kernel = marker(4, file="src/charset/kernels/avx512.cpp")
        cpu = marker(7, "another CPU", file="src/charset/utf.cpp")
        elsewhere = marker(5)
        unreadable = report.Marker("src/charset/kernels/a.cpp", 3, False, "x", "", "unknown")
        unmarked = [("src/charset/kernels/generic.h", 10, 7, "true"), ("src/a.cpp", 3, 16, "false")]
        wrong = [(kernel, "covered"), (cpu, "covered"), (elsewhere, "covered"),
                 (unreadable, "unknown")]
        held, still, aside = report.set_aside(unmarked, wrong)
        self.assertEqual(held, [("src/a.cpp", 3, 16, "false")])
        self.assertEqual(still, [(elsewhere, "covered"), (unreadable, "unknown")])
        self.assertEqual(aside, 3)


if __name__ == "__main__":
    unittest.main()
