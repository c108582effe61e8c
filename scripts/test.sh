#!/usr/bin/env bash
# Builds and runs every test twice: an optimised build, and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

# As root (CI), also check the program as a user gets it: the Debian package
# installed, the window started under a virtual display.
if [ "$(id -u)" -eq 0 ]; then
  echo "== installed program"
  scripts/check-install.sh
fi
