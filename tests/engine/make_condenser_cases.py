#!/usr/bin/env python3
"""Generator of random test texts for the condenser.

Usage: python3 make_condenser_cases.py OUTDIR COUNT [SEED]

The SEED "scripts" makes texts in the letters, marks and closers of other
scripts instead, for the natural rules beyond ASCII.

Writes COUNT UTF-8 files case-0001.txt, case-0002.txt, ... into OUTDIR.
The output is deterministic: case i depends only on SEED and i, so asking for
more cases keeps the earlier ones unchanged.

The texts stress the tokenizer, the word statistics, the scoring and the
selection: paragraph breaks of every form (LF LF, CR LF CR LF, line feeds with
blanks between them), single line breaks and CR CR inside sentences, tabs,
leading and trailing white space, headings without an end mark, ellipses,
decimals, abbreviations, quotes, apostrophes, hyphens, digits glued to
letters, letters outside ASCII, a character outside the Basic Multilingual
Plane, no-break spaces, form feeds, texts without letters, empty texts, texts
whose last sentence is left open, and a Zipf-like vocabulary of 1 to 12
letters so that the scoring band and the score levels matter.

They also probe every clause of what ends a sentence: periods inside
decimals, versions and addresses, titles and other abbreviations in all
letter cases, periods after one-letter words (U.S., e.g., a.m.) and after
etc, al, ca and the like, ellipses and runs such as ?! before lower- and
upper-case words, closing quotes and brackets after the marks, sentences
that start with a lower-case word or a digit, and marks written directly
before a letter.  Their line breaks are all LF, all CR LF, or mixed.
"""

import os
import random
import re
import sys

STOP_WORDS = ('a an and but for in it nor not of on or out '
              'that the to too you your').split()

ABBREVIATIONS = ['Mr.', 'Mrs.', 'Dr.', 'e.g.', 'i.e.', 'etc.', 'St.', 'No.',
                 'U.S.', 'vs.', 'p.m.']
NON_ASCII_WORDS = ['café', 'Straße', 'naïve', 'résumé', 'Zürich', 'façade',
                   'über', 'niño', 'crème', 'señor', 'Ærø', 'ﬁne']
NON_BMP = ['\U0001F600', '\U0001F680', '\U0001D11E', '\U00020000']
GLUED = ['abc123', '4th', '21st', 'B2B', 'mp3', 'x86', 'COVID19', 'v2beta',
         '3D', '100km']
QUOTED_OPEN = ['"', '\u201c', "'", '(', '[', '\u2018']
QUOTED_CLOSE = {'"': '"', '\u201c': '\u201d', "'": "'", '(': ')',
                '[': ']', '\u2018': '\u2019'}

# Titles and other words whose single period does not end a sentence, with
# look-alikes in other letter cases that do.
TITLES = ['Mr', 'Mrs', 'Ms', 'Dr', 'Prof', 'Sr', 'Jr', 'St', 'Mt', 'Rev',
          'Fr', 'Gen', 'Col', 'Capt', 'Lt', 'Sgt', 'Gov', 'Sen', 'Rep', 'Hon',
          'Fig', 'Figs', 'Eq', 'Eqs', 'Vol', 'Vols', 'Ch', 'Sec', 'fig',
          'figs', 'eq', 'eqs', 'vol', 'vols', 'pp', 'vs', 'cf', 'approx',
          'viz', 'DR', 'dr', 'mr', 'MR', 'Approx', 'VS', 'Vs', 'sec', 'ch',
          'No', 'Inc', 'Ltd', 'Jan', 'Ave']
# Words whose period is no sentence end before a lower-case word, look-alikes
# in other letter cases, and one-letter words with their periods.
CONTINUING = ['etc.', 'al.', 'ca.', 'esp.', 'incl.', 'resp.', 'misc.',
              'et al.', 'Etc.', 'ETC.', 'Esp.', 'Incl.', 'Misc.', 'Ca.',
              'etcetera.', 'als.', 'U.S.', 'e.g.', 'i.e.', 'a.m.', 'p.m.',
              'A.', 'x.', 'E.G.', 'U.S.A.', 'Ph.D.', 'J. R. R.', 'b.']
# Marks written directly before a letter, a digit or another character.
GLUED_MARKS = ['www.example.com', 'example.org', 'page?id=2', 'a.b@c.de',
               'end.Next', 'v1.2.3', 'yes!no', 'file.txt', 'ok?!go',
               'Stop.Go', 'x.y.z', '.net', '1.2.3', '10.0.0.1', '3.14',
               '2.0', '0.5%', '4.8m', '...and', 'No.7']
CLOSE_MARKS = ['"', "'", ')', ']', '}', '\u201d', '\u2019', '\u00bb',
               '\u203a']
# Sentence ends: marks alone, in runs, and with closers after them.
NATURAL_ENDS = ['.', '.', '.', '?', '!', '...', '?!', '!?', '!!', '?!?',
                '.."', '."', '.)', '?"', '!\u201d', '.\u2019', '.\u00bb',
                '?\u203a', '.]', '.}', ".'", '.")', '?)"', '...\u201d',
                '. . .', '\u2026', '"', ')', '.\u201d\u201d', '']

# Paragraph breaks (two or more line feeds in the white space).
PARAGRAPH_BREAKS = ['\n\n', '\r\n\r\n', '\n \n', '\n\t\n', '\r\n  \r\n',
                    '\n\n\n', '\r\n\r\n\r\n', ' \n\n ', '\n \t \n\n']
# White space between sentences of one paragraph (never two line feeds).
SENTENCE_GAPS = [' ', ' ', ' ', '  ', '\t', '\r\n', '\n', '\r\r', ' \r\n',
                 '\r\r\n', '']
# White space between words (never two line feeds).
WORD_GAPS = [' '] * 30 + ['  ', '\t', '\r\n', '\n', '\r\r', ' \t ', '\r']


class Vocabulary:
    """Random words of 1 to 12 letters drawn with Zipf-like weights."""

    def __init__(self, rng, size, exponent):
        words = set()
        self.words = []
        while len(self.words) < size:
            length = rng.choice([1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6,
                                 6, 7, 7, 8, 8, 9, 10, 11, 12])
            w = ''.join(rng.choice('etaoinshrdlucmfwypvbgkjqxz'[:rng.choice(
                [10, 16, 26])]) for _ in range(length))
            if w in words:
                continue
            words.add(w)
            self.words.append(w)
        # Some stop words take part, at high frequency.
        for sw in rng.sample(STOP_WORDS, rng.randint(0, len(STOP_WORDS))):
            if sw not in words:
                self.words.insert(rng.randint(0, min(5, len(self.words))), sw)
                words.add(sw)
        rng.shuffle(self.words)
        self.weights = [1.0 / ((i + 1) ** exponent)
                        for i in range(len(self.words))]
        self.rng = rng

    def draw(self):
        return self.rng.choices(self.words, weights=self.weights, k=1)[0]


def case_style(rng, word):
    r = rng.random()
    if r < 0.08:
        return word.upper()
    if r < 0.25:
        return word.capitalize()
    if r < 0.28 and len(word) > 1:
        return word[0] + word[1:].upper()
    return word


class TextMaker:
    def __init__(self, rng, features):
        self.rng = rng
        self.f = features
        self.vocab = Vocabulary(rng, rng.choice([5, 12, 20, 40, 80, 150, 300,
                                                 600]),
                                rng.choice([0.6, 0.9, 1.0, 1.2, 1.5]))

    def natural_token(self):
        """A word with marks that a reader would not take as a sentence
        end, or one that looks like it."""
        rng = self.rng
        r = rng.random()
        if r < 0.2:
            return rng.choice(TITLES) + '.'
        if r < 0.4:
            return rng.choice(CONTINUING)
        if r < 0.55:
            return rng.choice(GLUED_MARKS)
        if r < 0.6:
            return '%d.%d.%d' % (rng.randint(0, 20), rng.randint(0, 20),
                                 rng.randint(0, 99))
        if r < 0.7:
            # A quotation or a bracket that ends with its own mark.
            opener = rng.choice(QUOTED_OPEN)
            return (opener + case_style(rng, self.vocab.draw())
                    + rng.choice(['.', '?', '!', '...', '?!', ''])
                    + QUOTED_CLOSE[opener])
        if r < 0.9:
            # A mark inside the sentence, with or without closers.
            return (case_style(rng, self.vocab.draw())
                    + rng.choice(NATURAL_ENDS[:-1]))
        return rng.choice(CLOSE_MARKS)

    def first_word(self):
        """Sentence starts: capitals, lower case and digits."""
        rng = self.rng
        r = rng.random()
        if r < 0.4:
            return self.vocab.draw().capitalize()
        if r < 0.5:
            return str(rng.randint(0, 999))
        if r < 0.55:
            return rng.choice(CLOSE_MARKS) + self.vocab.draw()
        return self.word_token()

    def word_token(self):
        rng = self.rng
        f = self.f
        if f['natural'] and rng.random() < 0.12:
            return self.natural_token()
        r = rng.random()
        if f['noise'] and r < 0.02:
            return rng.choice(NON_ASCII_WORDS)
        if f['noise'] and r < 0.035:
            return rng.choice(GLUED)
        if f['noise'] and r < 0.05:
            return str(rng.randint(0, 99999))
        if f['noise'] and r < 0.06:
            return '%d.%d' % (rng.randint(0, 99), rng.randint(0, 999))
        if f['noise'] and r < 0.07:
            return rng.choice(ABBREVIATIONS)
        if f['noise'] and r < 0.08:
            return self.vocab.draw() + "'" + rng.choice(['s', 't', 'll', 're',
                                                         'd'])
        if f['noise'] and r < 0.09:
            return self.vocab.draw() + '-' + self.vocab.draw()
        if f['noise'] and r < 0.095:
            return rng.choice(NON_BMP)
        if f['noise'] and r < 0.1:
            return rng.choice(['\u00a0', '\x0c', '\u2014', '&', '%', '#',
                               '/', '*', '\u00a0' + self.vocab.draw()])
        return case_style(rng, self.vocab.draw())

    def sentence(self, open_end=False):
        rng = self.rng
        n = rng.choice([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 20, 25,
                        35])
        parts = []
        for i in range(n):
            if i == 0 and self.f['natural']:
                tok = self.first_word()
            else:
                tok = self.word_token()
            if i < n - 1 and rng.random() < 0.08:
                tok += rng.choice([',', ',', ';', ':', ' -', ' \u2013'])
            parts.append(tok)
        text = ''
        for i, tok in enumerate(parts):
            if i > 0:
                text += rng.choice(WORD_GAPS) if self.f['ws'] else ' '
            text += tok
        if rng.random() < 0.1 and self.f['noise']:
            q = rng.choice(QUOTED_OPEN)
            text = q + text
            closing = QUOTED_CLOSE[q]
        else:
            closing = None
        if open_end:
            end = ''
        elif self.f['natural'] and rng.random() < 0.06:
            # The sentence ends on an abbreviation's own period.
            end = ' ' + rng.choice([t + '.' for t in TITLES] + CONTINUING)
        elif self.f['natural']:
            end = rng.choice(NATURAL_ENDS)
        else:
            end = rng.choice(['.'] * 12 + ['?', '!', '...', '?!', '!!',
                                           '. . .', '\u2026', ''])
        text += end
        if closing is not None:
            text += closing
        return text

    def heading(self):
        n = self.rng.randint(1, 5)
        return ' '.join(case_style(self.rng, self.vocab.draw()).capitalize()
                        for _ in range(n))

    def list_block(self):
        """A list, maybe under a heading: items with every kind of marker,
        and lines that only look like items."""
        rng = self.rng
        lines = [self.heading()] if rng.random() < 0.5 else []
        for _ in range(rng.randint(1, 6)):
            lines.append(rng.choice(['', '', ' ', '\t']) + rng.choice(LIST_MARKERS)
                         + rng.choice([' ', ' ', ' ', '\t', '  ', ''])
                         + self.sentence(open_end=rng.random() < 0.6))
        return ''.join(line + rng.choice(LINE_BREAKS) for line in lines[:-1]) \
            + lines[-1]

    def paragraph(self, sentences, open_end):
        rng = self.rng
        out = ''
        for i in range(sentences):
            last = i == sentences - 1
            if i > 0:
                out += rng.choice(SENTENCE_GAPS) if self.f['ws'] else ' '
            out += self.sentence(open_end=open_end and last)
        return out

    def text(self, target_words):
        rng = self.rng
        f = self.f
        paragraphs = []
        words = 0
        while words < target_words:
            if f['headings'] and rng.random() < 0.15:
                paragraphs.append(self.heading())
                words += 2
                if rng.random() < 0.5:
                    # a heading directly above its text
                    paragraphs[-1] += rng.choice(LINE_BREAKS) \
                        + self.paragraph(rng.randint(1, 4), False)
                continue
            if f['headings'] and rng.random() < 0.1:
                paragraphs.append(self.list_block())
                words += len(paragraphs[-1].split())
                continue
            count = rng.choice([1, 1, 2, 3, 4, 5, 6, 8, 12])
            p = self.paragraph(count, False)
            paragraphs.append(p)
            words += len(p.split())
        if f['open_end'] and paragraphs:
            paragraphs[-1] += ' ' + self.sentence(open_end=True)
        text = ''
        for i, p in enumerate(paragraphs):
            if i > 0:
                text += (rng.choice(PARAGRAPH_BREAKS) if f['ws'] else '\n\n')
            text += p
        if f['lead']:
            text = rng.choice([' ', '\n\n', '\r\n\r\n', '\t', ' \n \n ',
                               '\r\n']) + text
        if f['trail']:
            text += rng.choice([' ', '\n', '\r\n', '\n\n', '\r\n\r\n',
                                '\t\n\n\n', '  '])
        return text


def no_letter_text(rng):
    pieces = []
    for _ in range(rng.randint(1, 30)):
        r = rng.random()
        if r < 0.5:
            pieces.append(str(rng.randint(0, 100000)))
        elif r < 0.7:
            pieces.append('%d.%02d' % (rng.randint(0, 999), rng.randint(0, 99)))
        else:
            pieces.append(rng.choice(['.', ',', '!', '?', '-', '(', ')', '%',
                                      '\u00a0', '\U0001F600', '\u00e9',
                                      '\n\n', '\r\n', '...', '#', '\x0c']))
    return ' '.join(pieces) + rng.choice(['', '.', '\n'])


def repeated_sentences_text(rng):
    """Sentences that repeat, so several sentences share one score level."""
    maker = TextMaker(rng, dict(noise=False, ws=False, headings=False,
                                open_end=False, lead=False, trail=False,
                                natural=False))
    base = [maker.sentence() for _ in range(rng.randint(2, 6))]
    paras = []
    for _ in range(rng.randint(1, 6)):
        paras.append(' '.join(rng.choice(base)
                              for _ in range(rng.randint(1, 5))))
    return '\n\n'.join(paras)


def distinct_words(count, prefix):
    """count distinct words of at least five letters."""
    out = []
    for i in range(count):
        a, b = divmod(i, 26)
        out.append(prefix + 'abcdefghijklmnopqrstuvwxyz'[a % 26]
                   + 'abcdefghijklmnopqrstuvwxyz'[b] + 'ing')
    return out


def rounding_case_29_over_24():
    """78 words occurring once each: the band is ranks 8 to 31.  The sentence
    of paragraph 2 holds ranks 8 to 36, a sum of 29 over 24 band words,
    weighted 3: 3.625 before rounding, 3.62499999999999 when held to 15
    digits."""
    w = distinct_words(78, 'qu')
    paras = [' '.join(w[0:7]) + '.',
             'Yes it is so.',
             ' '.join(w[7:36]) + '.']
    rest = w[36:]
    while rest:
        paras.append(' '.join(rest[:7]) + '.')
        rest = rest[7:]
    return '\n\n'.join(paras)


def rounding_case_9_over_8():
    """22 words occurring once each: the band is ranks 2 to 9.  The second
    sentence of paragraph 0 holds ranks 2 to 10, a sum of 9 over 8 band
    words, unweighted: exactly 1.125."""
    w = distinct_words(22, 'zo')
    paras = [w[0] + '. ' + ' '.join(w[1:10]) + '.',
             ' '.join(w[10:13]) + '.',
             ' '.join(w[13:16]) + '.',
             ' '.join(w[16:19]) + '.',
             ' '.join(w[19:22]) + '.']
    return '\r\n\r\n'.join(paras)


def half_up_selection_case():
    """Two sentences of the unweighted paragraph 0 that share one score level
    only when halves round away from zero.  plover occurs 23 times and is
    the only band word.  The first sentence: 8 x plover and one word of
    count 1, 23.125, filed as 23.13.  The second: 15 x plover and one word
    of count 2, 23.1333..., also 23.13.  Rounding 23.125 to the even
    neighbour would give 23.12 and an extra pass that keeps only the second
    sentence (visible at 50 and 70 percent)."""
    first = ' '.join(['plover'] * 8 + ['finch']) + '.'
    second = ' '.join(['Plover'] * 15 + ['robins']) + '.'
    return '\n\n'.join([first + ' ' + second,
                         'Robins is here.',
                         'So it is.',
                         'The end.'])


def fifteen_digit_selection_case():
    """Two sentences that share one score level only when the running value
    is not held to 15 digits.

    Ranking: 12 words of count 6, then the band word zebra (count 6, first
    seen after them), then 38 words of count 1 that lie in the band (the
    first count-1 words of the text), then 76 more words of count 1; 127
    ranked words, band ranks 13 to 51.
    Paragraph 2 (weighted 3): zebra and 23 band words, 29 over 24: 3.625 in
    plain double arithmetic, 3.62499999999999 held to 15 digits: 3.62.
    Paragraph 0 (unweighted): 4 x zebra, 15 band words and 5 words of
    count 6, 69 over 19: 3.63.  At 25 percent the budget (48 words) takes
    the second sentence and the sentence "Zebra." but not the first one."""
    top = distinct_words(12, 'ta')
    band = distinct_words(38, 'be')
    rest = distinct_words(76, 're')
    para0 = [' '.join(top) + '.',
             ' '.join(['zebra'] * 4 + band[:15] + top[:5]) + '.']
    para1 = [' '.join(top) + '.' for _ in range(4)]
    para1.append(' '.join(top[5:]) + '.')
    para2 = [' '.join(['Zebra'] + band[15:]) + '.']
    para3 = ['Zebra.']
    tail = [' '.join(rest[i:i + 19]) + '.' for i in range(0, 76, 19)]
    return '\n\n'.join([' '.join(para0), ' '.join(para1), ' '.join(para2),
                         ' '.join(para3), ' '.join(tail)])


# What may begin a list item, and what only looks like it.
LIST_MARKERS = ['-', '*', '+', '\u2022', '\u2013', '1.', '2)', '12.', '999)',
                '1998.', 'a.', 'B)', '\u00e9)', '\u0416.', '--', '-x', '3.14',
                '(1)', '\u2014', '7']
LINE_BREAKS = ['\n', '\n', '\r\n', ' \n', '\n  ', '\n\t']

# Where a reader ends a sentence, and where not.
READER_SENTENCES = [
    'Pi is 3.14 today. Next one.',
    'Dr. Smith came. He left.',
    'We met in the U.S. in May. Then we left.',
    'Wait... what? Yes!',
    'Wait... What? Yes!',
    'She said "Go." Then left.',
    'See (page 4.) Then more.',
    'It ended here. 42 came next.',
    'i went home after work. then i slept.',
    'Tomorrow at 9 a.m. sharp. Ok.',
    '"Why?" she asked. Fruit etc. and more, et al. found, ca. ten. Etc. fine.',
    'Costs approx. 3.5 ms at www.example.com in version 1.2.3 now!? yes.',
    'Ask DR. Who or dr. who. See Fig. 2 vs. fig. 3 in vol. 4.) Go.\u201d Ok.',
]


def special_case(i):
    """Fixed texts for the first cases."""
    fixed = [
        '',
        ' ',
        '\r\n\r\n \t \n',
        'Hello, world.',
        'Wait... what?',
        'Cats purr. Dogs bark.\n\nBirds sing.',
        'Cats purr. Dogs bark.\r\n\r\nBirds sing.\r\n\r\n',
        'Heading Without Period\n\nThe body follows here. Another sentence '
        'arrives.\n\nClosing paragraph without mark',
        'Pi is 3.14 and Mr. Smith said "Hello." to everyone. Then he left!',
        "Don't panic: well-known café owners of Straße abc123 sell "
        "\U0001F600 items\u00a0here.\x0cAnother sentence.",
        '12, 34. 56! 7.5 % 100',
        'alpha bravo charlie alpha bravo charlie alpha bravo charlie bravo '
        'bravo.',
        'Lonely',
        'Singleword.',
        '\ufeffStarts with a byte-order mark. Second sentence here.',
        'A zero width\ufeffno-break space inside. Second sentence here.',
        'Line one\r\nstill line one\r\rstill the same sentence.\n \n'
        'Second paragraph.\n\t\nThird paragraph.',
        '   Leading blanks. Trailing blanks.   ',
        'Ends with a break.\n\n\n',
        rounding_case_29_over_24(),
        rounding_case_9_over_8(),
        half_up_selection_case(),
        fifteen_digit_selection_case(),
        '\n\n'.join(READER_SENTENCES),
        '\r\n'.join(READER_SENTENCES) + '\r\n',
        ' '.join(READER_SENTENCES) + '\n\nEnd at quote.\u201d\r\n\r\n'
        'Next para.\n',
        # units a reader sees: list items, headings, hard-wrapped lines
        'Notes\n- paint the fence\n- call the plumber about the tap\n'
        '* buy bread\n+ water plants\n\u2022 fix bike\n\u2013 read mail',
        'Plan\n1. dig the beds\n2. sow the beans before winter\n'
        '3. Cut the hedge.\n10) rest\na. one\nB) two\n  - nested item',
        'Results of the survey\nMost members answered. The rest did not.\n'
        'A line of more than forty code units and no mark\nStays glued.\n'
        'The club was founded in\n1998. Then it grew. Work went on in\n'
        '12. Street and stopped',
    ]
    if i < len(fixed):
        return fixed[i]
    return None


def make_case(seed, index):
    """Text of case number index (0-based)."""
    fixed = special_case(index)
    if fixed is not None:
        return fixed
    rng = random.Random('%s/%d' % (seed, index))
    kind = rng.random()
    if kind < 0.05:
        return with_line_breaks(rng, no_letter_text(rng))
    if kind < 0.12:
        return with_line_breaks(rng, repeated_sentences_text(rng))
    features = dict(
        noise=rng.random() < 0.6,
        ws=rng.random() < 0.7,
        headings=rng.random() < 0.4,
        open_end=rng.random() < 0.3,
        lead=rng.random() < 0.2,
        trail=rng.random() < 0.3,
        natural=rng.random() < 0.7,
    )
    maker = TextMaker(rng, features)
    if kind < 0.16:
        target = rng.randint(2000, 6000)    # a few long texts
    elif kind < 0.5:
        target = rng.randint(1, 40)
    else:
        target = rng.randint(20, 400)
    return with_line_breaks(rng, maker.text(target))


# Multilingual texts (seed "scripts"): words of each script, their own stop
# words so that a language can be told, and the marks and closers of each.
SCRIPT_WORDS = {
    'de': ('der die das und ist nicht mit von zu den '
           'Straße STRASSE größer Übung Häuser öffentlich Brücke Fußweg '
           'Änderung Gebäude Mädchen schön Wörter'),
    'fr': ("le la les et est pas dans pour une des cette "
           "été Élève français garçon déjà hôtel crème fenêtre cœur "
           "naïve réseau"),
    'es': ('el la los que y en del por una con no '
           'niño Señora canción corazón ÁRBOL jamás información pequeño '
           'mañana'),
    'ru': ('и в не на что он с как это по '
           'Москва МОСКВА система установка пользователь настройки ЖУРНАЛ '
           'ёлка файлы'),
    'el': ('και το να η ο του της σε από '
           'σύστημα ΣΥΣΤΗΜΑ εγκατάσταση χρήστης ρυθμίσεις λόγος ΛΟΓΟΣ '
           'αρχείο'),
    'nfd': 'cafe\u0301 re\u0301sume\u0301 nin\u0303o U\u0308bung',
}
SPACELESS_WORDS = {
    'zh': '的 是 在 了 系统 新版本 安装 程序 用户 设置 文件 网络 服务器',
    'ja': 'の は が を に システム 新しい 版 設定 利用者 ファイル 速い ー',
    'th': 'ระบบ ภาษา ไทย และ การ ตั้งค่า ผู้ใช้ ไฟล์ ที่ ของ',
}
OTHER_WORDS = {
    'ko': '시스템 새 버전 설치 프로그램 사용자 설정 파일',
    'ar': 'النظام الجديد برنامج تثبيت المستخدم الإعدادات ملف',
    'hi': 'सिस्टम नया संस्करण उपयोगकर्ता सेटिंग्स फ़ाइल',
}
SCRIPT_ENDS = ['.', '.', '?', '!', '\u3002', '\uff01', '\uff1f', '\uff61',
               '\u203c', '\u2047', '\u2048', '\u2049', '\u061f', '\u0964',
               '\u0965', '\u037e', ';', '.\u201c', '!\u00ab', '?\u2039',
               '\u3002\u300d', '\uff01\u300f', '.\uff09', '\u3002\u3015',
               '\u3002\u3011', '?\u300b', '!\u3009', '.\uff02', '.\uff07',
               '.\uff3d', '!\uff5d', '\u201c', '', '...', '.\u201d']
SCRIPT_OPENERS = ['\u201e', '\u00bb', '\u300c', '\u300e', '\uff08', '\u00ab',
                  '\u201c', '']
SCRIPT_BITS = ['т. е.', 'z. B.', 'т.е.', 'Dr. Иванов', '\uff11\uff12\uff13',
               '\u0661\u0662', '\u0967\u0968', 'Linux\u7528', 'abc\u00e9',
               '\u03bb;', '\u3002abc', '\U00020000\u5b57', '\u30fc']


def scripts_text(rng):
    """A text in one to three languages of other scripts."""
    spaced = list(SCRIPT_WORDS) + list(OTHER_WORDS)
    spaceless = list(SPACELESS_WORDS)
    chosen = rng.sample(spaced + spaceless, rng.randint(1, 3))
    pools = {}
    for name in chosen:
        table = SCRIPT_WORDS.get(name) or OTHER_WORDS.get(name) \
            or SPACELESS_WORDS[name]
        pools[name] = table.split()
    paragraphs = []
    for _ in range(rng.randint(1, 8)):
        sentences = []
        for _ in range(rng.randint(1, 6)):
            name = rng.choice(chosen)
            words = [rng.choice(pools[name])
                     for _ in range(rng.randint(1, 14))]
            if rng.random() < 0.15:
                words.insert(rng.randrange(len(words) + 1),
                             rng.choice(SCRIPT_BITS))
            if name in SPACELESS_WORDS:
                body = ''.join(words)
            else:
                body = ' '.join(words)
                if rng.random() < 0.3:
                    body = body[0].upper() + body[1:]
            opener = rng.choice(SCRIPT_OPENERS) if rng.random() < 0.2 else ''
            sentences.append(opener + body + rng.choice(SCRIPT_ENDS))
        gap = [rng.choice([' ', '', ' ', '\n', '  ']) for _ in sentences]
        paragraphs.append(''.join(g + t for g, t in zip(gap, sentences))
                          .strip(' '))
    return rng.choice(['\n\n', '\r\n\r\n', '\n \n']).join(paragraphs)


def with_line_breaks(rng, text):
    """The text with all LF, all CR LF, or its mixed line breaks."""
    style = rng.choice(['lf', 'crlf', 'mixed'])
    if style == 'lf':
        while '\r\n' in text:
            text = text.replace('\r\n', '\n')
    elif style == 'crlf':
        text = re.sub('(?<!\r)\n', '\r\n', text)
    return text


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write('usage: make_condenser_cases.py OUTDIR COUNT [SEED]\n')
        return 2
    outdir = argv[0]
    count = int(argv[1])
    seed = argv[2] if len(argv) == 3 else 'lintavo'
    os.makedirs(outdir, exist_ok=True)
    for i in range(count):
        if seed == 'scripts':
            text = with_line_breaks(random.Random('scripts/%d' % i),
                                    scripts_text(random.Random('s/%d' % i)))
        else:
            text = make_case(seed, i)
        path = os.path.join(outdir, 'case-%04d.txt' % (i + 1))
        with open(path, 'wb') as f:
            f.write(text.encode('utf-8'))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
