#!/usr/bin/env bash
# How often a text without a mark is read in the encoding it was written in.
# The texts are the translated messages (.mo) and manual pages installed on
# this machine, read in place: each is made into plain UTF-8, converted with
# iconv into the legacy encodings of its language, and given to the reader
# (lintavo_encoding_guess, built by the bench preset). Western European texts
# are converted into Windows-1252 and ISO-8859-15 and must stay Windows-1252.
# Prints the accuracy per language and encoding, then for a range of
# confidence thresholds. Usage: encoding-accuracy.sh [path to lintavo_encoding_guess]
set -euo pipefail

guess=${1:-build/bench/bench/lintavo_encoding_guess}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A encodings=(
  [ru]="windows-1251 KOI8-R ISO-8859-5" [uk]="windows-1251" [bg]="windows-1251"
  [el]="ISO-8859-7 windows-1253" [he]="ISO-8859-8 windows-1255" [ar]="ISO-8859-6 windows-1256"
  [tr]="ISO-8859-9 windows-1254"
  [cs]="ISO-8859-2 windows-1250" [pl]="ISO-8859-2 windows-1250" [hu]="ISO-8859-2 windows-1250"
  [ro]="ISO-8859-2 windows-1250"
  [zh_CN]="GB18030" [zh_TW]="Big5" [ja]="CP932 EUC-JP" [ko]="EUC-KR"
  [de]="windows-1252 ISO-8859-15" [fr]="windows-1252 ISO-8859-15" [es]="windows-1252 ISO-8859-15"
  [it]="windows-1252 ISO-8859-15" [pt]="windows-1252 ISO-8859-15" [sv]="windows-1252 ISO-8859-15"
  [nl]="windows-1252 ISO-8859-15" [da]="windows-1252 ISO-8859-15" [fi]="windows-1252 ISO-8859-15"
)

# One plain UTF-8 text per message catalogue and per manual page.
texts() {
  local language=$1 n=0
  for catalogue in /usr/share/locale/"$language"/LC_MESSAGES/*.mo; do
    [ -e "$catalogue" ] || continue
    msgunfmt --no-wrap "$catalogue" 2>/dev/null | sed -n 's/^msgstr\(\[[0-9]\]\)\? "\(.*\)"$/\2/p' |
      sed 's/\\n/\n/g; s/\\t/ /g; s/\\"/"/g; s/%[-0-9.]*[a-z]//g' >"$work/$language.$n.txt"
    n=$((n + 1))
  done
  for page in /usr/share/man/"$language"/man*/*; do
    [ -f "$page" ] || continue
    zcat -f "$page" 2>/dev/null | sed '/^\.\(\\"\|TH\|so\)/d; s/^\.[A-Za-z]\+ *//; s/\\f[BIRP]//g; s/\\-/-/g' \
      >"$work/$language.$n.txt"
    n=$((n + 1))
  done
}

for language in "${!encodings[@]}"; do
  texts "$language"
  for text in "$work/$language".*.txt; do
    # Texts that are ASCII (untranslated) or too short to tell anything by are left out.
    if [ "$(wc -c <"$text")" -lt 200 ] || ! grep -qP '[^\x00-\x7F]' "$text"; then continue; fi
    for encoding in ${encodings[$language]}; do
      iconv -c -f UTF-8 -t "$encoding" "$text" >"$text.$encoding" 2>/dev/null || true
      # What the file holds, to compare the text read with; for a Western
      # European text, what Windows-1252 reads.
      holds=$encoding
      case $encoding in windows-1252 | ISO-8859-15) holds=windows-1252 ;; esac
      iconv -c -f "$holds" -t UTF-8 "$text.$encoding" | sha1sum | cut -d' ' -f1 >"$text.$encoding.sha1"
    done
  done
done

find "$work" -name '*.txt.*' ! -name '*.sha1' -print0 | xargs -0 -n 200 "$guess" >"$work/guesses.tsv"

python3 - "$work/guesses.tsv" <<'PY'
import collections, re, sys
western = {"ISO-8859-1", "windows-1252"}
legacy = {"windows-1250", "windows-1251", "windows-1253", "windows-1254", "windows-1255",
          "windows-1256", "KOI8-R", "ISO-8859-2", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7",
          "ISO-8859-8", "ISO-8859-8-I", "ISO-8859-9", "GB18030", "Big5", "Shift_JIS", "EUC-JP",
          "EUC-KR"}
# Right when the text read is the text written. Some encodings agree on most
# bytes (ISO-8859-9 and windows-1254 on every letter), so a name alone would
# undercount; the threshold table below, which has only names, counts those
# pairs as one.
twins = {"ISO-8859-15": "windows-1252", "CP932": "Shift_JIS", "ISO-8859-8-I": "ISO-8859-8", "windows-1250": "ISO-8859-2",
         "windows-1253": "ISO-8859-7", "windows-1254": "ISO-8859-9", "windows-1255": "ISO-8859-8",
         "windows-1256": "ISO-8859-6"}
def same(read, written):
    return twins.get(read, read) == twins.get(written, written)
rows = []
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    path, read, sha1, name, confidence, western = line.rstrip("\n").split("\t")
    language = re.search(r"/([a-zA-Z_]+)\.\d+\.txt\.", path).group(1)
    written = path.rsplit(".txt.", 1)[1]
    right = sha1 == open(path + ".sha1").read().strip()
    rows.append((language, written, read, right, name, int(confidence), int(western)))

table = collections.defaultdict(lambda: [0, 0, collections.Counter()])
for language, written, read, right, name, confidence, western in rows:
    cell = table[(language, written)]
    cell[0] += 1
    if right: cell[1] += 1
    else: cell[2][read] += 1
print("| language | written in | texts | read right | read instead |")
print("|---|---|---:|---:|---|")
for (language, written), (n, right, wrong) in sorted(table.items()):
    others = ", ".join(f"{k} {v}" for k, v in wrong.most_common(3))
    print(f"| {language} | {written} | {n} | {100 * right / n:.1f} % | {others} |")

# What a threshold would give, from the detector's own guesses: a guess is
# taken when its confidence reaches the threshold and beats the Western
# European reading by the margin. (A guess whose encoding cannot decode the
# text would still fall back; that is rare.)
print()
print("| threshold | margin | legacy texts read right | Western texts kept Windows-1252 |")
print("|---:|---:|---:|---:|")
for threshold in (10, 20, 25, 30, 40, 50):
    for margin in (0, 5, 10, 15, 20):
        hits = total = kept = western_total = 0
        for language, written, read, right, name, confidence, western in rows:
            sure = confidence >= threshold and confidence - western >= margin
            taken = name if name in legacy and sure else "windows-1252"
            if written in ("windows-1252", "ISO-8859-15"):
                western_total += 1
                kept += taken == "windows-1252"
            else:
                total += 1
                hits += same(taken, written)
        print(f"| {threshold} | {margin} | {100 * hits / total:.1f} % of {total} "
              f"| {100 * kept / western_total:.2f} % of {western_total} |")
PY
