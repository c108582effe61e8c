"""ROUGE-1, ROUGE-2 and ROUGE-L F1 of a candidate summary against one reference.

Both texts are lower-cased and cut into runs of letters and digits; nothing is
stemmed and no word is left out. ROUGE-N counts the n-grams the two share,
each as often as the rarer side has it; ROUGE-L takes the longest common
subsequence of the two whole token lists. F1 is the harmonic mean of
precision (over the candidate) and recall (over the reference), 0 when either
is 0.
"""

import re
from collections import Counter

_TOKEN = re.compile(r"[^\W_]+")


def tokens(text):
    return _TOKEN.findall(text.lower())


def _f1(overlap, candidate_count, reference_count):
    if overlap == 0 or candidate_count == 0 or reference_count == 0:
        return 0.0
    precision = overlap / candidate_count
    recall = overlap / reference_count
    return 2 * precision * recall / (precision + recall)


def rouge_n(candidate, reference, n):
    def grams(words):
        return Counter(tuple(words[i:i + n]) for i in range(len(words) - n + 1))

    c, r = grams(candidate), grams(reference)
    overlap = sum(min(count, r[gram]) for gram, count in c.items())
    return _f1(overlap, sum(c.values()), sum(r.values()))


def lcs_length(a, b):
    # One row at a time: memory in the shorter list.
    if len(a) < len(b):
        a, b = b, a
    previous = [0] * (len(b) + 1)
    for x in a:
        current = [0]
        for j, y in enumerate(b):
            current.append(previous[j] + 1 if x == y else max(previous[j + 1], current[j]))
        previous = current
    return previous[-1]


def rouge_l(candidate, reference):
    return _f1(lcs_length(candidate, reference), len(candidate), len(reference))


def scores(candidate_text, reference_text):
    """(ROUGE-1, ROUGE-2, ROUGE-L) F1."""
    c, r = tokens(candidate_text), tokens(reference_text)
    return rouge_n(c, r, 1), rouge_n(c, r, 2), rouge_l(c, r)
