#!/usr/bin/env bash
# Builds Lintavo and starts the desktop program. Without a display it
# condenses the bundled sample texts with the command-line summarizer instead;
# those results go to build/summaries.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null

# Only the program that is started is built; scripts/test.sh builds the tests.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cmake --build --preset default --target lintavo
  exec build/default/src/app/lintavo
fi

cmake --build --preset default --target lintavo-cli

echo "No display: condensing the samples with lintavo-cli instead."
mkdir -p build/summaries
build/default/src/cli/lintavo-cli --output-dir build/summaries Samples/*.txt
echo
echo "The condensed samples are in build/summaries. One of them:"
echo
build/default/src/cli/lintavo-cli --stdout --keep 25 "Samples/Harbour Town Report.txt"
echo
