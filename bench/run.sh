#!/usr/bin/env bash
# Times lintavo-cli against references measured in the same run and prints a
# short table of ratios; then the memory and scaling targets; then runs the
# engine benchmark.
#
#   bench/run.sh                          builds the bench preset first
#   bench/run.sh targets                  only the memory and scaling targets
#   bench/run.sh batch                    only the window's batch run against lintavo-cli
#   bench/run.sh documents                only the documents: HTML, DOCX and PDF
#   LINTAVO_CLI=/path/to/lintavo-cli bench/run.sh   times that binary instead
#                                         (and skips the window's preview)
#
# Inputs and raw results (hyperfine JSON and CSV, engine JSON) go to bench/data/.
# Takes two to three minutes on two cores, most of it in ots on the 1 MB text.
set -euo pipefail
export LC_ALL=C
only=${1:-all}
[[ $only == all || $only == targets || $only == batch || $only == documents ]] ||
    { echo "usage: $0 [all|targets|batch|documents]" >&2; exit 2; }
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
ensure_commands hyperfine:hyperfine ots:ots /usr/bin/time:time pdftotext:poppler-utils

engine_bench=""
preview_bench=""
batch_bench=""
if [[ -n ${LINTAVO_CLI:-} ]]; then
    cli=$(readlink -f "$LINTAVO_CLI")
else
    scripts/install-deps.sh libbenchmark-dev
    cmake --preset bench >/dev/null
    cmake --build --preset bench
    cli=$root/build/bench/src/cli/lintavo-cli
    engine_bench=$root/build/bench/bench/lintavo_engine_bench
    preview_bench=$root/build/bench/bench/lintavo_preview_bench
    batch_bench=$root/build/bench/bench/lintavo_batch_bench
fi
[[ -x $cli ]] || { echo "run: no lintavo-cli at $cli" >&2; exit 1; }

mkdir -p "$data"
[[ $only == batch ]] || bench/make-input.sh "$data"
[[ $only != all && $only != documents ]] || python3 bench/make-documents.py "$data"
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

# ---- Memory and scaling targets -------------------------------------------
# Paired runs: each round runs `wc -w FILE` and then lintavo-cli on the same
# file, so both meet the same load; the medians of the rounds are compared.
# Wall time from the shell's clock, CPU time (user + system) and peak resident
# size from /usr/bin/time.

# Runs "$@" once; prints "WALL CPU PEAK_KB".
measure() {
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -f '%U %S %M' -o "$data/measure.txt" "$@" >/dev/null
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" '{ printf "%.4f %.2f %d\n", e - s, $1 + $2, $3 }' \
        "$data/measure.txt"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# ROUNDS FILE [OPTION...]: leaves the medians in wc_wall wc_cpu cli_wall cli_cpu cli_peak_kb
# and the median of the per-round wall-time ratios in wall_ratio. With wc_locale
# set, `wc -w` runs in that locale, and once more in the C locale in each round
# for byte_wall_ratio. The reference is `wc -w FILE` unless the array
# `reference` holds another command.
wc_locale=""
reference=()
paired() {
    local rounds=$1 file=$2 i
    shift 2
    local -a ref=() own=() wcw=() wcc=() clw=() clc=() clp=() ratio=() byte=() byte_ratio=()
    local -a ref_command=(wc -w "$file")
    [[ ${#reference[@]} -eq 0 ]] || ref_command=("${reference[@]}")
    for ((i = 0; i < rounds; i++)); do
        if [[ -n $wc_locale ]]; then
            read -r -a ref <<<"$(LC_ALL=$wc_locale measure wc -w "$file")"
            read -r -a byte <<<"$(measure wc -w "$file")"
        else
            read -r -a ref <<<"$(measure "${ref_command[@]}")"
        fi
        read -r -a own <<<"$(measure "$cli" -q -c -k 75 "$@" "$file")"
        wcw+=("${ref[0]}"); wcc+=("${ref[1]}")
        clw+=("${own[0]}"); clc+=("${own[1]}"); clp+=("${own[2]}")
        ratio+=("$(awk -v a="${own[0]}" -v b="${ref[0]}" 'BEGIN { print a / b }')")
        [[ -z $wc_locale ]] ||
            byte_ratio+=("$(awk -v a="${own[0]}" -v b="${byte[0]}" 'BEGIN { print a / b }')")
    done
    [[ -z $wc_locale ]] || byte_wall_ratio=$(printf '%s\n' "${byte_ratio[@]}" | median)
    wc_wall=$(printf '%s\n' "${wcw[@]}" | median)
    wc_cpu=$(printf '%s\n' "${wcc[@]}" | median)
    cli_wall=$(printf '%s\n' "${clw[@]}" | median)
    cli_cpu=$(printf '%s\n' "${clc[@]}" | median)
    cli_peak_kb=$(printf '%s\n' "${clp[@]}" | median)
    wall_ratio=$(printf '%s\n' "${ratio[@]}" | median)
}

target_row() {   # LABEL FILE TARGET_TIME TARGET_MEMORY
    local bytes
    bytes=$(stat -L -c %s "$2")
    awk -v l="$1" -v b="$bytes" -v ww="$wc_wall" -v cw="$cli_wall" -v r="$wall_ratio" \
        -v wcpu="$wc_cpu" -v ccpu="$cli_cpu" -v k="$cli_peak_kb" -v tt="$3" -v tm="$4" 'BEGIN {
        cpu = (wcpu > 0) ? sprintf("%.2f", ccpu / wcpu) : "-"
        printf "%-24s %7.1f %8.3f %8.3f %6.2f %6s %8.0f %6.2f   %s, %s\n",
            l, b / 1e6, ww, cw, r, cpu, k / 1024, k * 1024 / b, tt, tm }'
}

run_targets() {
    echo
    echo "== memory and scaling targets (lintavo-cli -q -c -k 75; paired with wc -w; medians)"
    echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
    printf '%-24s %7s %8s %8s %6s %6s %8s %6s   %s\n' "input" "MB" "wc -w s" "cli s" \
        "time" "cpu" "peak MiB" "x size" "targets (time ratio, peak)"
    paired 7 text-40mb.txt
    target_row "38 MB text" text-40mb.txt "time <= 2" "peak <= 4"
    # Texts written without spaces, whose words ICU's dictionary finds. In a
    # UTF-8 locale `wc -w` reads their characters; in the C locale it looks at
    # bytes only and takes about half as long, so both are quoted.
    local lang
    for lang in zh:Chinese ja:Japanese; do
        wc_locale=C.UTF-8 paired 5 "text-40mb-${lang%%:*}.txt"
        target_row "38 MB ${lang#*:}" "text-40mb-${lang%%:*}.txt" "time <= 4" "peak <= 6"
        awk -v r="$byte_wall_ratio" 'BEGIN {
            printf "%-24s (time against wc -w in the C locale, same rounds: %.2f)\n", "", r }'
    done
    # Under the natural rules "a. a." is one sentence (a one-letter word's
    # period before lower case); the classic rules end one at every period.
    paired 5 sentences-5m.txt --sentence-rules classic
    target_row "5M sentences, classic" sentences-5m.txt "-" "peak <= 10"
    paired 3 sentences-5m.txt
    target_row "5M 'a.', natural" sentences-5m.txt "-" "-"
    paired 3 sentences-5m-paragraphs.txt --sentence-rules classic
    target_row "5M in paragraphs, classic" sentences-5m-paragraphs.txt "-" "peak <= 10"
    paired 3 text-150mb.txt
    local wall150=$cli_wall wc150=$wc_wall cpu150=$cli_cpu
    target_row "150 MB text" text-150mb.txt "-" "-"
    paired 3 text-300mb.txt
    target_row "300 MB text" text-300mb.txt "-" "peak <= 4"
    awk -v a="$cli_wall" -v b="$wall150" -v wa="$wc_wall" -v wb="$wc150" \
        -v ca="$cli_cpu" -v cb="$cpu150" -v sa="$(stat -c %s text-300mb.txt)" \
        -v sb="$(stat -c %s text-150mb.txt)" 'BEGIN {
        printf "growth 300 MB / 150 MB (size ratio %.2f): lintavo-cli wall %.2f, cpu %.2f (target <= 2.1); wc -w wall %.2f\n",
            sa / sb, a / b, ca / cb, wa / wb }'
    if [[ -n $preview_bench && -x $preview_bench ]]; then
        local line bytes
        line=$("$preview_bench" text-35mb.txt 3 2>/dev/null | tail -n 1) || true
        bytes=$(stat -c %s text-35mb.txt)
        awk -v l="$line" -v b="$bytes" 'BEGIN {
            split(l, f, " ")
            if (f[1] != "peak_kb") { print "window preview of 35 MB: did not show the text"; exit }
            printf "window preview of 35 MB: peak %.0f MiB = %.2f x the file size (target <= 6), shown after %s s;",
                f[2] / 1024, f[2] * 1024 / b, f[6]
            printf " widened by 40 px: longest stall %s ms, peak %.0f MiB\n", f[8], f[10] / 1024 }'
    fi
    echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "(time = median of the rounds' wall-time ratios lintavo-cli / wc -w; cpu = ratio of the"
    echo " median user+system times; x size = peak resident size / file size; wc -w runs in"
    echo " the C locale, on the Chinese and Japanese texts in C.UTF-8)"
}

# The documents: their words taken out and condensed, against the reference
# that only reads them. The memory is set against the file's size and against
# its words' (the text `wc -w` reads; for the DOCX, its paragraphs as plain text).
run_documents() {
    echo
    echo "== documents (lintavo-cli -q -c -k 75; paired with a reference; medians)"
    echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
    printf '%-24s %7s %-26s %8s %8s %6s %6s %8s %6s %7s   %s\n' "input" "MB" "reference" "ref s" \
        "cli s" "time" "cpu" "peak MiB" "x size" "x words" "targets (time ratio, peak)"
    local row
    row() {   # LABEL FILE REFERENCE_LABEL WORDS_FILE TARGETS
        local bytes words
        bytes=$(stat -c %s "$2")
        words=$(stat -c %s "$4")
        awk -v l="$1" -v b="$bytes" -v w="$words" -v rl="$3" -v ww="$wc_wall" -v cw="$cli_wall" \
            -v r="$wall_ratio" -v wcpu="$wc_cpu" -v ccpu="$cli_cpu" -v k="$cli_peak_kb" \
            -v t="$5" 'BEGIN {
            cpu = (wcpu > 0) ? sprintf("%.2f", ccpu / wcpu) : "-"
            printf "%-24s %7.1f %-26s %8.3f %8.3f %6.2f %6s %8.0f %6.2f %7.2f   %s\n",
                l, b / 1e6, rl, ww, cw, r, cpu, k / 1024, k * 1024 / b, k * 1024 / w, t }'
    }
    paired 5 document-40mb.html
    row "38 MB HTML" document-40mb.html "wc -w (the page)" document-40mb.html \
        "time <= 3, peak <= 6"
    # The same kind of words as a text file, under the same load: what the
    # condensing costs without any taking out.
    paired 5 text-40mb.txt
    row "  the text it came from" text-40mb.txt "wc -w (the text)" text-40mb.txt "-"
    reference=(wc -w document-20mb-text.txt)
    paired 5 document-20mb.docx
    row "20 MB DOCX" document-20mb.docx "wc -w (its text)" document-20mb-text.txt "time <= 3"
    reference=(pdftotext -enc UTF-8 document-1000p.pdf -)
    paired 5 document-1000p.pdf
    pdftotext -enc UTF-8 document-1000p.pdf document-1000p.txt
    row "PDF, 1,000 pages" document-1000p.pdf "pdftotext alone" document-1000p.txt "-"
    reference=()
    echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "(time = median of the rounds' wall-time ratios lintavo-cli / reference; cpu = ratio of"
    echo " the median user+system times; x size = peak resident size / file size; x words ="
    echo " peak / size of the plain text the reference reads)"
}

if [[ $only == all ]]; then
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
fi
[[ $only == batch || $only == documents ]] || run_targets
[[ $only != all && $only != documents ]] || run_documents

if [[ $only != targets && -n $batch_bench && -x $batch_bench ]]; then
    echo
    echo "== the window's batch run against lintavo-cli -j 1: 20,000 files of 2 KB"
    QT_QPA_PLATFORM=offscreen "$batch_bench" "$cli" 20000 "$data/batch-2kb" 2>/dev/null || true
fi

if [[ $only == all && -n $engine_bench && -x $engine_bench ]]; then
    echo
    echo "== engine: Summarizer::Summarize on generated text"
    "$engine_bench" --benchmark_out="$data/engine.json" --benchmark_out_format=json
fi
