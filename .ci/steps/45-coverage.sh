# SPDX-License-Identifier: MIT
# Coverage report: line and branch coverage of src/ by the test suite (clang source-based
# coverage), printed per file, then every uncovered branch outcome whose line carries no marker
# naming why no test reaches it, and every marker that is wrong; either fails the step (--strict).
# No threshold on the figures.
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq clang llvm libclang-rt-14-dev python3 >/dev/null
fi
source "$(dirname "$0")/../common.sh"
# (The tool passes -j to its own build; the builds that tests make run one job each.)
CMAKE_BUILD_PARALLEL_LEVEL=1 python3 tools/coverage_report.py --strict --jobs "$(ci_jobs)"
