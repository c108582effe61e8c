#!/usr/bin/env bash
# Times lintavo-cli against references measured in the same run and prints a
# short table of ratios; then runs the engine benchmark.
#
#   bench/run.sh                          builds the bench preset first
#   LINTAVO_CLI=/path/to/lintavo-cli bench/run.sh   times that binary instead
#
# Inputs and raw results (hyperfine JSON and CSV, engine JSON) go to bench/data/.
# Takes two to three minutes on two cores, most of it in ots on the 1 MB text.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
root=$PWD
data=$root/bench/data

# Installs the Debian packages whose commands are missing.
ensure_commands() {
    local missing=() pair
    for pair in "$@"; do
        command -v "${pair%%:*}" >/dev/null 2>&1 || missing+=("${pair#*:}")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    local sudo=""
    [[ $(id -u) -eq 0 ]] || sudo=sudo
    echo "run: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
ensure_commands hyperfine:hyperfine ots:ots /usr/bin/time:time

engine_bench=""
if [[ -n ${LINTAVO_CLI:-} ]]; then
    cli=$(readlink -f "$LINTAVO_CLI")
else
    scripts/install-deps.sh libbenchmark-dev
    cmake --preset bench >/dev/null
    cmake --build --preset bench
    cli=$root/build/bench/src/cli/lintavo-cli
    engine_bench=$root/build/bench/bench/lintavo_engine_bench
fi
[[ -x $cli ]] || { echo "run: no lintavo-cli at $cli" >&2; exit 1; }

bench/make-input.sh "$data"
cd "$data"   # the commands name the inputs relative to here

shell_opt=()
hyperfine --help 2>/dev/null | grep -q -- '--shell=none' && shell_opt=(-N)

# hyperfine splits commands like a shell; quote the binary's path for it.
[[ $cli != *\'* ]] || { echo "run: cannot quote the path $cli" >&2; exit 1; }
q_cli="'$cli'"

# Runs one hyperfine comparison: NAME, extra hyperfine options up to "--",
# then pairs of command name and command. Results: NAME.json and NAME.csv.
compare() {
    local name=$1; shift
    local opts=()
    while [[ $1 != -- ]]; do opts+=("$1"); shift; done
    shift
    local cmds=()
    while [[ $# -gt 0 ]]; do cmds+=(-n "$1" "$2"); shift 2; done
    echo
    echo "== $name"
    hyperfine "${shell_opt[@]}" --warmup 2 --output=null "${opts[@]}" \
        --export-json "$name.json" --export-csv "$name.csv" "${cmds[@]}"
}

# The mean time in seconds of the command named $2 in results $1.csv.
mean_of() {
    awk -F, -v cmd="$2" 'NR > 1 && ($1 == cmd || $1 == "\"" cmd "\"") { print $2 }' "$1.csv"
}

lintavo="$q_cli -c -k 75"

# Against wc -w on the large texts: both read every byte and find the words.
compare wc-40mb --min-runs 10 -- \
    "wc -w" "wc -w text-40mb.txt" "lintavo-cli" "$lintavo text-40mb.txt"
compare wc-20mb --min-runs 10 -- \
    "wc -w" "wc -w text-20mb.txt" "lintavo-cli" "$lintavo text-20mb.txt"

# Against ots, the summarizer Debian ships, on the texts it handles in time.
declare -A ots_error=()
for size in 100kb 1mb; do
    if ! compare "ots-$size" --min-runs 3 -- \
        "ots" "ots -r 75 text-$size.txt" "lintavo-cli" "$lintavo text-$size.txt"; then
        set +e
        ots -r 75 "text-$size.txt" >/dev/null 2>"ots-$size.err"
        status=$?
        set -e
        ots_error[$size]="exit status $status: $(head -n 1 "ots-$size.err")"
        echo "run: ots failed on text-$size.txt (${ots_error[$size]}); timing lintavo-cli alone"
        compare "ots-$size" --min-runs 3 -- "lintavo-cli" "$lintavo text-$size.txt"
    fi
done

# Peak memory of one run on the largest text.
/usr/bin/time -f %M -o peak-40mb.txt "$cli" -c -k 75 text-40mb.txt >/dev/null
peak_kb=$(tail -n 1 peak-40mb.txt)

# The table.
bytes40=$(stat -c %s text-40mb.txt)
bytes20=$(stat -c %s text-20mb.txt)
row() {   # LABEL REFERENCE_MEAN LINTAVO_MEAN
    awk -v l="$1" -v r="$2" -v t="$3" 'BEGIN {
        printf "%-28s %12.4f s %12.4f s %10.3f\n", l, r, t, t / r }'
}
echo
echo "Mean wall times; the claim is the ratio, measured in the same run."
printf '%-28s %14s %14s %10s\n' "comparison" "reference" "lintavo-cli" "ratio"
row "40 MB: wc -w" "$(mean_of wc-40mb 'wc -w')" "$(mean_of wc-40mb lintavo-cli)"
row "20 MB: wc -w" "$(mean_of wc-20mb 'wc -w')" "$(mean_of wc-20mb lintavo-cli)"
for size in 100kb 1mb; do
    case $size in 1mb) label="1 MB: ots -r 75" ;; *) label="100 KB: ots -r 75" ;; esac
    if [[ -n ${ots_error[$size]:-} ]]; then
        printf '%-28s %14s %12.4f s %10s\n' "$label" "failed" \
            "$(mean_of "ots-$size" lintavo-cli)" "-"
        echo "  ots on text-$size.txt: ${ots_error[$size]}"
    else
        row "$label" "$(mean_of "ots-$size" ots)" "$(mean_of "ots-$size" lintavo-cli)"
    fi
done
# The growth of wc -w, timed alongside, shows how much of any departure from 2
# is the machine rather than the program.
awk -v a="$(mean_of wc-40mb lintavo-cli)" -v b="$(mean_of wc-20mb lintavo-cli)" \
    -v wa="$(mean_of wc-40mb 'wc -w')" -v wb="$(mean_of wc-20mb 'wc -w')" \
    -v sa="$bytes40" -v sb="$bytes20" 'BEGIN {
    printf "lintavo-cli growth, time(40 MB) / time(20 MB): %.2f (about 2 is linear)\n", a / b
    printf "  for comparison: size ratio %.2f, wc -w growth %.2f\n", sa / sb, wa / wb }'
awk -v k="$peak_kb" -v s="$bytes40" 'BEGIN {
    printf "lintavo-cli peak memory on 40 MB: %.0f MiB = %.1f x the file size\n",
        k / 1024, k * 1024 / s }'
echo "(ratio = lintavo-cli / reference; below 1 means lintavo-cli is faster)"

if [[ -n $engine_bench && -x $engine_bench ]]; then
    echo
    echo "== engine: Summarizer::Summarize on generated text"
    "$engine_bench" --benchmark_out="$data/engine.json" --benchmark_out_format=json
fi
