#!/usr/bin/env python3
"""Writes COUNT JSON Lines records of generated English-like prose to standard
output: {"id": N, "text": "..."} with three to six sentences each. The words
follow a Zipf-like distribution over a fixed vocabulary, a few carry accents or
an astral character, and the same seed gives the same records.

    make-records.py COUNT [--seed N] [--files DIR]

With --files, each record's text is also written as DIR/NNNNNNN.txt (UTF-8),
so that the same texts can be condensed as files.
"""

import argparse
import json
import os
import random
import sys

SYLLABLES = ["ba", "cor", "den", "fal", "gri", "hom", "ist", "jun", "kel", "lor", "mar",
             "nev", "ost", "pra", "quo", "ril", "sen", "tor", "ulm", "ver", "wen", "yst",
             "zal", "ae", "io", "ou"]
ACCENTED = ["café", "naïve", "über", "señor", "façade", "smörgås", "crème", "rosé 🌙"]


def vocabulary(rng, size):
    words = set()
    while len(words) < size:
        words.add("".join(rng.choice(SYLLABLES) for _ in range(rng.randint(1, 4))))
    words = sorted(words)
    rng.shuffle(words)
    words[50:50] = ACCENTED
    return words


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("count", type=int)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--files", metavar="DIR")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    words = vocabulary(rng, 3000)
    weights = [1.0 / (rank + 1) for rank in range(len(words))]
    if args.files:
        os.makedirs(args.files, exist_ok=True)
    out = sys.stdout
    for record in range(args.count):
        sentences = []
        for _ in range(rng.randint(3, 6)):
            chosen = rng.choices(words, weights, k=rng.randint(5, 16))
            sentence = " ".join(chosen)
            sentences.append(sentence[0].upper() + sentence[1:] + rng.choice(".....?!"))
        text = " ".join(sentences)
        if record % 7 == 3:  # now and then two paragraphs
            half = len(sentences) // 2
            text = " ".join(sentences[:half]) + "\n\n" + " ".join(sentences[half:])
        out.write(json.dumps({"id": record, "text": text}, ensure_ascii=False) + "\n")
        if args.files:
            with open(os.path.join(args.files, "%07d.txt" % record), "w", encoding="utf-8") as f:
                f.write(text)


if __name__ == "__main__":
    main()
