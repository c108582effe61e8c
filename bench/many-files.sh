#!/usr/bin/env bash
# Many small files: COUNT texts of SIZE bytes condensed by lintavo-cli into an
# empty folder, against `cp -r` of the same files into an empty folder and
# `lintavo-cli --from-jsonl` on the same texts, timed in one hyperfine call.
# Each run starts from an empty folder with nothing left to write back
# (`sync` in the untimed preparation), so that no run pays for another's
# writes; lintavo-cli gets its results to the disk before it exits, cp does
# not.
#
#   bench/many-files.sh [COUNT] [SIZE]          builds the bench preset first
#   LINTAVO_CLI=/path/to/lintavo-cli bench/many-files.sh [COUNT] [SIZE]
#
# Inputs go to bench/data/many-COUNT-SIZE/ (kept), results to bench/data/many.json.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
root=$PWD
count=${1:-20000}
size=${2:-2048}
runs=${RUNS:-5}
data=$root/bench/data
mkdir -p "$data"

command -v hyperfine >/dev/null || scripts/install-deps.sh hyperfine
if [[ -n ${LINTAVO_CLI:-} ]]; then
    cli=$(readlink -f "$LINTAVO_CLI")
else
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target lintavo-cli
    cli=$root/build/bench/src/cli/lintavo-cli
fi
[[ $cli != *\'* ]] || { echo "many-files: cannot quote the path $cli" >&2; exit 1; }

input=$data/many-$count-$size
if [[ ! -s $input/texts.jsonl || ! -d $input/src ]]; then
    rm -rf "$input"
    mkdir -p "$input"
    echo "many-files: generating $count texts of $size bytes"
    /usr/bin/python3 bench/make-many-files.py "$count" "$size" "$input/src" >"$input/texts.jsonl.part"
    mv "$input/texts.jsonl.part" "$input/texts.jsonl"
fi
cd "$input"
echo "many-files: $count files, $(du -sh src | cut -f1); load: $(cut -d' ' -f1-3 /proc/loadavg)"

# The names go on the command line as a shell's `*.txt` would give them.
hyperfine --runs "$runs" --warmup 1 \
    --prepare 'rm -rf out && mkdir out && sync' \
    --export-json "$data/many.json" \
    -n "cp -r" "cp -r src/. out/" \
    -n "lintavo-cli -o" "cd src && '$cli' -q -o ../out *.txt" \
    -n "lintavo-cli --from-jsonl" "'$cli' --from-jsonl texts.jsonl > out/results.jsonl"
rm -rf out

/usr/bin/python3 - "$data/many.json" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
cp = results["cp -r"]
for name, mean in results.items():
    print(f"{name:26} {mean:7.3f} s   {mean / cp:5.2f} x cp -r")
PY
