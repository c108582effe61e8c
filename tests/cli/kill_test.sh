#!/usr/bin/env bash
# Kills lintavo-cli with SIGKILL at random moments while it writes a few
# hundred results into a folder of older ones, round after round: every result
# must be whole (the older one or the new one), the sources untouched, and no
# temporary file left once the next run has written into the folder. (A kill
# between naming a replacement and renaming it over the older result, two
# system calls, leaves one; the next run removes what a gone process left.)
#
#   kill_test.sh LINTAVO-CLI [FILES] [ROUNDS]
set -euo pipefail
cli=$1
files=${2:-200}
rounds=${3:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src" "$work/new" "$work/out"

words=(apple berry cherry plum pear fig lime harbour river stone)
for ((i = 0; i < files; ++i)); do
  text=""
  for ((s = 0; s < 12; ++s)); do
    text+="${words[(i + s) % 10]} ${words[(i * 3 + s) % 10]} ${words[(s * 7) % 10]} number $i. "
    ((s % 4 == 3)) && text+=$'\n\n'
  done
  printf '%s\n' "$text" > "$work/src/t$i.txt"
done
(cd "$work/src" && md5sum ./*.txt) > "$work/sources.md5"
start=$(date +%s%N)
"$cli" -q -o "$work/new" "$work"/src/*.txt
# A kill lands anywhere in a run as long as this one took (at least 50 ms).
span=$(( ($(date +%s%N) - start) / 1000000 ))
((span < 50)) && span=50

reset_old() {
  for ((i = 0; i < files; ++i)); do printf 'Older result %d.\n' "$i" > "$work/out/t$i.txt"; done
}
reset_old
# Each name with the two contents it may have: the older result and the new one.
(cd "$work/out" && md5sum ./*.txt; cd "$work/new" && md5sum ./*.txt) | sort > "$work/allowed"

status=0
for ((round = 1; round <= rounds; ++round)); do
  reset_old
  "$cli" -q -o "$work/out" "$work"/src/*.txt &
  pid=$!
  delay=$(( (RANDOM * 32768 + RANDOM) % span ))
  sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  (cd "$work/out" && md5sum ./*.txt) | sort | comm -23 - "$work/allowed" > "$work/torn"
  if [ -s "$work/torn" ]; then
    echo "round $round: neither the older result nor the new one:"
    cat "$work/torn"
    status=1
  fi
  "$cli" -q -o "$work/out" "$work/src/t0.txt"
  left=$(find "$work/out" -name '.lintavo-*' | wc -l)
  if [ "$left" -gt 0 ]; then
    echo "round $round: $left temporary files left"
    status=1
  fi
  [ "$(ls "$work/out" | wc -l)" -eq "$files" ] || { echo "round $round: stray files"; status=1; }
  (cd "$work/src" && md5sum --quiet -c "$work/sources.md5") || { echo "round $round: a source changed"; status=1; }
done
exit $status
