#!/usr/bin/env bash
# Builds Lintavo and condenses the bundled sample texts with the command-line
# summarizer; the results go to build/summaries.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default

mkdir -p build/summaries
build/default/src/cli/lintavo-cli --output-dir build/summaries Samples/*.txt
echo
echo "The condensed samples are in build/summaries. One of them:"
echo
build/default/src/cli/lintavo-cli --stdout --keep 25 "Samples/Harbour Town Report.txt"
echo
