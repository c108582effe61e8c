#!/usr/bin/env bash
# Builds and runs every test twice: an optimised build, and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs each fuzz target
# for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang and its runtime (libFuzzer, the sanitizers) for the fuzz targets; the
# program itself does not need them.
scripts/install-deps.sh clang-14 libclang-rt-14-dev
jobs=$(nproc)

for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

# How close the centrality ranking comes to the authors' abstracts of 30
# scientific papers, against a floor a little under what it measured (0.112
# mean ROUGE-2 when set; lead 0.102, frequency 0.069). The papers are not part
# of the repository: they are read where the shared data lies.
papers=../shared/data/papers
echo "== quality"
if [ -d "$papers" ]; then
  python3 bench/quality/quality.py --cli build/default/src/cli/lintavo-cli --data "$papers" \
    --limit 30 --floor 0.10
else
  echo "quality benchmark skipped: no papers at $papers"
fi

# As root (CI), also check the program as a user gets it: the Debian package
# installed, the window started under a virtual display.
if [ "$(id -u)" -eq 0 ]; then
  echo "== installed program"
  scripts/check-install.sh
fi

# Last, so that a finding of the fuzzers does not hide the tests' results.
echo "== fuzz build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
scripts/fuzz.sh 60
