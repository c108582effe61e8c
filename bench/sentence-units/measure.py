#!/usr/bin/env python3
"""Where the natural rules end sentences in our own notes, lists, minutes,
hard-wrapped mail and headed reports, against where a reader ends them.

Each text marks the end of every unit with "|". In a .wrap file, a run of
lines that begin with "~" is one paragraph of prose, wrapped here at each of
WIDTHS columns as a mail program would. For each longest heading in
HEADINGS, prints the ends missed and the ends made where a reader sees
none, using the engine's reference model.

    python3 bench/sentence-units/measure.py
"""

import os
import sys
import textwrap

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tests', 'engine'))
import reference_condenser as model  # noqa: E402

WIDTHS = (50, 60, 66, 72, 78)
HEADINGS = (0, 20, 30, 35, 40, 45, 50, 60, 80)


def wrap(paragraph, width):
    words = paragraph.split()
    plain = [w.rstrip('|') for w in words]
    lines = textwrap.wrap(' '.join(plain), width=width,
                          break_long_words=False, break_on_hyphens=False)
    out, i = [], 0
    for line in lines:
        n = len(line.split())
        out.append(' '.join(words[i:i + n]))
        i += n
    return '\n'.join(out)


def expand(source, width):
    lines, prose = [], []
    for line in source.split('\n') + ['']:
        if line.startswith('~'):
            prose.append(line[1:])
            continue
        if prose:
            lines.append(wrap(' '.join(prose), width))
            prose = []
        lines.append(line)
    return '\n'.join(lines[:-1])


def gold(marked):
    """The text without its marks, and where its units end (in UTF-16
    code units, the text's end left out)."""
    text, ends = [], set()
    for c in marked:
        if c == '|':
            ends.add(len(model.to_units(''.join(text))))
        else:
            text.append(c)
    text = ''.join(text)
    ends.discard(len(model.to_units(text.rstrip())))
    return text, ends


def found(text):
    s = model.summarize(text, 0.5)
    ends = set()
    for i in range(1, s.Sentences.count()):
        last = s.WordSequence.item(s.Sentences.item(i).LastWord)
        ends.add(last.Start + len(last.Token))
    return ends


def cases():
    for name in sorted(os.listdir(HERE)):
        path = os.path.join(HERE, name)
        with open(path, encoding='utf-8') as f:
            source = f.read()
        if name.endswith('.txt'):
            yield name, source
        elif name.endswith('.wrap'):
            for width in WIDTHS:
                yield '%s@%d' % (name, width), expand(source, width)


def main():
    texts = [(name, gold(marked)) for name, marked in cases()]
    units = sum(len(ends) + 1 for _, (_, ends) in texts)
    print('%d texts, %d units' % (len(texts), units))
    marker_end = model.list_marker_end
    for heading in (None,) + HEADINGS:
        # None: no line break ends a sentence, as before these rules
        model.list_marker_end = marker_end if heading is not None \
            else (lambda units, i: 0)
        model.LONGEST_HEADING = heading or 0
        missed = made = 0
        where = []
        for name, (text, ends) in texts:
            got = found(text)
            m, x = len(ends - got), len(got - ends)
            missed += m
            made += x
            if m or x:
                where.append('%s -%d +%d' % (name, m, x))
        label = 'no line rules' if heading is None \
            else 'longest heading %2d' % heading
        print('%-19s: %3d missed, %3d made  %s'
              % (label, missed, made, ', '.join(where)))


if __name__ == '__main__':
    main()
