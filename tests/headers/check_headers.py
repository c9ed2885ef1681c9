#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compiles the public headers with one compiler under strict warnings, as errors.

Every header in <include dir>/wintext/ is found when the check runs, so a new header is checked
without any list to update. For C++ all of them are compiled together with the exercise file
(which instantiates the templates and calls every inline convenience) in each of the given
standards, and each header on its own in the first and the last of them. For C the same is
done for the headers that say "compiles as C and as C++", and each of the other headers must
stop a C compiler with an #error that sends the reader to <wintext/charset.h>.

Warning flags that the compiler does not know (-Wuseless-cast is GCC's alone) are dropped, and
said so. The compiles only check syntax and types (-fsyntax-only), in parallel.
"""
import argparse
import concurrent.futures
import os
import pathlib
import subprocess
import sys
import tempfile

CXX_WARNINGS = ["-Wall", "-Wextra", "-Wpedantic", "-Wconversion", "-Wshadow",
                "-Wzero-as-null-pointer-constant", "-Wuseless-cast", "-Wold-style-cast"]
C_WARNINGS = ["-Wall", "-Wextra", "-Wpedantic"]
C_MARKER = "compiles as C and as C++"
C_REDIRECT = "wintext/charset.h"


def compile_text(compiler, language, standard, flags, text, workdir, name):
    """Compiles text as one translation unit; returns (ok, command, diagnostics)."""
    source = pathlib.Path(workdir) / (name + (".cpp" if language == "c++" else ".c"))
    source.write_text(text)
    command = [compiler, "-x", language, "-std=" + standard, "-fsyntax-only", *flags, str(source)]
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return run.returncode == 0, command, run.stdout


def known_flags(compiler, language, base, flags, workdir):
    """The flags that the compiler (given the base flags) accepts as errors-on-warnings, and the
    ones it does not."""
    def accepted(candidates, name):
        ok, _, _ = compile_text(compiler, language, "c99" if language == "c" else "c++11",
                                [*base, "-Werror", *candidates], "int wintext_probe;\n", workdir,
                                name)
        return ok
    if accepted(flags, "probe_all"):
        return flags, []
    kept = [f for i, f in enumerate(flags) if accepted([f], "probe_%d" % i)]
    return kept, [f for f in flags if f not in kept]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--language", choices=["c", "c++"], required=True)
    parser.add_argument("--standard", action="append", required=True,
                        help="a -std= value; may be repeated")
    parser.add_argument("--include", action="append", required=True,
                        help="an include directory holding wintext/*.h; may be repeated")
    parser.add_argument("--exercise", required=True,
                        help="a file that uses the headers, compiled after all of them")
    parser.add_argument("--define", action="append", default=[],
                        help="a macro defined for every compile; may be repeated")
    parser.add_argument("--flag", action="append", default=[],
                        help="a compiler flag for every compile, given as --flag=VALUE "
                             "(e.g. a cross compiler's --target=); may be repeated")
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    args = parser.parse_args()

    headers = sorted({p.name: p for d in args.include
                      for p in pathlib.Path(d).glob("wintext/*.h")}.items())
    if not headers:
        sys.exit("no header found under " + ", ".join(args.include))
    c_headers = [name for name, path in headers if C_MARKER in path.read_text()]
    cxx_only = [name for name, _ in headers if name not in c_headers]
    checked = [name for name, _ in headers] if args.language == "c++" else c_headers

    with tempfile.TemporaryDirectory() as workdir:
        warnings = CXX_WARNINGS if args.language == "c++" else C_WARNINGS
        kept, dropped = known_flags(args.compiler, args.language, args.flag, warnings, workdir)
        flags = [*args.flag, *kept, "-Werror", *("-I" + d for d in args.include),
                 *("-D" + d for d in args.define)]
        # An empty translation unit is itself a pedantic warning in C: every unit declares one
        # name after its include.
        tail = "typedef int wintext_header_check;\n"

        jobs = []  # (description, expect success, standard, text, name)
        for standard in args.standard:
            everything = "".join("#include <wintext/%s>\n" % h for h in checked)
            everything += '#include "%s"\n' % pathlib.Path(args.exercise).resolve()
            jobs.append(("all headers and the exercise", True, standard, everything,
                         "all_" + standard))
            # On its own, each header shows that it includes what it needs: in the first and
            # the last standard (the code that the standards in between select is that of one
            # of them, and the all-in-one unit compiles it in each).
            for h in checked if standard in (args.standard[0], args.standard[-1]) else []:
                jobs.append(("<wintext/%s> on its own" % h, True, standard,
                             "#include <wintext/%s>\n%s" % (h, tail),
                             "%s_%s" % (h[:-2], standard)))
            if args.language == "c":
                for h in cxx_only:
                    jobs.append(("<wintext/%s> from C stops with a pointer to <%s>"
                                 % (h, C_REDIRECT), False, standard,
                                 "#include <wintext/%s>\n%s" % (h, tail),
                                 "cxx_%s_%s" % (h[:-2], standard)))

        def run(job):
            description, expect_ok, standard, text, name = job
            ok, command, output = compile_text(args.compiler, args.language, standard, flags,
                                               text, workdir, name)
            if expect_ok:
                passed = ok
            else:
                # The first error is the header's own, and it names the C header.
                first = next((line for line in output.splitlines() if "error" in line), "")
                passed = not ok and C_REDIRECT in first
            return passed, description, standard, command, text, output

        failures = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for passed, description, standard, command, text, output in pool.map(run, jobs):
                if passed:
                    continue
                failures += 1
                print("FAILED: %s, -std=%s\n  %s\n--- source\n%s--- compiler\n%s"
                      % (description, standard, " ".join(command), text, output))

    print("%s %s: %d compiles of %d headers (%s), %d failed%s"
          % (args.compiler, args.language, len(jobs), len(checked),
             " ".join("-std=" + s for s in args.standard), failures,
             "; flags it does not know, dropped: " + " ".join(dropped) if dropped else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
