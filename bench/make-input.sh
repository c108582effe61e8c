#!/usr/bin/env bash
# Builds the benchmark input texts in OUTDIR from Debian package texts: the
# Jargon File (jargon-text) and the HTML pages of the Debian Reference in
# English, Chinese and Japanese (debian-reference-en, -zh-cn, -ja) with their
# markup stripped.
#
#   bench/make-input.sh OUTDIR
#
# Writes text-300mb.txt, text-150mb.txt, text-40mb.txt, text-35mb.txt,
# text-20mb.txt, text-1mb.txt and text-100kb.txt from the English texts, and
# text-40mb-zh.txt and text-40mb-ja.txt from the Chinese and the Japanese
# pages. Each is its base text repeated as often as needed and cut at a line
# boundary, so the result depends only on the package versions. Also
# sentences-5m.txt, five million one-word sentences ("a. a. a. ..."), and
# sentences-5m-paragraphs.txt, the same in paragraphs of a thousand. Files
# already present are kept.
set -euo pipefail
export LC_ALL=C

if [[ $# -ne 1 ]]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
outdir=$1
mkdir -p "$outdir"

sizes=(300000000 150000000 40000000 35000000 20000000 1000000 100000)
names=(text-300mb.txt text-150mb.txt text-40mb.txt text-35mb.txt text-20mb.txt text-1mb.txt
    text-100kb.txt)

# Needs no package: a sentence for every three bytes.
if [[ ! -s "$outdir/sentences-5m.txt" ]]; then
    awk 'BEGIN { for (i = 0; i < 5000000; i++) printf "a. " }' >"$outdir/sentences-5m.txt"
    echo "make-input: $outdir/sentences-5m.txt $(stat -c %s "$outdir/sentences-5m.txt") bytes"
fi
# The same in paragraphs of a thousand: a text that could be read in stretches.
if [[ ! -s "$outdir/sentences-5m-paragraphs.txt" ]]; then
    awk 'BEGIN { for (i = 1; i <= 5000000; i++) { printf "a. "; if (i % 1000 == 0) printf "\n\n" } }' \
        >"$outdir/sentences-5m-paragraphs.txt"
    echo "make-input: $outdir/sentences-5m-paragraphs.txt" \
        "$(stat -c %s "$outdir/sentences-5m-paragraphs.txt") bytes"
fi

names+=(text-40mb-zh.txt text-40mb-ja.txt)
missing=0
for name in "${names[@]}"; do
    [[ -s "$outdir/$name" ]] || missing=1
done
if [[ $missing -eq 0 ]]; then
    echo "make-input: inputs already in $outdir"
    exit 0
fi

jargon=/usr/share/doc/jargon-text/jargon.txt.gz
refdir=/usr/share/debian-reference

need=()
[[ -f $jargon ]] || need+=(jargon-text)
for lang in en zh-cn ja; do
    compgen -G "$refdir/*.$lang.html" >/dev/null || need+=("debian-reference-$lang")
done
if [[ ${#need[@]} -gt 0 ]]; then
    if [[ $(id -u) -eq 0 ]]; then
        echo "make-input: installing ${need[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
    else
        echo "make-input: missing packages: ${need[*]}" >&2
        echo "make-input: run: sudo apt-get install ${need[*]}" >&2
        exit 1
    fi
fi

base=$(mktemp "$outdir/base.XXXXXX")
trap 'rm -f "$base" "$base.tmp"' EXIT

# The HTML pages of one language: a tag that runs over several lines is joined
# first, then all tags go; entities are replaced, &amp; last so that "&amp;lt;"
# stays "&lt;", and no-break spaces become plain ones.
# Runs of blank lines shrink to one so paragraphs stay apart.
reference_text() {
    local page
    for page in "$refdir"/*."$1".html; do   # C locale: sorted by byte
        sed -e ':a' -e '/<[^>]*$/{N;ba' -e '}' \
            -e 's/<[^>]*>//g' \
            -e 's/&nbsp;/ /g; s/&#160;/ /g' \
            -e 's/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&#39;/'"'"'/g; s/&apos;/'"'"'/g' \
            -e 's/&amp;/\&/g' \
            "$page" | sed -e 's/\xc2\xa0/ /g; s/[[:space:]]*$//' | cat -s
        printf '\n'
    done
}

# Writes the first $2 bytes of the repeated base text to $1, minus the partial
# last line.
make_file() {
    local target=$1 bytes=$2
    local base_bytes copies
    base_bytes=$(stat -c %s "$base")
    copies=$(( bytes / base_bytes + 1 ))
    for ((i = 0; i < copies; i++)); do cat "$base"; done >"$base.tmp"
    truncate -s "$bytes" "$base.tmp"
    sed '$d' "$base.tmp" >"$target"
    echo "make-input: $target $(stat -c %s "$target") bytes"
}

# The English texts: the Jargon File, which is plain text already, then the
# English pages.
english=0
for i in "${!sizes[@]}"; do
    [[ -s "$outdir/${names[$i]}" ]] || english=1
done
if [[ $english -eq 1 ]]; then
    zcat "$jargon" >"$base"
    printf '\n\n' >>"$base"
    reference_text en >>"$base"
    echo "make-input: base text $(stat -c %s "$base") bytes"
    for i in "${!sizes[@]}"; do
        [[ -s "$outdir/${names[$i]}" ]] || make_file "$outdir/${names[$i]}" "${sizes[$i]}"
    done
fi

# Texts written without spaces, for the dictionary word breaks.
for lang in zh-cn:zh ja:ja; do
    target=$outdir/text-40mb-${lang#*:}.txt
    [[ -s $target ]] && continue
    reference_text "${lang%%:*}" >"$base"
    make_file "$target" 40000000
done
