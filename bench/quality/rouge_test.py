"""ROUGE on cases worked out by hand."""

import unittest

import rouge


class RougeTest(unittest.TestCase):
    def test_worked_cases(self):
        cases = [
            # candidate, reference, ROUGE-1, ROUGE-2, ROUGE-L
            # 6 and 7 tokens, 5 shared ("the" twice on both sides), so
            # F = 2 * 5 / (6 + 7); bigrams: "the cat", "on the", "the mat"
            # of 5 and 6; LCS "the cat on the mat" = 5.
            ("the cat sat on the mat", "the cat was found on the mat",
             2 * 5 / 13, 2 * 3 / 11, 2 * 5 / 13),
            # Same words, other order: unigrams all shared, no bigram,
            # LCS of "a b c" and "c b a" is one token.
            ("a b c", "c b a", 1.0, 0.0, 1 / 3),
            # Case and punctuation do not count.
            ("The Cat, sat.", "the cat sat", 1.0, 1.0, 1.0),
            # Nothing shared, and an empty candidate.
            ("dog", "cat", 0.0, 0.0, 0.0),
            ("", "cat", 0.0, 0.0, 0.0),
            # A repeated word counts as often as the rarer side has it:
            # candidate "x x x y" (4), reference "x y" (2): overlap 2,
            # P 1/2, R 1, F 2/3; bigram "x y" shared of 3 and 1: P 1/3,
            # R 1, F 1/2; LCS "x y" = 2, F 2/3.
            ("x x x y", "x y", 2 / 3, 1 / 2, 2 / 3),
        ]
        for candidate, reference, r1, r2, rl in cases:
            with self.subTest(candidate=candidate, reference=reference):
                got = rouge.scores(candidate, reference)
                self.assertAlmostEqual(got[0], r1)
                self.assertAlmostEqual(got[1], r2)
                self.assertAlmostEqual(got[2], rl)

    def test_longest_common_subsequence(self):
        self.assertEqual(rouge.lcs_length(list("abcbdab"), list("bdcaba")), 4)
        self.assertEqual(rouge.lcs_length([], list("abc")), 0)


if __name__ == "__main__":
    unittest.main()
