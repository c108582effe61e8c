#!/usr/bin/env bash
# Runs every fuzz target of the fuzz preset (built beforehand) for a while on
# a copy of its seed corpus, so that the corpus in the repository stays as it
# is. A crash, a leak, an input slower than 10 s or memory over 2 GB fails.
#
#   scripts/fuzz.sh [SECONDS] [LIBFUZZER OPTION...]    (default 60 s per target)
#
# The inputs found and any failing input stay in build/fuzz/runs/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=(decode_condense output_path document_markup document_container)
status=0

for target in "${targets[@]}"; do
  run="$PWD/build/fuzz/runs/$target"
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/artifacts"
  cp tests/fuzz/corpus/"$target"/* "$run/corpus/"
  echo "== fuzz_$target for $seconds s"
  if build/fuzz/tests/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -dict=tests/fuzz/"$target".dict -artifact_prefix="$run/artifacts/" \
      -print_final_stats=1 "$@" "$run/corpus" >"$run/log" 2>&1; then
    grep -E '^(Done|stat::(number_of_executed_units|new_units_added|peak_rss_mb))' "$run/log" || true
    grep -E '^#[0-9]+' "$run/log" | tail -n 1 || true
  else
    tail -n 40 "$run/log"
    echo "fuzz_$target failed; the input that failed is in $run/artifacts/"
    status=1
  fi
done
exit $status
