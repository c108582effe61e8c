#!/usr/bin/env bash
# Builds Lintavo and starts the desktop program. Without a display it
# condenses the bundled sample texts with the command-line summarizer instead;
# those results go to build/summaries.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/default/src/app/lintavo
fi

echo "No display: condensing the samples with lintavo-cli instead."
mkdir -p build/summaries
build/default/src/cli/lintavo-cli --output-dir build/summaries Samples/*.txt
echo
echo "The condensed samples are in build/summaries. One of them:"
echo
build/default/src/cli/lintavo-cli --stdout --keep 25 "Samples/Harbour Town Report.txt"
echo
