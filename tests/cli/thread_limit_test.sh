#!/usr/bin/env bash
# Threads that cannot be created: the run goes on with those it got, or on
# its own thread alone, and gives the same output as with every thread. Root
# is not bound by a process limit, so the runs are made as user nobody with
# `ulimit -u` (1: no thread at all; 2: one worker at most).
#
#   thread_limit_test.sh LINTAVO-CLI
set -euo pipefail
cli=$1
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root to run as another user"; exit 77; }
command -v setpriv >/dev/null || { echo "skipped: no setpriv"; exit 77; }
id nobody >/dev/null 2>&1 || { echo "skipped: no user nobody"; exit 77; }
# The limit counts every process of the user.
if command -v pgrep >/dev/null && pgrep -u nobody >/dev/null; then
  echo "skipped: user nobody has processes of its own"; exit 77
fi
# The leak checker of a sanitised build needs a thread of its own at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# The build folder may be closed to other users.
cp "$cli" "$work/lintavo-cli"
mkdir "$work/texts"
for ((i = 0; i < 12; ++i)); do
  printf 'Harbour walls number %d need repair. The river stone is grey. ' "$i" > "$work/texts/t$i.txt"
  printf 'The council meets on Monday %d. Bread is sold on the square.\n' "$i" >> "$work/texts/t$i.txt"
  printf '{"id": %d, "text": "Plum trees flower early. Pear trees follow in week %d."}\n' "$i" "$i" >> "$work/texts/records.jsonl"
done
chmod -R a+rwX "$work/texts"

# Runs lintavo-cli as nobody in the texts folder under a process limit
# (a number, or "none" for the one it has), with the given arguments.
as_nobody() {
  local limit=$1; shift
  setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
    bash -c 'cd "$1/texts" && { [ "$2" = none ] || ulimit -u "$2"; } && shift 2 && exec "$0" "$@"' \
    "$work/lintavo-cli" "$work" "$limit" "$@"
}

status=0
for mode in "-c" "--from-jsonl" "-o"; do
  case $mode in
    -c) args=(-q -j 8 -c t0.txt t1.txt t2.txt t3.txt t4.txt t5.txt t6.txt t7.txt t8.txt t9.txt t10.txt t11.txt) ;;
    --from-jsonl) args=(-j 8 --from-jsonl records.jsonl) ;;
    -o) args=(-j 8 -o out t0.txt t1.txt t2.txt t3.txt t4.txt t5.txt t6.txt t7.txt t8.txt t9.txt t10.txt t11.txt) ;;
  esac
  rm -rf "$work/texts/out" && mkdir -m 777 "$work/texts/out"
  expected=$(as_nobody none "${args[@]}"; cat "$work"/texts/out/* 2>/dev/null || true)
  for limit in 1 2; do
    rm -rf "$work/texts/out" && mkdir -m 777 "$work/texts/out"
    if ! got=$(as_nobody "$limit" "${args[@]}" 2>"$work/errors"; cat "$work"/texts/out/* 2>/dev/null || true); then
      echo "$mode, ulimit -u $limit: failed"; cat "$work/errors"; status=1; continue
    fi
    if [ -s "$work/errors" ]; then
      echo "$mode, ulimit -u $limit: said"; cat "$work/errors"; status=1
    fi
    [ "$got" = "$expected" ] || { echo "$mode, ulimit -u $limit: other output"; diff <(echo "$expected") <(echo "$got") | head; status=1; }
  done
done
exit $status
