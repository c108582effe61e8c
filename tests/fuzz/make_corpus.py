#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus.

The texts are the samples in each encoding the reader knows and a few short
edge texts; the paths are small batches that meet the scratch folder's files.
Run it again after changing the samples; it replaces the seeds it writes.
"""

import hashlib
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
SAMPLES = HERE.parent.parent / "Samples"

# Each text seed starts with the two shares of the decode and condense target.
SHARES = bytes([25, 75])


def decoded(data):
    for mark, codec in ((b"\xff\xfe", "utf-16-le"), (b"\xef\xbb\xbf", "utf-8")):
        if data.startswith(mark):
            return data[len(mark):].decode(codec)
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp1252")


def text_seeds():
    raw = {p.stem: p.read_bytes() for p in sorted(SAMPLES.glob("*.txt"))}
    texts = {name: decoded(data) for name, data in raw.items()}
    # The samples as they ship (Windows-1252, UTF-16LE, UTF-8 with and without
    # mark), then the other encodings and line breaks.
    seeds = {"sample-" + name.split(" - ")[0].lower().replace(" ", "-").replace("é", "e"): data
             for name, data in raw.items()}
    seeds.update({
        "sample-lf": texts["Café Notes"].replace("\r\n", "\n").encode("utf-8"),
        "sample-utf16be": b"\xfe\xff" + texts["Harbour Town Report"].encode("utf-16-be"),
        "sample-utf32le": b"\xff\xfe\x00\x00"
        + texts["Technical Note - Cache Sizing"].encode("utf-32-le"),
        "empty": b"",
        "white-space": b" \t\r\n\n  \n",
        "one-word": b"Lighthouse",
        "one-sentence": b"The keeper lit the lamp.",
        "paragraphs": b"First line here.\n\nSecond paragraph, longer words.\n\n\nThird one!",
        "marks-only": b"... ?! .\n\n!!",
        "abbreviations": b"Mr. Reed paid $3.50 at 5 p.m. on Jan. 4, e.g. for tea. He left at "
        b"noon... then returned. Visit www.example.org today.",
        "quotes": b'"Stop!" she said. \xe2\x80\x9cWhy?\xe2\x80\x9d he asked. (Nobody knew.) It rained.',
        "numbers": b"Version 2.5.1 shipped. Pi is 3.14159 roughly. The end.",
        "equal-scores": b"Alpha beta gamma. Alpha beta gamma. Alpha beta gamma. Delta.",
        "nul-bytes": b"Text with\x00a NUL byte. More text.",
        "utf8-mark-damaged": b"\xef\xbb\xbfSome \xe2\x82 text \xf0\x9f\x98 end.",
        "utf8-damaged-no-mark": b"Caf\xe9 au lait. Cr\xe8me br\xfbl\xe9e.",
        "utf16le-lone-surrogate": b"\xff\xfe" + "Word ".encode("utf-16-le") + b"\x00\xd8"
        + " next.".encode("utf-16-le"),
        "utf16be-odd-byte": b"\xfe\xff" + "Odd end.".encode("utf-16-be") + b"\x41",
        "utf32be-out-of-range": b"\x00\x00\xfe\xff" + "Big.".encode("utf-32-be")
        + b"\x00\x11\x00\x00",
        "mark-twice": b"\xff\xfe\xff\xfe" + "After a second mark.".encode("utf-16-le"),
        "astral": "Emoji \U0001F600 here. Math \U0001D400 there.".encode("utf-8"),
        "long-word": b"A" * 3000 + b".",
        # Letters, marks and closers of other scripts, and texts long enough
        # for their language to be told.
        "german": "Die neue Version bringt ein schnelleres Programm. Sie behält auch die "
        "alten Einstellungen, und „das ist gut.“ »So.« Das heißt z. B. mehr, oder nicht?\n\n"
        "STRASSE und Straße sind ein Wort.".encode("utf-8"),
        "russian-greek": "Новая версия системы, т. е. всё и ничего. Она также сохраняет "
        "настройки!\n\nΗ νέα έκδοση του συστήματος; Και το πρόγραμμα να μένει\u037e "
        "Ναι.".encode("utf-8"),
        "cjk-thai": "システムの新しい版は速い。前の版から来た「利用者の設定」も保ち！"
        "系统的新版本带来了更快的安装程序。它也保留了旧设置？真的｡"
        "รุ่นใหม่ของระบบมีโปรแกรมติดตั้งที่เร็วขึ้น "
        "ＡＢＣ１２３。".encode("utf-8"),
        "marks": "Wow‼ Really⁇ Maybe⁈ Sure⁉ هل هذا صحيح؟ नया संस्करण। पुराना॥ "
        "cafe\u0301 na\u00efve \u0663\u0664 (end.)） [done.]］ {x.}｝".encode("utf-8"),
    })
    return {name: SHARES + data for name, data in seeds.items()}


def path_seed(to_folder, lines):
    return bytes([1 if to_folder else 0]) + "\n".join(lines).encode("utf-8", "surrogatepass")


def path_seeds():
    return {
        "beside-absolute": path_seed(False, ["", "#/a.txt"]),
        "beside-relative": path_seed(False, ["", "@/a.txt", "@/README", "@/.hidden", "@/b.c.txt"]),
        "folder-collides-with-source": path_seed(True, ["#", "#/d/a.txt", "#/a.txt"]),
        "folder-holds-a-link": path_seed(True, ["#", "#/link.txt", "#/d/a.txt"]),
        "folder-holds-a-hard-link": path_seed(True, ["#/d", "#/hard.txt", "#/a.txt"]),
        "source-is-a-later-result": path_seed(False, ["", "#/a_Summarized.txt", "#/a.txt"]),
        "relative-folder": path_seed(True, ["@//d//", "#/dlink/a.txt", "#/d/../a.txt"]),
        "network-share": path_seed(True, ["//srv//share", "//srv/x/y.txt", "///a"]),
        "backslashes": path_seed(True, ["C:\\\\Docs\\", "\\\\srv\\a.txt", "C:\\a\\\\\\b.txt"]),
        "leading-colon": path_seed(False, ["", ":notes.txt", "@/:a.txt"]),
        "nul-in-name": path_seed(False, ["", "#/d/\0"]),
        "dots": path_seed(True, ["#/.", "#/..", "#/.txt", "#/a.", "#/d/"]),
        "folder-is-a-file": path_seed(True, ["#/a.txt", "x/.", "y/"]),
    }


def write(folder, seeds):
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for name, data in seeds.items():
        # libFuzzer names new inputs by their hash; the seeds keep readable names.
        (folder / name).write_bytes(data)
    size = sum(len(data) for data in seeds.values())
    print(f"{folder.relative_to(HERE)}: {len(seeds)} files, {size} bytes")


write(HERE / "corpus" / "decode_condense", text_seeds())
write(HERE / "corpus" / "output_path", path_seeds())
