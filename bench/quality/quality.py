#!/usr/bin/env python3
"""How close each ranking comes to reference summaries, by ROUGE.

Every text of a data set is condensed to its reference's share of its words,
rounded up to a whole percent, by lintavo-cli under both rankings, and by two
baselines given the same word budget: the first sentences (lead) and sentences
drawn at random. Prints the mean ROUGE-1, ROUGE-2 and ROUGE-L F1 of each, the
share of the budget the summaries use, and the time taken.

The data set is a folder with article/ID.txt (the text) and, for each
reference kind, KIND/ID.txt (the reference summary), as in the papers set.

    quality.py --cli build/default/src/cli/lintavo-cli --data ../shared/data/papers
               [--limit 30] [--reference abstract] [--floor 0.2]

With --floor, exits with 1 when the centrality ranking's mean ROUGE-2 falls
below it.
"""

import argparse
import json
import math
import os
import random
import re
import subprocess
import sys
import time

import rouge

# A word as the engine counts one: a run of letters.
_WORD = re.compile(r"[^\W\d_]+")
# Where the baselines end a sentence: after . ? ! before white space, and at
# every line break.
_SENTENCE_END = re.compile(r"(?<=[.?!])\s+|\s*\n\s*")


def words(text):
    return len(_WORD.findall(text))


def budget(text_words, percent):
    # As the engine rounds: to the nearest integer, halves to even.
    return round(text_words * percent / 100)


def sentences(text):
    return [s for s in _SENTENCE_END.split(text) if s.strip()]


def lead(text, most):
    kept, used = [], 0
    for sentence in sentences(text):
        count = words(sentence)
        if used + count > most:
            break
        kept.append(sentence)
        used += count
    return " ".join(kept)


def random_pick(text, most, seed):
    found = sentences(text)
    order = list(range(len(found)))
    random.Random(seed).shuffle(order)
    chosen, used = [], 0
    for index in order:
        count = words(found[index])
        if count == 0 or used + count > most:
            continue
        chosen.append(index)
        used += count
    return " ".join(found[i] for i in sorted(chosen))


def condense(cli, texts_by_percent, ranking):
    """Summaries by lintavo-cli, keyed as the input; and the seconds taken."""
    summaries = {}
    seconds = 0.0
    for percent, items in sorted(texts_by_percent.items()):
        lines = "".join(json.dumps({"text": text}) + "\n" for _, text in items)
        start = time.perf_counter()
        run = subprocess.run([cli, "--from-jsonl", "-j", "1", "-k", str(percent),
                              "--ranking", ranking],
                             input=lines.encode(), capture_output=True, check=True)
        seconds += time.perf_counter() - start
        for (key, _), line in zip(items, run.stdout.decode().splitlines()):
            summaries[key] = json.loads(line)["summary"]
    return summaries, seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--reference", default="abstract")
    parser.add_argument("--limit", type=int, default=0, help="the first N texts only")
    parser.add_argument("--floor", type=float, help="least mean ROUGE-2 for centrality")
    options = parser.parse_args()

    names = sorted(os.listdir(os.path.join(options.data, "article")))
    if options.limit:
        names = names[:options.limit]
    texts, references, percents = {}, {}, {}
    by_percent = {}
    for name in names:
        with open(os.path.join(options.data, "article", name), encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(options.data, options.reference, name), encoding="utf-8") as f:
            reference = f.read()
        if words(text) == 0 or words(reference) == 0:
            continue
        percent = min(99, max(1, math.ceil(100 * words(reference) / words(text))))
        texts[name], references[name], percents[name] = text, reference, percent
        by_percent.setdefault(percent, []).append((name, text))

    systems = {}
    seconds = {}
    for ranking in ("frequency", "centrality"):
        systems[ranking], seconds[ranking] = condense(options.cli, by_percent, ranking)
    for baseline, pick in (("lead", lead), ("random", None)):
        start = time.perf_counter()
        systems[baseline] = {
            name: (lead(texts[name], budget(words(texts[name]), percents[name])) if pick
                   else random_pick(texts[name], budget(words(texts[name]), percents[name]),
                                    name))
            for name in texts}
        seconds[baseline] = time.perf_counter() - start

    print(f"{len(texts)} texts, reference: {options.reference}, "
          f"mean budget {sum(percents.values()) / max(1, len(percents)):.1f} %")
    print(f"{'system':<12}{'ROUGE-1':>9}{'ROUGE-2':>9}{'ROUGE-L':>9}{'budget used':>13}"
          f"{'seconds':>9}")
    means = {}
    for system, summaries in systems.items():
        totals = [0.0, 0.0, 0.0]
        used = 0.0
        for name in texts:
            for i, value in enumerate(rouge.scores(summaries[name], references[name])):
                totals[i] += value
            most = budget(words(texts[name]), percents[name])
            used += words(summaries[name]) / most if most else 1.0
        count = max(1, len(texts))
        means[system] = [t / count for t in totals]
        print(f"{system:<12}" + "".join(f"{m:>9.3f}" for m in means[system]) +
              f"{100 * used / count:>12.1f}%{seconds[system]:>9.2f}")
    if options.floor is not None and means["centrality"][1] < options.floor:
        print(f"centrality's mean ROUGE-2 {means['centrality'][1]:.3f} is below the floor "
              f"{options.floor}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
