#!/usr/bin/env python3
"""Reference model of the condenser.

A deliberately slow and literal re-implementation of the condensing engine,
used to check the C++ engine byte for byte.  Every step follows the engine's
algorithm as written: token by token parsing with 1-based positions, ranking
by insertion into a descending list, score levels filed by insertion, and one
complete selection pass per score level from the lowest level upward, each
pass assembling its sentences anew.

Text is handled as a sequence of UTF-16 code units (Python ints), so a
character outside the Basic Multilingual Plane is two units and becomes two
"other" tokens, exactly as in the engine.

Letters and digits are ASCII only under the classic rules.  Under the natural
rules a letter is any Unicode letter (categories L*), and the combining marks
(M*) after a letter belong to its word; a digit is any decimal digit (Nd).  A
run of letters of a script written without spaces (Han, Hiragana, Katakana,
Thai, Lao, Khmer, Myanmar) is cut into words by ICU's word break iterator.
Words are keyed by full case folding.  The text's language is told from its
words, and its stop words and a length that depends on the script decide
which words are ignored (see Language below).

Two sentence rules decide which token closes its sentence; the tokens are
the same under both:
  classic  every sentence-end mark (. ? !) closes its sentence;
  natural  a mark closes only where a reader would end the sentence: not
           inside 3.14 or www.example.com, not after Dr. or e.g. before a
           lower-case word, and after the closing quotes or brackets that
           follow it.  The marks of other scripts end sentences too, the
           ideographic and full-width ones even with no white space after
           them.
A token followed by a paragraph break closes its sentence under both.

A result's line breaks are CR LF when the source holds a CR LF pair, LF
otherwise.

Command line:
    python3 reference_condenser.py [--sentence-rules natural|classic]
                                   --keep PERCENT [--keep PERCENT ...]
                                   [--output-pattern PATTERN] FILE

reads FILE as UTF-8 (a leading EF BB BF mark is dropped) and writes the
result text ("Started with N words" BR "Condensed to M words" BR BR
summary) as UTF-8 bytes: to standard output for a single keep value, or to
PATTERN with "{keep}" replaced by each keep value (one Python start then
serves all keep values of a file).

For import:
    condense(text, slider, rules) -> result text (str)
    summarize(text, percentage, rules) -> Summarizer (for inspecting it)
"""

import os
import re
import sys
import unicodedata
from decimal import Decimal, ROUND_HALF_UP

try:
    import icu
except ImportError:
    # Debian's PyICU (python3-icu) is installed for the system's Python.
    sys.path.append('/usr/lib/python3/dist-packages')
    import icu

# ---------------------------------------------------------------------------
# Character classes (single UTF-16 code units)
# ---------------------------------------------------------------------------

SPACE = 0x20
TAB = 0x09
CR = 0x0D
LF = 0x0A

WHITE_SPACE = (SPACE, TAB, CR, LF)
SENTENCE_END_MARKS = (ord('.'), ord('?'), ord('!'))
# Closing quotation marks and brackets: " ' ) ] } and the typographic ones.
CLOSERS = (0x22, 0x27, 0x29, 0x5D, 0x7D, 0x201D, 0x2019, 0xBB, 0x203A)
PERIOD = ord('.')

CLASSIC = 'classic'
NATURAL = 'natural'

# Words whose period does not end the sentence before a lower-case word.
CONTINUING_WORDS = frozenset('etc al ca esp incl resp misc'.split())
# Abbreviations whose single period never ends the sentence (case as
# written).
ABBREVIATIONS = frozenset((
    'Mr Mrs Ms Dr Prof Sr Jr St Mt Rev Fr Gen Col Capt Lt Sgt Gov Sen Rep '
    'Hon Fig Figs Eq Eqs Vol Vols Ch Sec fig figs eq eqs vol vols pp vs cf '
    'approx viz').split())


# Under the natural rules: the other marks that end a sentence, those among
# them that need no white space after them, and the other closers.
NATURAL_MARKS = (0x3002, 0xFF01, 0xFF1F, 0xFF61, 0x203C, 0x2047, 0x2048,
                 0x2049, 0x061F, 0x0964, 0x0965, 0x037E)
WIDE_MARKS = (0x3002, 0xFF01, 0xFF1F, 0xFF61)
NATURAL_CLOSERS = (0x300D, 0x300F, 0xFF09, 0x3015, 0x3011, 0x300B, 0x3009,
                   0xFF02, 0xFF07, 0xFF3D, 0xFF5D)
# Closers only after a mark in the same run (German quotations).
CLOSERS_AFTER_MARK = (0x201C, 0xAB, 0x2039)
SEMICOLON = ord(';')


def is_white_space(unit):
    return unit in WHITE_SPACE


def is_letter(unit):
    # Only the ASCII letters A-Z and a-z.
    return 65 <= unit <= 90 or 97 <= unit <= 122


def is_digit(unit):
    # Only the ASCII digits 0-9.
    return 48 <= unit <= 57


def is_sentence_end_mark(unit):
    return unit in SENTENCE_END_MARKS


def is_lower_letter(unit):
    # Only the ASCII letters a-z.
    return 97 <= unit <= 122


# -- Unicode (natural rules) ---------------------------------------------------

LETTER, SPACELESS, MARK, DIGIT, OTHER = 'letter', 'spaceless', 'mark', \
    'digit', 'other'
SPACELESS_SCRIPTS = ('Hani', 'Hira', 'Kana', 'Thai', 'Laoo', 'Khmr', 'Mymr')
SPACELESS_CODES = (icu.UScriptCode.HAN, icu.UScriptCode.HIRAGANA,
                   icu.UScriptCode.KATAKANA, icu.UScriptCode.THAI,
                   icu.UScriptCode.LAO, icu.UScriptCode.KHMER,
                   icu.UScriptCode.MYANMAR)


def category(cp):
    # ICU's, not unicodedata's: the engine's Unicode version.
    return icu.Char.charType(cp)


_LETTER_TYPES = (icu.UCharCategory.UPPERCASE_LETTER,
                 icu.UCharCategory.LOWERCASE_LETTER,
                 icu.UCharCategory.TITLECASE_LETTER,
                 icu.UCharCategory.MODIFIER_LETTER,
                 icu.UCharCategory.OTHER_LETTER)
_MARK_TYPES = (icu.UCharCategory.NON_SPACING_MARK,
               icu.UCharCategory.ENCLOSING_MARK,
               icu.UCharCategory.COMBINING_SPACING_MARK)


def script_name(cp):
    return icu.Script.getScript(cp).getShortName()


def kind(cp):
    t = category(cp)
    if t in _LETTER_TYPES:
        name = script_name(cp)
        if name in SPACELESS_SCRIPTS:
            return SPACELESS
        # A letter of no one script counts with the scripts it is written in.
        if name in ('Zyyy', 'Zinh') and any(
                icu.Script.hasScript(cp, code) for code in SPACELESS_CODES):
            return SPACELESS
        return LETTER
    if t in _MARK_TYPES:
        return MARK
    if t == icu.UCharCategory.DECIMAL_DIGIT_NUMBER:
        return DIGIT
    return OTHER


def is_lower_case(cp):
    return category(cp) == icu.UCharCategory.LOWERCASE_LETTER


# Under the natural rules a line break ends a sentence before a list item and
# after a heading: a line of at most this many code units, from its first
# token to its last, with no sentence-end mark at its end, above a line that
# begins with a capital letter or a digit.
LONGEST_HEADING = 40
LIST_BULLETS = (ord('-'), ord('*'), ord('+'), 0x2022, 0x2013)


def is_capital_or_digit(cp):
    return category(cp) in (icu.UCharCategory.UPPERCASE_LETTER,
                            icu.UCharCategory.TITLECASE_LETTER,
                            icu.UCharCategory.DECIMAL_DIGIT_NUMBER)


def list_marker_end(units, i):
    """Where the list item's marker at units[i] (0-based) ends, or 0 when no
    list item begins there: a bullet, or a number of at most three ASCII
    digits or a single letter followed by "." or ")", then a space or a
    tab."""
    n = len(units)
    if i >= n:
        return 0
    if units[i] in LIST_BULLETS:
        return i + 1 if i + 1 < n and units[i + 1] in (SPACE, TAB) else 0
    end = i
    while end < n and end - i < 4 and is_digit(units[end]):
        end += 1
    if end == i or end - i > 3:
        cp, length = code_point_at(units, i)
        if kind(cp) != LETTER:
            return 0
        end = i + length
    if end + 1 < n and units[end] in (PERIOD, ord(')')) \
            and units[end + 1] in (SPACE, TAB):
        return end + 1
    return 0


def code_point_at(units, i):
    """The code point starting at units[i] (0-based) and its length."""
    u = units[i]
    if 0xD800 <= u <= 0xDBFF and i + 1 < len(units) \
            and 0xDC00 <= units[i + 1] <= 0xDFFF:
        return 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00), 2
    return u, 1


def code_points(units):
    i = 0
    while i < len(units):
        cp, n = code_point_at(units, i)
        yield cp
        i += n


def fold_case(text):
    return str(icu.UnicodeString(text).foldCase())


_BREAKER = None


def word_ends(run):
    """ICU's word boundaries in run (str), as code-unit offsets after 0."""
    global _BREAKER
    if _BREAKER is None:
        _BREAKER = icu.BreakIterator.createWordInstance(icu.Locale.getRoot())
    _BREAKER.setText(run)
    return [b for b in _BREAKER if b > 0]


def to_units(text):
    """str -> list of UTF-16 code units."""
    data = text.encode('utf-16-le', 'surrogatepass')
    return [data[i] | (data[i + 1] << 8) for i in range(0, len(data), 2)]


def from_units(units):
    """list of UTF-16 code units -> str."""
    data = bytearray()
    for u in units:
        data.append(u & 0xFF)
        data.append(u >> 8)
    return bytes(data).decode('utf-16-le', 'surrogatepass')


def units_lower(units):
    """Lower-case form of a word (words hold ASCII letters only)."""
    return [u + 32 if 65 <= u <= 90 else u for u in units]


# ---------------------------------------------------------------------------
# Language (natural rules)
# ---------------------------------------------------------------------------
#
# A text's language is told from its distinct words, each counted with its
# occurrences:
#  1. each word counts for the script of its first letter; Han and kana count
#     together; the script with the most occurrences is the text's, and with
#     fewer than 10 its language is not clear;
#  2. Hangul is Korean, Arabic Arabic, Devanagari Hindi, Thai (and Lao,
#     Khmer, Myanmar) Thai;
#  3. otherwise each language of the script with a stop-word list (Latin:
#     English, German, French, Spanish; Cyrillic: Russian; Greek: Greek; Han
#     and kana: Japanese, Chinese) counts the occurrences of its stop words;
#     the most (the first of the list on a tie) wins, unless it has fewer
#     than 3 or fewer than one in 50 of the script's occurrences: then the
#     language is not clear;
#  4. Han and kana are Japanese when the kana words are at least a tenth of
#     them, Chinese otherwise.
# English tells by a longer list than the one it ignores.  Greek words are
# compared without their accents.
#
# A word is ignored when it is shorter than its script's length (5 letters;
# 2 for Han, kana and Hangul, 3 for Thai; letters are code points of L*,
# marks do not count) or a stop word of the language; an English text and
# one whose language is not clear keep the 19 stop words, and their ASCII
# words the 5-code-unit rule.

def _read_stop_lists():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, '..', '..', 'src', 'engine', 'StopWordLists.h')
    with open(path, encoding='utf-8') as f:
        source = f.read()
    lists = {}
    for name, body in re.findall(
            r'constexpr std::u16string_view (\w+) =((?:\s*u"[^"]*")+);',
            source):
        words = ''.join(re.findall(r'u"([^"]*)"', body)).split(' ')
        lists[name] = [w for w in words if w]
    return lists


_STOP_LISTS = _read_stop_lists()
LANGUAGE_LISTS = {'en': 'EnglishTelling', 'de': 'German', 'fr': 'French',
                  'es': 'Spanish', 'ru': 'Russian', 'el': 'Greek',
                  'ja': 'Japanese', 'zh': 'Chinese'}
SCRIPT_LANGUAGES = {'Latin': ('en', 'de', 'fr', 'es'), 'Cyrillic': ('ru',),
                    'Greek': ('el',), 'Han': ('ja', 'zh')}
SCRIPT_ONLY = {'Hangul': 'ko', 'Arabic': 'ar', 'Devanagari': 'hi',
               'Thai': 'th'}
SCRIPT_NAMES = {'Latn': 'Latin', 'Grek': 'Greek', 'Cyrl': 'Cyrillic',
                'Arab': 'Arabic', 'Deva': 'Devanagari', 'Hang': 'Hangul',
                'Hani': 'Han', 'Hira': 'Kana', 'Kana': 'Kana', 'Thai': 'Thai',
                'Laoo': 'Thai', 'Khmr': 'Thai', 'Mymr': 'Thai'}


def without_marks(word):
    return ''.join(c for c in unicodedata.normalize('NFD', word)
                   if category(ord(c)) not in _MARK_TYPES)


def stop_key(word, language):
    return without_marks(word) if language == 'el' else word


STOP_SETS = {language: frozenset(stop_key(fold_case(w), language)
                                 for w in _STOP_LISTS[name])
             for language, name in LANGUAGE_LISTS.items()}
ENGLISH_KEPT = frozenset(_STOP_LISTS['EnglishKept'])


def word_script(word):
    for cp in code_points(to_units(word)):
        name = script_name(cp)
        if name in SCRIPT_NAMES:
            return SCRIPT_NAMES[name]
        if name in ('Zyyy', 'Zinh'):
            if icu.Script.hasScript(cp, icu.UScriptCode.HIRAGANA) or \
                    icu.Script.hasScript(cp, icu.UScriptCode.KATAKANA):
                return 'Kana'
            if icu.Script.hasScript(cp, icu.UScriptCode.HAN):
                return 'Han'
    return None


def tell_language(words):
    """words: (key, occurrences) pairs.  The ISO 639-1 code, or None."""
    counts = {}
    hits = {}
    for key, occurrences in words:
        script = word_script(key)
        counts[script] = counts.get(script, 0) + occurrences
        group = 'Han' if script == 'Kana' else script
        for language in SCRIPT_LANGUAGES.get(group, ()):
            if stop_key(key, language) in STOP_SETS[language]:
                hits[language] = hits.get(language, 0) + occurrences
    totals = {}
    for script, count in counts.items():
        if script is None:
            continue
        group = 'Han' if script == 'Kana' else script
        totals[group] = totals.get(group, 0) + count
    main, most = None, 0
    # Ties go to the script met first in the engine's order.
    for script in ('Latin', 'Greek', 'Cyrillic', 'Arabic', 'Devanagari',
                   'Hangul', 'Han', 'Thai'):
        if totals.get(script, 0) > most:
            main, most = script, totals[script]
    if most < 10:
        return None
    if main in SCRIPT_ONLY:
        return SCRIPT_ONLY[main]
    best, best_hits = None, 0
    for language in SCRIPT_LANGUAGES[main]:
        if hits.get(language, 0) > best_hits:
            best, best_hits = language, hits[language]
    if best_hits < 3 or best_hits * 50 < most:
        return None
    if main == 'Han':
        return 'ja' if counts.get('Kana', 0) * 10 >= most else 'zh'
    return best


def least_letters(script):
    return {'Han': 2, 'Kana': 2, 'Hangul': 2, 'Thai': 3}.get(script, 5)


def is_ignored(key, language):
    english = language in (None, 'en')
    if english and all(ord(c) < 0x80 for c in key):
        return len(key) < 5 or key in ENGLISH_KEPT
    letters = sum(1 for cp in code_points(to_units(key))
                  if kind(cp) in (LETTER, SPACELESS))
    if letters < least_letters(word_script(key)):
        return True
    if english:
        return key in ENGLISH_KEPT
    if language not in STOP_SETS:
        return False
    return stop_key(key, language) in STOP_SETS[language]


# ---------------------------------------------------------------------------
# Score arithmetic
# ---------------------------------------------------------------------------

def reduce15(x):
    """Reduce a double to 15 significant decimal digits."""
    return float('%.14e' % x)


def score_text(x):
    """Round a (15-digit reduced) value to 2 decimals, halves away from zero,
    written in the form "0.00"."""
    d = Decimal('%.14e' % x).quantize(Decimal('0.01'), rounding=ROUND_HALF_UP)
    return format(d, 'f')


def round_half_even(x):
    # Python's round() on a float rounds halves to the even neighbour.
    return int(round(x))


# ---------------------------------------------------------------------------
# Ordered collections with 1-based positions and optional case-insensitive keys
# ---------------------------------------------------------------------------

class Collection:
    def __init__(self):
        self._items = []
        self._keys = {}

    def count(self):
        return len(self._items)

    def item(self, position):
        if position < 1 or position > len(self._items):
            raise IndexError('collection position out of range')
        return self._items[position - 1]

    def by_key(self, key):
        return self._keys[key.lower()]

    def add(self, value, key=None, before=None):
        if key is not None:
            k = key.lower()
            if k in self._keys:
                raise KeyError('duplicate key')
            self._keys[k] = value
        if before is None:
            self._items.append(value)
        else:
            if before < 1 or before > len(self._items):
                raise IndexError('collection position out of range')
            self._items.insert(before - 1, value)

    def has_key(self, key):
        return key.lower() in self._keys


# ---------------------------------------------------------------------------
# Records
# ---------------------------------------------------------------------------

class WordInstance:
    def __init__(self):
        self.Def = None
        self.Token = []            # code units, as written in the text
        self.IsSentenceEnd = False
        self.FollowedByWhitespace = False
        self.Start = 0             # where it begins in the text (from 0)
        self.Next = 0              # where the token after it begins


class WordInfo:
    def __init__(self):
        self.Token = ''            # lower-case form (str of ASCII letters)
        self.ShouldIgnore = False
        self.WordSequenceOccurances = Collection()
        self.SentenceOccurances = Collection()
        self.IsRealWord = False
        self.IsInScoreRange = False


class SentenceInfo:
    def __init__(self):
        self.Parent = None
        self.Paragraph = 0
        self.FirstWord = 0
        self.LastWord = 0
        self.TotalRealWords = 0
        self.SequenceIndex = 0
        self.Score = 0.0
        self.TotalScoringWords = 0

    def Assemble(self):
        """The sentence's text rebuilt from its tokens, as code units."""
        result = []
        i = self.FirstWord
        while i <= self.LastWord:
            w = self.Parent.WordSequence.item(i)
            result.extend(w.Token)
            if w.FollowedByWhitespace and i < self.LastWord:
                result.append(SPACE)
            i += 1
        return result


# ---------------------------------------------------------------------------
# The engine
# ---------------------------------------------------------------------------

class Summarizer:
    def __init__(self, rules=NATURAL):
        if rules not in (CLASSIC, NATURAL):
            raise ValueError('unknown sentence rules: %r' % (rules,))
        self.Rules = rules
        self.WordSequence = Collection()
        self.Summary = []          # code units
        self.TotalRealWordsInSummary = 0
        self.TotalRealWordsInSource = 0
        self.Sentences = Collection()
        self.Words = Collection()
        self.StopWords = Collection()
        self.RankedWords = Collection()
        self.ScoreLevels = Collection()
        self.Source = []           # code units
        self.SourceLength = 0
        self.CurrentParagraph = 0
        self.Budget = 0
        self.AddStopWords('a an and but for in it nor not of on or out')
        self.AddStopWords('that the to too you your')

    # -- helpers -----------------------------------------------------------

    def AddStopWords(self, words):
        for piece in words.split(' '):
            self.StopWords.add(piece, key=piece)

    @staticmethod
    def ItemExists(col, key):
        try:
            return col.has_key(key)
        except Exception:
            return False

    def _char(self, p):
        return self.Source[p - 1]

    # -- driver ------------------------------------------------------------

    def Summarize(self, source_text, percentage):
        self.Prepare(source_text)
        return self.Select(percentage)

    def Prepare(self, source_text):
        """Parsing, word statistics and scores: everything that does not
        depend on the share of words to keep."""
        self.TotalRealWordsInSource = 0
        self.WordSequence = Collection()
        self.Sentences = Collection()
        self.Words = Collection()
        self.Summary = []
        self.Source = to_units(source_text)
        self.SourceLength = len(self.Source)

        self._pieces = []
        self.Language = None
        self.Parse()
        if self.Rules == NATURAL:
            self.TellLanguage()
        self.SortWordsByOccurance()
        self.ScoreSentences()

    def Select(self, percentage):
        """The summary for one share of words, from the prepared scores."""
        self.Budget = round_half_even(self.TotalRealWordsInSource * percentage)
        self.Summary = []
        self.TotalRealWordsInSummary = 0
        br = self.LineBreak()
        last_paragraph = 0
        level_index = self.ScoreLevels.count()
        while level_index >= 1:
            threshold = float(self.ScoreLevels.item(level_index))
            self.Summary = []
            self.TotalRealWordsInSummary = 0
            sentence_index = 1
            while sentence_index <= self.Sentences.count():
                s = self.Sentences.item(sentence_index)
                if s.Score >= threshold:
                    self.TotalRealWordsInSummary += s.TotalRealWords
                    if self.TotalRealWordsInSummary > self.Budget:
                        self.Summary = []
                        self.TotalRealWordsInSummary = 0
                        break
                    if len(self.Summary) > 0:
                        self.Summary.extend([SPACE, SPACE])
                    if s.Paragraph != last_paragraph:
                        last_paragraph = s.Paragraph
                        if len(self.Summary) > 0:
                            self.Summary.extend(br + br)
                    self.Summary.extend(s.Assemble())
                sentence_index += 1
            if len(self.Summary) > 0:
                break
            level_index -= 1

        return from_units(self.Summary)

    # -- tokenizer ---------------------------------------------------------

    def LineBreak(self):
        """The result's line break: the source's CR LF when it holds one."""
        for p in range(1, self.SourceLength):
            if self._char(p) == CR and self._char(p + 1) == LF:
                return [CR, LF]
        return [LF]

    def Parse(self):
        p = 1
        while p <= self.SourceLength and is_white_space(self._char(p)):
            p += 1
        # All tokens first: the natural rules look at the token after a mark.
        tokens = []
        while True:
            w, p, info, ends_paragraph = self.ParseWord(p)
            if w is None:
                break
            tokens.append((w, info, ends_paragraph))
        if self.Rules == NATURAL:
            sequence = [t[0] for t in tokens]
            units = self.Source
            line_start = sequence[0].Start if sequence else 0
            marker_end = list_marker_end(units, line_start)
            for j in range(1, len(tokens) + 1):
                w, info, ends_paragraph = tokens[j - 1]
                # A list item's marker ("3.") ends nothing.
                closes = ends_paragraph or (self.ClosesSentence(sequence, j)
                                            and w.Start >= marker_end)
                token_end = w.Start + len(w.Token)
                if LF in units[token_end:w.Next]:
                    line_length = token_end - line_start
                    line_start = w.Next
                    marker_end = list_marker_end(units, w.Next)
                    if not closes and w.Next < len(units):
                        # before a list item, or after a heading
                        closes = marker_end != 0 or (
                            line_length <= LONGEST_HEADING
                            and units[token_end - 1] not in SENTENCE_END_MARKS
                            and units[token_end - 1] not in NATURAL_MARKS
                            and is_capital_or_digit(
                                code_point_at(units, w.Next)[0]))
                w.IsSentenceEnd = closes

        j = 1
        k = 1
        new_sentence_due = True
        for w, info, ends_paragraph in tokens:
            if new_sentence_due:
                s = SentenceInfo()
                s.Parent = self
                s.Paragraph = self.CurrentParagraph
                s.FirstWord = j
                s.SequenceIndex = k
                self.Sentences.add(s)
                new_sentence_due = False
            if ends_paragraph:
                self.CurrentParagraph += 1
            self.WordSequence.add(w)
            if info is not None:
                info.WordSequenceOccurances.add(j)
                info.SentenceOccurances.add(k)
                if info.IsRealWord:
                    current = self.Sentences.item(self.Sentences.count())
                    current.TotalRealWords += 1
                    self.TotalRealWordsInSource += 1
            if w.IsSentenceEnd:
                current = self.Sentences.item(self.Sentences.count())
                current.LastWord = j
                new_sentence_due = True
                k += 1
            j += 1

        # The sentence still open at the end of the text is closed at the
        # last token.
        if self.Sentences.count() > 0:
            last = self.Sentences.item(self.Sentences.count())
            if last.LastWord == 0:
                last.LastWord = j - 1

    # -- natural sentence rules ---------------------------------------------
    # tokens is the list of WordInstance; j is 1-based.  A paragraph break
    # is handled by the caller.

    @staticmethod
    def Unit(w):
        """The unit of a one-unit token that is no word, or None."""
        if w.Def is None and len(w.Token) == 1:
            return w.Token[0]
        return None

    @staticmethod
    def IsWord(w):
        return w.Def is not None

    def Role(self, tokens, j):
        """'mark', 'closer' or None: what token j is to a run."""
        u = self.Unit(tokens[j - 1])
        if u is None:
            return None
        if u in SENTENCE_END_MARKS or u in NATURAL_MARKS:
            return 'mark'
        if u == SEMICOLON:
            # the Greek question mark, written directly after a Greek word
            before = self.WordWrittenBefore(tokens, j)
            if before is not None and word_script(before) == 'Greek':
                return 'mark'
            return None
        if u in CLOSERS or u in NATURAL_CLOSERS:
            return 'closer'
        if u in CLOSERS_AFTER_MARK:
            i = j - 1
            while (i >= 1 and not tokens[i - 1].FollowedByWhitespace
                   and self.Role(tokens, i) is not None):
                if self.Role(tokens, i) == 'mark':
                    return 'closer'
                i -= 1
        return None

    def RunStart(self, tokens, j):
        """First token of the run ending at token j: the marks and closers
        written together with it, going back."""
        i = j
        while (i > 1 and not tokens[i - 2].FollowedByWhitespace
               and self.Role(tokens, i - 1) is not None):
            i -= 1
        return i

    def WordWrittenBefore(self, tokens, j):
        """The word token written directly before token j, as a str, or
        None."""
        if j < 2:
            return None
        before = tokens[j - 2]
        if before.FollowedByWhitespace or not self.IsWord(before):
            return None
        return from_units(before.Token)

    def ClosesSentence(self, tokens, j):
        w = tokens[j - 1]
        # a. a mark or a closer, whose run holds a sentence-end mark
        if self.Role(tokens, j) is None:
            return False
        first = self.RunStart(tokens, j)
        roles = [self.Role(tokens, i) for i in range(first, j + 1)]
        if 'mark' not in roles:
            return False
        run = tokens[first - 1:j]
        single_period = len(run) == 1 and w.Token[0] == PERIOD
        word_before = self.WordWrittenBefore(tokens, j) if single_period \
            else None
        # b. followed by white space, or the last token; a run with an
        #    ideographic or full-width mark also where the run ends
        last = j == len(tokens)
        if not (w.FollowedByWhitespace or last):
            u = self.Unit(tokens[j])
            continues = u is not None and (
                u in SENTENCE_END_MARKS or u in NATURAL_MARKS
                or u in CLOSERS or u in NATURAL_CLOSERS
                or u in CLOSERS_AFTER_MARK)
            return (any(t.Token[0] in WIDE_MARKS for t in run)
                    and not continues)
        # c. no lower-case continuation (a letter of category Ll)
        if not last and is_lower_case(
                code_point_at(tokens[j].Token, 0)[0]):
            if len(run) > 1:
                return False
            if word_before is not None and (
                    len(word_before) == 1
                    or word_before in CONTINUING_WORDS):
                return False
        # d. not the period of an abbreviation
        if word_before is not None and word_before in ABBREVIATIONS:
            return False
        return True

    def NaturalToken(self, p):
        """The natural rules' token at p: (units, is_word, new position)."""
        units = self.Source
        i = p - 1
        if self._pieces and self._pieces[0][0] == i:
            begin, end = self._pieces.pop(0)
            return units[begin:end], True, end + 1
        cp, n = code_point_at(units, i)
        k = kind(cp)
        if k in (LETTER, SPACELESS):
            end = i + n
            while end < len(units):
                cp2, n2 = code_point_at(units, end)
                if kind(cp2) not in (k, MARK):
                    break
                end += n2
            if k == SPACELESS:
                run = from_units(units[i:end])
                begin = i
                for e in word_ends(run):
                    self._pieces.append((begin, i + e))
                    begin = i + e
                return self.NaturalToken(p)
            return units[i:end], True, end + 1
        if k == DIGIT:
            end = i + n
            while end < len(units):
                cp2, n2 = code_point_at(units, end)
                if kind(cp2) != DIGIT:
                    break
                end += n2
            return units[i:end], False, end + 1
        return [units[i]], False, p + 1

    def ParseWord(self, p):
        """Returns (instance or None, new position, info, ends_paragraph)."""
        if p > self.SourceLength:
            return None, p, None, False
        ends_paragraph = False
        info = None
        w = WordInstance()
        w.Start = p - 1
        c = self._char(p)
        if self.Rules == NATURAL:
            w.Token, is_word, p = self.NaturalToken(p)
            if is_word:
                key = fold_case(from_units(w.Token))
                if self.ItemExists(self.Words, key):
                    info = self.Words.by_key(key)
                else:
                    info = WordInfo()
                    info.IsRealWord = True
                    info.Token = key
                    self.Words.add(info, key=info.Token)
                w.Def = info
            elif len(w.Token) == 1 and is_sentence_end_mark(c):
                w.IsSentenceEnd = True
        elif is_letter(c):
            while p <= self.SourceLength and is_letter(self._char(p)):
                w.Token.append(self._char(p))
                p += 1
            key = from_units(units_lower(w.Token))
            if self.ItemExists(self.Words, key):
                info = self.Words.by_key(key)
            else:
                info = WordInfo()
                info.IsRealWord = True
                info.Token = key
                written = from_units(w.Token)
                info.ShouldIgnore = (len(w.Token) < 5
                                     or self.ItemExists(self.StopWords, written))
                self.Words.add(info, key=info.Token)
            w.Def = info
        elif is_sentence_end_mark(c):
            w.IsSentenceEnd = True
            w.Token = [c]
            p += 1
        elif is_digit(c):
            while p <= self.SourceLength and is_digit(self._char(p)):
                w.Token.append(self._char(p))
                p += 1
        else:
            w.Token = [c]
            p += 1

        line_feeds = 0
        while p <= self.SourceLength and is_white_space(self._char(p)):
            w.FollowedByWhitespace = True
            if self._char(p) == LF:
                line_feeds += 1
            p += 1
        if line_feeds >= 2:
            ends_paragraph = True
            w.IsSentenceEnd = True
        w.Next = p - 1
        return w, p, info, ends_paragraph

    def TellLanguage(self):
        self.Language = tell_language(
            (self.Words.item(i).Token,
             self.Words.item(i).WordSequenceOccurances.count())
            for i in range(1, self.Words.count() + 1))
        for i in range(1, self.Words.count() + 1):
            w = self.Words.item(i)
            w.ShouldIgnore = is_ignored(w.Token, self.Language)

    # -- word statistics ---------------------------------------------------

    def SortWordsByOccurance(self):
        self.RankedWords = Collection()
        for i in range(1, self.Words.count() + 1):
            w = self.Words.item(i)
            if w.ShouldIgnore:
                continue
            c = w.WordSequenceOccurances.count()
            inserted = False
            pos = 1
            while pos <= self.RankedWords.count():
                if self.RankedWords.item(pos).WordSequenceOccurances.count() < c:
                    self.RankedWords.add(w, before=pos)
                    inserted = True
                    break
                pos += 1
            if not inserted:
                self.RankedWords.add(w)

        n = self.RankedWords.count()
        lo = round_half_even(n * 0.1)
        hi = round_half_even(n * 0.4)
        pos = max(1, lo)
        while pos <= hi:
            self.RankedWords.item(pos).IsInScoreRange = True
            pos += 1

        for si in range(1, self.Sentences.count() + 1):
            s = self.Sentences.item(si)
            j = s.FirstWord
            while j <= s.LastWord:
                if j <= self.WordSequence.count():
                    inst = self.WordSequence.item(j)
                    if inst.Def is not None and inst.Def.IsInScoreRange:
                        s.TotalScoringWords += 1
                j += 1

    # -- sentence scoring --------------------------------------------------

    def ScoreSentences(self):
        self.ScoreLevels = Collection()
        P = self.CurrentParagraph
        for si in range(1, self.Sentences.count() + 1):
            s = self.Sentences.item(si)
            total = 0.0
            j = s.FirstWord
            while j <= s.LastWord:
                if j <= self.WordSequence.count():
                    inst = self.WordSequence.item(j)
                    if inst.Def is not None and not inst.Def.ShouldIgnore:
                        total = reduce15(
                            total + inst.Def.WordSequenceOccurances.count())
                j += 1

            if s.TotalScoringWords <= 0:
                text = '0.00'
            else:
                value = reduce15(total / s.TotalScoringWords)
                para = s.Paragraph
                if para == 1:
                    factor = 4
                elif para == 2:
                    factor = 3
                elif para == 3:
                    factor = 2
                elif para == P - 2:
                    factor = 2
                elif para == P - 1:
                    factor = 3
                elif para == P:
                    factor = 4
                else:
                    factor = 1
                value = reduce15(value * factor)
                text = score_text(value)

            s.Score = float(text)

            value = float(text)
            pos = 1
            filed = False
            while pos <= self.ScoreLevels.count():
                existing = float(self.ScoreLevels.item(pos))
                if existing == value:
                    filed = True
                    break
                if existing < value:
                    self.ScoreLevels.add(text, before=pos)
                    filed = True
                    break
                pos += 1
            if not filed:
                self.ScoreLevels.add(text)


# ---------------------------------------------------------------------------
# Public helpers
# ---------------------------------------------------------------------------

def summarize(text, percentage, rules=NATURAL):
    """Run the engine on text and return the Summarizer for inspection."""
    s = Summarizer(rules)
    s.Summarize(text, percentage)
    return s


def result_text(s):
    br = from_units(s.LineBreak())
    return ('Started with ' + str(s.TotalRealWordsInSource) + ' words' + br
            + 'Condensed to ' + str(s.TotalRealWordsInSummary) + ' words' + br
            + br + from_units(s.Summary))


def condense(text, slider, rules=NATURAL):
    """The result text for one source text at the given slider value."""
    return result_text(summarize(text, slider / 100, rules))


def condense_each(text, sliders, rules=NATURAL):
    """The result texts for several slider values, parsing the text once."""
    s = Summarizer(rules)
    s.Prepare(text)
    results = []
    for slider in sliders:
        s.Select(slider / 100)
        results.append(result_text(s))
    return results


def sentences(text, rules=NATURAL):
    """The sentences of text as Assemble gives them (str each)."""
    s = Summarizer(rules)
    s.Prepare(text)
    return [from_units(s.Sentences.item(i).Assemble())
            for i in range(1, s.Sentences.count() + 1)]


def main(argv):
    import argparse
    parser = argparse.ArgumentParser(
        description='Reference model of the condenser.')
    parser.add_argument('--keep', type=int, required=True, action='append',
                        help='largest percentage of words to keep '
                             '(repeatable)')
    parser.add_argument('--sentence-rules', choices=(NATURAL, CLASSIC),
                        default=NATURAL, help='what ends a sentence')
    parser.add_argument('--output-pattern',
                        help='write each result to this path, {keep} '
                             'replaced by the keep value')
    parser.add_argument('file', help='UTF-8 text file')
    args = parser.parse_args(argv)
    if args.output_pattern is None and len(args.keep) > 1:
        parser.error('several --keep values need --output-pattern')
    if args.output_pattern is not None and '{keep}' not in args.output_pattern:
        parser.error('--output-pattern must hold {keep}')
    with open(args.file, 'rb') as f:
        data = f.read()
    if data[:3] == b'\xef\xbb\xbf':
        data = data[3:]
    text = data.decode('utf-8')
    outs = condense_each(text, args.keep, args.sentence_rules)
    if args.output_pattern is None:
        sys.stdout.buffer.write(outs[0].encode('utf-8', 'surrogatepass'))
        sys.stdout.buffer.flush()
        return 0
    for keep, out in zip(args.keep, outs):
        path = args.output_pattern.replace('{keep}', str(keep))
        with open(path, 'wb') as f:
            f.write(out.encode('utf-8', 'surrogatepass'))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
