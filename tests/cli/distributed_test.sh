#!/usr/bin/env bash
# The corpus recipes of the README give the same lines as one lintavo-cli run.
#
#   distributed_test.sh parallel|dask LINTAVO_CLI
#
# Exits 77 (skipped) when GNU parallel or Dask is not installed.
set -euo pipefail
mode=$1
cli=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
python=/usr/bin/python3   # Debian's, which has Dask
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$python" "$root/bench/make-records.py" 4000 --seed 7 >corpus.jsonl
"$cli" --from-jsonl -k 40 corpus.jsonl >single.jsonl
[[ $(wc -l <single.jsonl) -eq 4000 ]] || { echo "expected 4000 results" >&2; exit 1; }

case $mode in
parallel)
    command -v parallel >/dev/null || { echo "GNU parallel is not installed"; exit 77; }
    # Blocks far smaller than the corpus, so that it is really cut up.
    parallel --will-cite --pipe --keep-order --block 64k -j 2 "$cli" --from-jsonl -k 40 \
        <corpus.jsonl >parallel.jsonl
    cmp single.jsonl parallel.jsonl
    ;;
dask)
    "$python" -c "import distributed" 2>/dev/null || { echo "Dask is not installed"; exit 77; }
    "$python" "$root/examples/dask/condense_corpus.py" --workers 2 --cli "$cli" -k 40 \
        --partition-size 100000 --output out corpus.jsonl
    [[ $(ls out | wc -l) -gt 4 ]] || { echo "expected several partitions" >&2; exit 1; }
    cat out/part-*.jsonl | cmp single.jsonl -

    # A folder of text files: each file is a record named by its path.
    "$python" "$root/bench/make-records.py" 120 --seed 8 --files texts >small.jsonl
    "$cli" --from-jsonl -k 40 small.jsonl >small-single.jsonl
    "$python" "$root/examples/dask/condense_corpus.py" --workers 2 --cli "$cli" -k 40 \
        --files-per-partition 25 --output folder-out texts
    cat folder-out/part-*.jsonl | "$python" -c '
import json, sys
got = [json.loads(line) for line in sys.stdin]
want = [json.loads(line) for line in open(sys.argv[1])]
assert [r.pop("id") for r in got] == ["%07d.txt" % i for i in range(len(want))], "ids"
assert got == [{k: v for k, v in r.items() if k != "id"} for r in want], "results differ"
' small-single.jsonl
    ;;
*)
    echo "usage: $0 parallel|dask LINTAVO_CLI" >&2
    exit 2
    ;;
esac
echo "same results"
