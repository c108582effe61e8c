#!/usr/bin/env python3
"""Writes COUNT texts of about SIZE bytes each as DIR/NNNNN.txt, and the same
texts as JSON Lines records ({"id": N, "text": "..."}) to standard output.
Sentences of a fixed word list; the same seed gives the same texts.

    make-many-files.py COUNT SIZE DIR [--seed N]
"""

import argparse
import json
import os
import random

WORDS = ("the river stone harbour lantern field winter market road village "
         "orchard bridge morning signal letter garden quiet north meadow "
         "keeper ledger copper window mill valley crossing tower evening "
         "weather harvest baker station").split()


def text(rng, size):
    sentences = []
    length = 0
    while length < size:
        words = [rng.choice(WORDS) for _ in range(rng.randint(6, 16))]
        sentence = " ".join(words).capitalize() + rng.choice([".", ".", ".", "?", "!"])
        sentences.append(sentence)
        length += len(sentence) + 1
        if rng.random() < 0.2:
            sentences.append("\n\n")
    return " ".join(sentences).replace(" \n\n ", "\n\n").strip() + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("count", type=int)
    parser.add_argument("size", type=int)
    parser.add_argument("dir")
    parser.add_argument("--seed", type=int, default=16)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.dir, exist_ok=True)
    width = len(str(args.count - 1))
    for index in range(args.count):
        body = text(rng, args.size)
        with open(os.path.join(args.dir, f"{index:0{width}d}.txt"), "w", encoding="utf-8") as out:
            out.write(body)
        print(json.dumps({"id": index, "text": body}, ensure_ascii=False))


if __name__ == "__main__":
    main()
