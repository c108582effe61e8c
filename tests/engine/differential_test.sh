#!/usr/bin/env bash
# Differential test of the condenser: the command-line program against the
# reference model of the condenser (reference_condenser.py), byte for byte.
#
# Usage: differential_test.sh CLI_BINARY SAMPLES_DIR [CASES [MODES]]
#
#  1. generates random texts into a temporary folder: CASES is a count N
#     (default 150) for the texts 1 to N, or a range FIRST-LAST; a text's
#     content depends only on its number, so ranges split one run into parts;
#     "scripts" before the count or range takes the generator's texts in
#     other scripts instead;
#  2. for every text, every sentence-rules mode of MODES (default "natural
#     classic") and every keep value of KEEPS runs
#        CLI_BINARY --sentence-rules MODE -c -k K FILE
#     and compares its output with cmp against the model's
#        python3 reference_condenser.py --sentence-rules MODE --keep K FILE
#     (the model writes all keep values of a file and mode in one start);
#  3. does the same for the UTF-8 files of SAMPLES_DIR (with or without the
#     EF BB BF mark); UTF-16 files and files that are not valid UTF-8 are
#     skipped.  A SAMPLES_DIR of "-" checks no samples.
# Each file gets a line when it is done, so that a long run shows where it
# is.  Each mismatch is printed with its file, mode, keep value and the start
# of a diff of the two outputs.  The last line is "N passed, M failed"; the exit
# status is 1 when M > 0.

set -u

if [ $# -lt 2 ] || [ $# -gt 4 ]; then
    echo "usage: $0 CLI_BINARY SAMPLES_DIR [CASES [MODES]]" >&2
    exit 2
fi

CLI=$1
SAMPLES=$2
CASES=${3:-150}
MODES=${4:-natural classic}
HERE=$(cd "$(dirname "$0")" && pwd)
MODEL="$HERE/reference_condenser.py"
GENERATOR="$HERE/make_condenser_cases.py"
KEEPS="1 10 25 33 50 70 75 90 99"

if [ ! -x "$CLI" ]; then
    echo "error: $CLI is not an executable file" >&2
    exit 2
fi
SEED=lintavo
case $CASES in
    scripts*) SEED=scripts CASES=${CASES#scripts} ;;
esac
case $CASES in
    *-*) FIRST=${CASES%-*} LAST=${CASES#*-} ;;
    *) FIRST=1 LAST=$CASES ;;
esac
if ! [[ $FIRST =~ ^[0-9]+$ && $LAST =~ ^[0-9]+$ ]] || [ "$FIRST" -lt 1 ]; then
    echo "error: CASES must be a count or a range FIRST-LAST from 1, not $CASES" >&2
    exit 2
fi
if [ "$SAMPLES" != - ] && [ ! -d "$SAMPLES" ]; then
    echo "error: $SAMPLES is not a folder" >&2
    exit 2
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/condenser-diff.XXXXXX") || exit 2
trap 'rm -rf "$WORK"' EXIT

mkdir -p "$WORK/cases"
if ! python3 "$GENERATOR" "$WORK/cases" "$LAST" "$SEED"; then
    echo "error: generating the cases failed" >&2
    exit 2
fi

passed=0
failed=0

check_file() {
    local file=$1 mode k rc_cli rc_ref keep_args=() failed_before=$failed
    for k in $KEEPS; do
        keep_args+=(--keep "$k")
    done
    for mode in $MODES; do
        rm -f "$WORK"/ref-*.out
        python3 "$MODEL" --sentence-rules "$mode" "${keep_args[@]}" \
            --output-pattern "$WORK/ref-{keep}.out" "$file" 2>"$WORK/ref.err"
        rc_ref=$?
        for k in $KEEPS; do
            "$CLI" --sentence-rules "$mode" -c -k "$k" "$file" \
                >"$WORK/cli.out" 2>"$WORK/cli.err"
            rc_cli=$?
            if [ $rc_cli -eq 0 ] && [ $rc_ref -eq 0 ] \
                && cmp -s "$WORK/cli.out" "$WORK/ref-$k.out"; then
                passed=$((passed + 1))
                continue
            fi
            failed=$((failed + 1))
            echo "MISMATCH: $file mode=$mode keep=$k" \
                "(exit status: cli $rc_cli, model $rc_ref)"
            if [ $rc_cli -ne 0 ]; then
                head -n 5 "$WORK/cli.err" | sed 's/^/  cli stderr: /'
            fi
            if [ $rc_ref -ne 0 ]; then
                head -n 5 "$WORK/ref.err" | sed 's/^/  model stderr: /'
                continue
            fi
            cmp "$WORK/cli.out" "$WORK/ref-$k.out" 2>&1 | head -n 1 \
                | sed 's/^/  /'
            diff -a --label cli --label model "$WORK/cli.out" \
                "$WORK/ref-$k.out" | head -n 20 | cut -c 1-300
        done
    done
    if [ $failed -eq $failed_before ]; then
        echo "ok: $(basename "$file")"
    else
        echo "MISMATCHED: $(basename "$file")"
    fi
}

for ((i = FIRST; i <= LAST; i++)); do
    check_file "$(printf '%s/cases/case-%04d.txt' "$WORK" "$i")"
done

[ "$SAMPLES" = - ] && SAMPLES=$WORK/no-samples
for f in "$SAMPLES"/*; do
    [ -f "$f" ] || continue
    first_two=$(head -c 2 "$f" | od -An -tx1 | tr -d ' \n')
    if [ "$first_two" = "fffe" ] || [ "$first_two" = "feff" ]; then
        echo "skipped (UTF-16): $f"
        continue
    fi
    if ! iconv -f utf-8 -t utf-8 "$f" >/dev/null 2>&1; then
        echo "skipped (not UTF-8): $f"
        continue
    fi
    check_file "$f"
done

echo "$passed passed, $failed failed"
if [ $failed -gt 0 ]; then
    exit 1
fi
exit 0
