#!/usr/bin/env python3
"""Measures lintavo-cli on real texts in several languages.

    bench/languages.py LINTAVO_CLI OUTDIR

Makes one text per language in OUTDIR from Debian's translated documentation
(the Debian Reference in English, German, French, Spanish, Japanese and
Chinese, the Debian FAQ in Russian, the Greek manual pages), installing the
packages when run as root, and prints a Markdown table: our words against
ICU's letter words (its word segments of letters, kana and ideographs;
numbers are not words here), the share of ICU letter words that the summary
really keeps at 10, 30 and 75 %, and the language told. Needs python3-icu.
"""

import glob
import gzip
import html
import json
import os
import re
import subprocess
import sys

try:
    import icu
except ImportError:
    # Debian's PyICU is installed for the system's Python.
    sys.path.append('/usr/lib/python3/dist-packages')
    import icu

SOURCES = [
    ('English', 'debian-reference-en', '/usr/share/debian-reference/*.en.html'),
    ('German', 'debian-reference-de', '/usr/share/debian-reference/*.de.html'),
    ('French', 'debian-reference-fr', '/usr/share/debian-reference/*.fr.html'),
    ('Spanish', 'debian-reference-es', '/usr/share/debian-reference/*.es.html'),
    ('Russian', 'debian-faq-ru', '/usr/share/doc/debian/FAQ/ru/*.html'),
    ('Greek', 'manpages-el', '/usr/share/man/el/man*/*.gz'),
    ('Japanese', 'debian-reference-ja', '/usr/share/debian-reference/*.ja.html'),
    ('Chinese', 'debian-reference-zh-cn',
     '/usr/share/debian-reference/*.zh-cn.html'),
]
SHARES = (10, 30, 75)
WORD_STATUSES = (range(200, 300), range(300, 400), range(400, 500))


def page_text(path):
    if path.endswith('.gz'):
        # A manual page: its text as man renders it, without formatting.
        out = subprocess.run(['man', '-l', '-P', 'cat', '-E', 'UTF-8', path],
                             capture_output=True, env=dict(os.environ, MANWIDTH='10000',
                                                           MAN_KEEP_FORMATTING='',
                                                           LC_ALL='C.UTF-8'))
        text = re.sub(r'.\x08', '', out.stdout.decode('utf-8', 'replace'))
        return re.sub(r'[ \t]+', ' ', text)
    with open(path, encoding='utf-8', errors='replace') as f:
        page = f.read()
    page = re.sub(r'(?s)<(script|style)\b.*?</\1>', ' ', page)
    page = re.sub(r'(?s)<[^>]*>', '', page)
    page = html.unescape(page).replace('\xa0', ' ')
    return re.sub(r'\n\s*\n+', '\n\n', page)


def letter_words(text):
    """ICU's word segments of letters, kana and ideographs."""
    breaker = icu.BreakIterator.createWordInstance(icu.Locale.getRoot())
    breaker.setText(text)
    count = 0
    for _ in breaker:
        status = breaker.getRuleStatus()
        if any(status in r for r in WORD_STATUSES):
            count += 1
    return count


def main(argv):
    cli, outdir = argv
    os.makedirs(outdir, exist_ok=True)
    missing = [package for _, package, pattern in SOURCES
               if not glob.glob(pattern)]
    if missing and os.geteuid() == 0:
        subprocess.run(['apt-get', 'install', '-y', '-qq', '--no-install-recommends']
                       + missing, check=True, capture_output=True)
    print('| language | our words / ICU letter words | kept at 10 / 30 / 75 % '
          '(share of ICU letter words) | told |')
    print('|---|---|---|---|')
    for name, _, pattern in SOURCES:
        pages = sorted(glob.glob(pattern))
        if not pages:
            print('| %s | (no text: %s missing) | | |' % (name, pattern))
            continue
        path = os.path.join(outdir, name.lower() + '.txt')
        if not os.path.exists(path):
            with open(path, 'w', encoding='utf-8') as f:
                for page in pages:
                    f.write(page_text(page).strip() + '\n\n')
        with open(path, encoding='utf-8') as f:
            icu_words = letter_words(f.read())
        kept = []
        ours = told = None
        for share in SHARES:
            out = subprocess.run([cli, '--json', '-k', str(share), path],
                                 capture_output=True, check=True)
            digest = json.loads(out.stdout)
            ours, told = digest['words'], digest['language']
            kept.append(100.0 * letter_words(digest['summary']) / icu_words)
        print('| %s | %d / %d (%+.1f %%) | %s | %s |' % (
            name, ours, icu_words, 100.0 * (ours - icu_words) / icu_words,
            ' / '.join('%.1f %%' % k for k in kept), told))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
