#!/usr/bin/env bash
# Checks Lintavo as a user gets it: builds the Debian package from the default
# build, installs it, starts the installed desktop program in a real window
# under a virtual display with a fresh home folder, and compares the installed
# command line's results on the installed samples with the build tree's, and
# drives the installed window through the accessibility interface
# (tests/window). Needs root (it installs the package). Leaves screenshots in
# build/default.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh xvfb xauth xdotool imagemagick desktop-file-utils dpkg-dev file \
  dbus at-spi2-core python3-pyatspi
build=build/default
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== desktop entry"
desktop-file-validate data/lintavo.desktop

echo "== Debian package"
(cd "$build" && rm -f lintavo_*.deb && cpack -G DEB >/dev/null)
package=$(ls "$build"/lintavo_*.deb)
dpkg-deb --info "$package" | grep -E "Package|Version|Depends"
apt-get install -y -qq --reinstall "./$package" >/dev/null
for path in /usr/bin/lintavo /usr/bin/lintavo-cli /usr/lib/lintavo/lintavo /usr/lib/lintavo/Samples \
            /usr/share/applications/lintavo.desktop /usr/share/icons/hicolor/scalable/apps/lintavo.svg \
            /usr/share/man/man1/lintavo-cli.1.gz /usr/share/doc/lintavo/copyright; do
  [ -e "$path" ] || { echo "missing after install: $path"; exit 1; }
done
grep -q "^Copyright: 2026 The Lintavo developers$" /usr/share/doc/lintavo/copyright ||
  { echo "the package's copyright file does not name the copyright holder"; exit 1; }

echo "== the installed window"
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work" \
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -e
  lintavo & pid=$!
  for i in $(seq 1 50); do
    xdotool search --name "^Lintavo$" >/dev/null 2>&1 && break
    sleep 0.2
  done
  xdotool search --name "^Lintavo$" >/dev/null || { echo "no window titled Lintavo"; exit 1; }
  sleep 2
  kill -0 $pid || { echo "the program did not stay up"; exit 1; }
  import -window root "'"$build"'/installed-window.png"
  kill -TERM $pid
  wait $pid || true
'
echo "window shown, screenshot in $build/installed-window.png"

echo "== the installed window, driven through the accessibility interface"
tests/window/run-real-window-test.sh /usr/bin/lintavo "$work/window-results" "$build/real-window.png"

echo "== the installed command line"
mkdir -p "$work/installed" "$work/built"
/usr/bin/lintavo-cli -q -o "$work/installed" /usr/lib/lintavo/Samples/*
"$build/src/cli/lintavo-cli" -q -o "$work/built" Samples/*
diff -r "$work/installed" "$work/built"
echo "installed results match the build tree's: $(ls "$work/installed" | wc -l) files"
