#!/usr/bin/env python3
"""Checks of the reference model itself, before it is trusted to judge the
engine: its sentences under both rules and its result line breaks."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_condenser as model  # noqa: E402

MODEL = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                     'reference_condenser.py')

# text, sentences under the natural rules, sentences under the classic rule
SENTENCE_CASES = [
    ('Pi is 3.14 today. Next one.',
     ['Pi is 3.14 today.', 'Next one.'],
     ['Pi is 3.', '14 today.', 'Next one.']),
    ('Dr. Smith came. He left.',
     ['Dr. Smith came.', 'He left.'],
     ['Dr.', 'Smith came.', 'He left.']),
    ('We met in the U.S. in May. Then we left.',
     ['We met in the U.S. in May.', 'Then we left.'],
     ['We met in the U.', 'S.', 'in May.', 'Then we left.']),
    ('Wait... what? Yes!',
     ['Wait... what?', 'Yes!'],
     ['Wait.', '.', '.', 'what?', 'Yes!']),
    ('Wait... What? Yes!',
     ['Wait...', 'What?', 'Yes!'],
     ['Wait.', '.', '.', 'What?', 'Yes!']),
    ('She said "Go." Then left.',
     ['She said "Go."', 'Then left.'],
     ['She said "Go.', '" Then left.']),
    ('See (page 4.) Then more.',
     ['See (page 4.)', 'Then more.'],
     ['See (page 4.', ') Then more.']),
    ('End at quote.\u201d\n\nNext para.',
     ['End at quote.\u201d', 'Next para.'],
     ['End at quote.', '\u201d', 'Next para.']),
    ('It ended here. 42 came next.',
     ['It ended here.', '42 came next.'],
     ['It ended here.', '42 came next.']),
    ('A.\n\nb starts lower.',
     ['A.', 'b starts lower.'],
     ['A.', 'b starts lower.']),
    ('i went home after work. then i slept.',
     ['i went home after work.', 'then i slept.'],
     ['i went home after work.', 'then i slept.']),
    ('Tomorrow at 9 a.m. sharp. Ok.',
     ['Tomorrow at 9 a.m. sharp.', 'Ok.'],
     ['Tomorrow at 9 a.', 'm.', 'sharp.', 'Ok.']),
    # Each clause on its own.
    # a: a closer without a mark in its run, or with white space between.
    ('He said "yes" Then went. Ok.',
     ['He said "yes" Then went.', 'Ok.'],
     ['He said "yes" Then went.', 'Ok.']),
    ('Odd . " Then.',
     ['Odd .', '" Then.'],
     ['Odd .', '" Then.']),
    # b: marks written before a character, and the end of the text.
    ('See www.example.com now. Go to page?id=2 next! Version 1.2.3 ok',
     ['See www.example.com now.', 'Go to page?id=2 next!',
      'Version 1.2.3 ok'],
     ['See www.', 'example.', 'com now.', 'Go to page?', 'id=2 next!',
      'Version 1.', '2.', '3 ok']),
    ('Ends without space.',
     ['Ends without space.'],
     ['Ends without space.']),
    ('Two marks?! More.',
     ['Two marks?!', 'More.'],
     ['Two marks?', '!', 'More.']),
    # c: a lower-case word after a longer run, a one-letter word, the
    # continuing words; none of it before a capital or after a long word.
    ('"Why?" she asked. Ok.',
     ['"Why?" she asked.', 'Ok.'],
     ['"Why?', '" she asked.', 'Ok.']),
    ('Fruit etc. and more. Fruit etc. More. Go x. now. Go ox. now.',
     ['Fruit etc. and more.', 'Fruit etc.', 'More.', 'Go x. now.',
      'Go ox.', 'now.'],
     ['Fruit etc.', 'and more.', 'Fruit etc.', 'More.', 'Go x.', 'now.',
      'Go ox.', 'now.']),
    ('Smith et al. found it. About ca. ten. Esp. then. Is it x? yes.',
     ['Smith et al. found it.', 'About ca. ten.', 'Esp.', 'then.',
      'Is it x?', 'yes.'],
     ['Smith et al.', 'found it.', 'About ca.', 'ten.', 'Esp.', 'then.',
      'Is it x?', 'yes.']),
    ('Also e.g. for this; incl. misc. items resp. tools. Done.',
     ['Also e.g. for this; incl. misc. items resp. tools.', 'Done.'],
     ['Also e.', 'g.', 'for this; incl.', 'misc.', 'items resp.', 'tools.',
      'Done.']),
    ('It fell (badly.) and broke. Next.',
     ['It fell (badly.) and broke.', 'Next.'],
     ['It fell (badly.', ') and broke.', 'Next.']),
    ('Over. . . and out.',
     ['Over.', '.', '.', 'and out.'],
     ['Over.', '.', '.', 'and out.']),
    # d: the abbreviations, case as written, any following word.
    ('Ask Mr. Brown and Prof. Lee. See Fig. 3 and fig. 4 in vol. two. '
     'Call DR. Who. Then stop.',
     ['Ask Mr. Brown and Prof. Lee.', 'See Fig. 3 and fig. 4 in vol. two.',
      'Call DR.', 'Who.', 'Then stop.'],
     ['Ask Mr.', 'Brown and Prof.', 'Lee.', 'See Fig.', '3 and fig.',
      '4 in vol.', 'two.', 'Call DR.', 'Who.', 'Then stop.']),
    ('Costs approx. 3.5 ms today. Done.',
     ['Costs approx. 3.5 ms today.', 'Done.'],
     ['Costs approx.', '3.', '5 ms today.', 'Done.']),
    ('It is Dr.. Then.',
     ['It is Dr..', 'Then.'],
     ['It is Dr.', '.', 'Then.']),
    # 1: a paragraph break closes after anything, even an abbreviation.
    ('Ask Dr.\n\nnext one. Heading\r\n\r\nBody',
     ['Ask Dr.', 'next one.', 'Heading', 'Body'],
     ['Ask Dr.', 'next one.', 'Heading', 'Body']),
    # 3: the open sentence at the end.
    ('One. Two e.g.',
     ['One.', 'Two e.g.'],
     ['One.', 'Two e.', 'g.']),
]


class SentenceRulesTest(unittest.TestCase):
    def test_sentences_under_both_rules(self):
        for text, natural, classic in SENTENCE_CASES:
            with self.subTest(text=text):
                self.assertEqual(model.sentences(text, model.NATURAL),
                                 natural)
                self.assertEqual(model.sentences(text, model.CLASSIC),
                                 classic)

    def test_natural_is_the_default(self):
        self.assertEqual(model.sentences('Dr. Smith came.'),
                         ['Dr. Smith came.'])

    def test_rules_do_not_change_the_tokens(self):
        text = 'Dr. Smith paid 3.5 for www.example.com... then "Why?" left.'
        natural = model.summarize(text, 0.5, model.NATURAL)
        classic = model.summarize(text, 0.5, model.CLASSIC)
        tokens = [(model.from_units(w.Token), w.FollowedByWhitespace)
                  for w in natural.WordSequence._items]
        self.assertEqual(
            tokens, [(model.from_units(w.Token), w.FollowedByWhitespace)
                     for w in classic.WordSequence._items])
        self.assertEqual(natural.TotalRealWordsInSource,
                         classic.TotalRealWordsInSource)


# source, expected result at 99 percent (two spaces and a blank line
# between paragraphs)
LINE_BREAK_CASES = [
    ('One here.\n\nTwo here.',
     'Started with 4 words\nCondensed to 4 words\n\nOne here.  \n\n'
     'Two here.'),
    ('One here.\r\n\r\nTwo here.',
     'Started with 4 words\r\nCondensed to 4 words\r\n\r\nOne here.  \r\n\r\n'
     'Two here.'),
    # Mixed: one CR LF pair anywhere makes every break CR LF.
    ('One here.\n\nTwo here.\r\nStill two.',
     'Started with 6 words\r\nCondensed to 6 words\r\n\r\nOne here.  \r\n\r\n'
     'Two here.  Still two.'),
    # A lone CR, or LF CR, is no CR LF pair.
    ('One here.\r\rTwo here.\n\rThree.',
     'Started with 5 words\nCondensed to 5 words\n\n'
     'One here.  Two here.  Three.'),
    ('', 'Started with 0 words\nCondensed to 0 words\n\n'),
]


class LineBreakTest(unittest.TestCase):
    def test_result_line_breaks_follow_the_source(self):
        for rules in (model.NATURAL, model.CLASSIC):
            for source, expected in LINE_BREAK_CASES:
                with self.subTest(rules=rules, source=source):
                    self.assertEqual(model.condense(source, 99, rules),
                                     expected)


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.source = os.path.join(self.dir.name, 'in.txt')
        # Sentences of unequal scores, so different keep values differ.
        text = ('\ufeffDr. Smith met Dr. Jones. Smith likes apples and '
                'pears.\r\n\r\nJones likes apples. Pears are green.')
        with open(self.source, 'wb') as f:
            f.write(text.encode('utf-8'))
        self.text = text[1:]

    def run_model(self, *args):
        return subprocess.run([sys.executable, MODEL] + list(args),
                              stdout=subprocess.PIPE, check=True).stdout

    def test_one_start_writes_each_keep_value(self):
        pattern = os.path.join(self.dir.name, 'out-{keep}.txt')
        for rules in (model.NATURAL, model.CLASSIC):
            self.run_model('--sentence-rules', rules, '--keep', '30',
                           '--keep', '99', '--output-pattern', pattern,
                           self.source)
            for keep in (30, 99):
                with open(pattern.replace('{keep}', str(keep)), 'rb') as f:
                    written = f.read()
                self.assertEqual(
                    written,
                    model.condense(self.text, keep, rules).encode('utf-8'))
                self.assertEqual(
                    written,
                    self.run_model('--sentence-rules', rules, '--keep',
                                   str(keep), self.source))
        self.assertNotEqual(model.condense(self.text, 30),
                            model.condense(self.text, 99))


if __name__ == '__main__':
    unittest.main()
