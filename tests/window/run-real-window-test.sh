#!/usr/bin/env bash
# Runs real_window_test.py against PROGRAM under a virtual display with its own
# D-Bus session, where the accessibility bus starts on demand.
#
#   tests/window/run-real-window-test.sh PROGRAM OUTPUT_FOLDER [SCREENSHOT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime NO_AT_BRIDGE=0 QT_QPA_PLATFORM=xcb
# A display number of its own: two virtual displays started at once from the
# same first number can take each other's place.
exec xvfb-run -a -n $((100 + RANDOM % 800)) -e /dev/stderr -s "-screen 0 1280x800x24" \
    dbus-run-session -- /usr/bin/python3 "$here/real_window_test.py" "$@"
