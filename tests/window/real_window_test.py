#!/usr/bin/python3
"""Drives the desktop program as a person would, through the desktop's
accessibility interface (AT-SPI), in a real window.

    real_window_test.py PROGRAM OUTPUT_FOLDER [SCREENSHOT]

Needs a display, a D-Bus session bus and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
(tests/window/run-real-window-test.sh sets all three up). Starts PROGRAM with a
fresh home folder, loads the sample files, previews one and reads the line
under the preview, moves the slider and reads it again, types the output
folder, starts the run, answers "Done.", reads the "Result" column and checks
the result files on disk. SCREENSHOT, when given, receives a picture of the
window after the run, with the preview highlighted at the new share.

Then it adds a folder of a few hundred texts with "Add All File(s) In Folder",
starts a run over them and presses "Stop" while it works: the files done must
be the first of the list, each result whole, the others must say why they have
no new result (an older result of theirs stays), and nothing half written may
be left behind.

Last it starts the program again as a file manager's "Open With" does, with a
PDF and a DOCX written here: both are listed, the DOCX previews its own words,
and the run gives each a UTF-8 text result named after it.
"""

import os
import re
import subprocess
import sys
import tempfile
import time
import zipfile

import pyatspi

TIMEOUT = 30.0
MANY = 3000  # files of the run that is stopped: enough that a fast machine is still at work when Stop is pressed


SEEN = {}


def dump(node, depth=0, limit=6):
    if node is None or depth > limit:
        return
    print("  " * depth + "%s %r" % (node.getRoleName(), node.name), flush=True)
    for child in node:
        dump(child, depth + 1, limit)


def fail(message):
    print("FAIL: " + message, flush=True)
    if "error" in SEEN:
        print("last error while waiting: %r" % SEEN["error"], flush=True)
    if "app" in SEEN:
        dump(SEEN["app"])
    sys.exit(1)


def wait_for(what, probe, timeout=TIMEOUT, required=True, interval=0.2):
    """Polls probe() until it gives something true; that value is returned."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            value = probe()
        except Exception as error:  # the tree changes while it is walked
            SEEN["error"] = error
            value = None
        if value:
            return value
        time.sleep(interval)
    if required:
        fail("timed out waiting for " + what)
    return None


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(root, role, name=None, predicate=None):
    def matches(node):
        if node is None or node.getRoleName() != role:
            return False
        if name is not None and node.name != name:
            return False
        return predicate is None or predicate(node)

    return pyatspi.findDescendant(root, matches, True)


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click", "activate"):
            action.doAction(i)
            return
    action.doAction(0)


def click(node):
    """A real mouse click in the middle of the node, as a person clicks."""
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + min(w // 2, 40)), str(y + h // 2),
                    "click", "1"], check=True)


def answer(app, text_start, button):
    """Presses a button of the message box whose text begins with text_start."""
    def dialog_button():
        for node in pyatspi.findAllDescendants(
                app, lambda n: n is not None and n.getRoleName() in ("label", "static")
                and (n.name or "").startswith(text_start)):
            box = node.parent
            while box is not None and box.getRoleName() not in ("dialog", "alert", "frame"):
                box = box.parent
            if box is not None:
                return find(box, "push button", button)
        return None

    press(wait_for('the message "%s..."' % text_start, dialog_button))


def message(app, text_start):
    """The whole text of the message box whose text begins with text_start."""
    label = wait_for('the message "%s..."' % text_start, lambda: pyatspi.findDescendant(
        app, lambda n: n is not None and n.getRoleName() in ("label", "static")
        and (n.name or "").startswith(text_start), True))
    return label.name


def make_texts(folder, count):
    """count texts of about 20 KB, each of its own words, named in list order."""
    os.makedirs(folder, exist_ok=True)
    words = ["river", "lantern", "harbour", "copper", "meadow", "signal", "winter", "engine",
             "garden", "ledger", "window", "thread", "market", "valley", "orchard", "bridge"]
    for i in range(count):
        sentences = []
        for k in range(900):
            picked = [words[(i * 7 + k * 3 + w * w) % len(words)] for w in range(4 + k % 5)]
            sentences.append(" ".join(picked).capitalize() + ".")
        with open(os.path.join(folder, "t%03d.txt" % i), "w") as file:
            file.write(" ".join(sentences) + "\n")


def stop_a_run(app, window, grid, many, output):
    """Adds the folder's texts, starts a run over them and stops it."""
    press(find(window, "push button", "Clear List"))
    wait_for("an empty list", lambda: grid.nRows == 0)
    press(find(window, "push button", "Add All File(s) In Folder"))
    answer(app, "Enter file extension to load", "OK")
    # The folder dialog opens at the folder added last, set in the settings.
    chooser = wait_for("the folder dialog", lambda: find(app, "dialog", "Please select folder:"))
    press(wait_for("its Choose button", lambda: find(chooser, "push button", "Choose")))
    wait_for("%d entries" % MANY, lambda: grid.nRows == MANY)
    entries = [grid.getAccessibleAt(row, 0).name for row in range(MANY)]
    if entries != [os.path.join(many, "t%03d.txt" % i) for i in range(MANY)]:
        fail("the folder's files are not listed in name order: %r" % entries[:5])

    os.makedirs(output, exist_ok=True)
    older = os.path.join(output, "t%03d.txt" % (MANY - 1))
    with open(older, "w") as file:
        file.write("an older result")
    folder = find(window, "text", predicate=lambda n: n.queryEditableText() is not None
                  and n.getState().contains(pyatspi.STATE_EDITABLE)
                  and not n.getState().contains(pyatspi.STATE_READ_ONLY))
    folder.queryEditableText().setTextContents(output + "/")

    stop = find(window, "push button", "Stop")
    if stop.getState().contains(pyatspi.STATE_SENSITIVE):
        fail("Stop is enabled before a run")
    press(find(window, "push button", "Start Summarizing"))
    # Pressed as soon as it can be: a fast machine gets through many files a second.
    wait_for("Stop enabled", lambda: stop.getState().contains(pyatspi.STATE_SENSITIVE),
             interval=0.01)
    press(stop)
    said = message(app, "Stopped after ")
    print("stopped:", said, flush=True)
    counts = re.match(r"Stopped after ([\d,]+) of ([\d,]+) files\.$", said)
    if not counts or int(counts.group(2).replace(",", "")) != MANY:
        fail("unexpected message: %r" % said)
    done = int(counts.group(1).replace(",", ""))
    if done >= MANY:
        fail("the run was not stopped: %r" % said)
    answer(app, "Stopped after ", "OK")
    wait_for("Stop disabled", lambda: not stop.getState().contains(pyatspi.STATE_SENSITIVE))

    results = [grid.getAccessibleAt(row, 1).name for row in range(MANY)]
    for row, result in enumerate(results):
        wanted = r"[\d,]+ of [\d,]+ words$" if row < done else r"Not processed: stopped$"
        if not re.match(wanted, result):
            fail("row %d of %d done: result column says %r" % (row, done, result))
    written = sorted(os.listdir(output))
    expected = sorted(["t%03d.txt" % i for i in range(done)] + ["t%03d.txt" % (MANY - 1)])
    if written != expected:
        fail("files in the output folder after the stop: %r" % written[:10])
    # By number: t1999.txt sorts before t200.txt.
    for name in ["t%03d.txt" % i for i in range(done)]:
        with open(os.path.join(output, name), "rb") as file:
            text = file.read().decode("utf-8")
        if not re.match(r"Started with \d+ words\nCondensed to \d+ words\n\n\S", text):
            fail("%s is not a whole result: %r" % (name, text[:80]))
    with open(older) as file:
        if file.read() != "an older result":
            fail("the older result of a file not reached was replaced")
    bar = find(window, "progress bar")
    if bar is not None and bar.queryValue().currentValue != 0:
        fail("the progress bar is not at rest: %r" % bar.queryValue().currentValue)
    return done


# A short text of our own, the same in both documents.
DOCUMENT_PARAGRAPHS = [
    "The ferry to Saltmere leaves the quay at seven every morning. In winter it waits for the "
    "mail van, which is often late when the coast road floods.",
    "Passengers buy their tickets from a kiosk beside the harbour office. The kiosk also sells "
    "tea, maps of the island and postcards of the lighthouse.",
    "On calm days the crossing takes forty minutes. When the wind turns to the east the captain "
    "keeps to the lee of the sandbanks and the crossing takes an hour.",
    "The island has one shop, one school and a chapel that is used as a concert hall in summer. "
    "Most visitors come for the birds on the northern cliffs.",
]


def write_docx(path):
    """A word-processor file as such programs write it, with python's zipfile."""
    body = "".join('<w:p><w:r><w:t xml:space="preserve">%s</w:t></w:r></w:p>' % paragraph
                   for paragraph in DOCUMENT_PARAGRAPHS)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as docx:
        docx.writestr("[Content_Types].xml",
                      '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.'
                      'openxmlformats.org/package/2006/content-types"><Default Extension="xml" '
                      'ContentType="application/xml"/><Override PartName="/word/document.xml" '
                      'ContentType="application/vnd.openxmlformats-officedocument.'
                      'wordprocessingml.document.main+xml"/></Types>')
        docx.writestr("word/document.xml",
                      '<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.'
                      'openxmlformats.org/wordprocessingml/2006/main"><w:body>%s</w:body>'
                      '</w:document>' % body)


def write_pdf(path):
    """One page of text in a standard font: objects, their offsets, a trailer."""
    lines = []
    for paragraph in DOCUMENT_PARAGRAPHS:
        line = ""
        for word in paragraph.split():
            if line and len(line) + len(word) >= 80:
                lines.append(line)
                line = word
            else:
                line = (line + " " + word).strip()
        lines += [line, ""]
    stream = "BT /F1 11 Tf 14 TL 50 780 Td\n" + "".join("(%s) '\n" % line for line in lines) + "ET\n"
    objects = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R "
        ">> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length %d >>\nstream\n%sendstream" % (len(stream), stream),
    ]
    out = "%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += "%d 0 obj\n%s\nendobj\n" % (number, body)
    start = len(out)
    out += "xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += "".join("%010d 00000 n \n" % offset for offset in offsets)
    out += "trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, start)
    with open(path, "w", encoding="ascii") as pdf:
        pdf.write(out)


def program_window(process):
    """The started program's accessible application and its main window."""
    app = wait_for("the program on the accessibility bus", lambda: application(process.pid)
                   or (process.poll() is not None and fail("the program ended: %s" % process.returncode)))
    SEEN["app"] = app
    # A top-level widget is a "filler" or a "frame", by the toolkit's version.
    window = wait_for("the window", lambda: next(
        (child for child in app if child is not None and child.name == "Lintavo"), None))
    return app, window


def condense_documents(program, env, folder, output):
    """Starts the program with a PDF and a DOCX, as "Open With" does, previews
    the DOCX and condenses both through the window."""
    os.makedirs(folder, exist_ok=True)
    os.makedirs(output, exist_ok=True)
    documents = [os.path.join(folder, "ferry.pdf"), os.path.join(folder, "island.docx")]
    write_pdf(documents[0])
    write_docx(documents[1])
    process = subprocess.Popen([program] + documents, env=env)
    try:
        app, window = program_window(process)
        table = wait_for("the file list", lambda: find(window, "tree") or find(window, "tree table"))
        grid = table.queryTable()
        wait_for("the two documents listed", lambda: grid.nRows == 2)
        entries = [grid.getAccessibleAt(row, 0).name for row in range(2)]
        if entries != documents:
            fail("the documents given on the command line are listed as %r" % entries)

        words = sum(len(paragraph.split()) for paragraph in DOCUMENT_PARAGRAPHS)
        known = {word for paragraph in DOCUMENT_PARAGRAPHS for word in paragraph.split()}

        def previewed():
            line = status_line(app)
            return line is not None and line.name.startswith("Keeps ") and line.name

        for attempt in range(3):
            click(grid.getAccessibleAt(1, 0))
            line = wait_for("the DOCX's preview line", previewed, timeout=10, required=attempt == 2)
            if line:
                break
        print("DOCX preview:", line, flush=True)
        shown = re.match(r"Keeps [\d,]+ of ([\d,]+) words", line)
        if not shown or int(shown.group(1).replace(",", "")) != words:
            fail("the DOCX's preview does not count its %d words: %r" % (words, line))

        editable = find(window, "text", predicate=lambda n: "Save" not in (n.name or "")
                        and n.queryEditableText() is not None and n.getState().contains(pyatspi.STATE_EDITABLE)
                        and not n.getState().contains(pyatspi.STATE_READ_ONLY))
        editable.queryEditableText().setTextContents(output + "/")
        press(find(window, "push button", "Start Summarizing"))
        answer(app, "Done.", "OK")

        results = [grid.getAccessibleAt(row, 1).name for row in range(2)]
        print("document results:", results, flush=True)
        for path, result in zip(documents, results):
            shown = re.match(r"[\d,]+ of ([\d,]+) words$", result)
            if not shown or int(shown.group(1).replace(",", "")) != words:
                fail("%s: result column says %r, not %d words" % (path, result, words))
            stem = os.path.splitext(os.path.basename(path))[0]
            with open(os.path.join(output, stem + "_Summarized.txt"), "rb") as file:
                text = file.read().decode("utf-8")
            header = re.match(r"Started with %d words\nCondensed to \d+ words\n\n" % words, text)
            body = text[header.end():].split() if header else []
            if not body or not set(body) <= known:
                fail("%s's result is not its condensed words: %r" % (path, text[:120]))
        print("PASS: a PDF and a DOCX condensed through the window", flush=True)
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()


def status_line(app):
    return find(app, "label", predicate=lambda n: (n.name or "").startswith(("Keeps ", "Reading ")))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    program, output = sys.argv[1], os.path.abspath(sys.argv[2])
    screenshot = sys.argv[3] if len(sys.argv) > 3 else None
    os.makedirs(output, exist_ok=True)

    home = tempfile.mkdtemp(prefix="lintavo-home-")
    many = os.path.join(home, "many")
    make_texts(many, MANY)
    os.makedirs(os.path.join(home, ".config"))
    with open(os.path.join(home, ".config", "Tarnwick.ini"), "w") as settings:
        settings.write("[Lintavo]\nLastFolder=%s\n" % many)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    # The accessibility bus and its registry start on demand: have them up
    # before the program looks for them, or it may stay off the bus.
    wait_for("the accessibility registry", lambda: pyatspi.Registry.getDesktop(0).childCount >= 0)
    time.sleep(1)
    process = subprocess.Popen([program], env=env)
    try:
        app, window = program_window(process)

        press(wait_for("Load Sample/Example Files",
                       lambda: find(window, "push button", "Load Sample/Example Files")))
        answer(app, "Would you like this software to open the folder", "No")

        table = wait_for("the file list", lambda: find(window, "tree") or find(window, "tree table"))
        SEEN["app"] = table
        grid = table.queryTable()
        rows = wait_for("the sample entries", lambda: grid.nRows >= 5 and grid.nRows)
        entries = [grid.getAccessibleAt(row, 0).name for row in range(rows)]
        print("entries:", entries, flush=True)
        report = next(row for row, path in enumerate(entries) if path.endswith("Harbour Town Report.txt"))

        SEEN["app"] = window

        def previewed():
            line = status_line(app)
            return line is not None and line.name.startswith("Keeps ") and line.name

        # A click that comes while the window is still settling after the
        # question may be lost; a person would click again.
        for attempt in range(3):
            click(grid.getAccessibleAt(report, 0))
            first = wait_for("the preview's line", previewed, timeout=10, required=attempt == 2)
            if first:
                break
        print("at 75:", first, flush=True)
        pattern = r"Keeps ([\d,]+) of ([\d,]+) words \((\d+) %\) · English · key words: \w+(, \w+){4}$"
        if not re.match(pattern, first):
            fail("unexpected line: " + first)

        slider = find(window, "slider")
        slider.queryValue().currentValue = 30.0
        second = wait_for("the line at 30", lambda: status_line(app).name != first and status_line(app).name)
        print("at 30:", second, flush=True)
        kept_first = int(re.match(pattern, first).group(1).replace(",", ""))
        kept_second = int(re.match(pattern, second).group(1).replace(",", ""))
        if not (re.match(pattern, second) and kept_second < kept_first):
            fail("the line did not follow the slider: " + second)

        folder = find(window, "text", predicate=lambda n: "Save" not in (n.name or "")
                      and n.queryEditableText() is not None and n.getState().contains(pyatspi.STATE_EDITABLE)
                      and not n.getState().contains(pyatspi.STATE_READ_ONLY))
        folder.queryEditableText().setTextContents(output + "/")

        press(find(window, "push button", "Start Summarizing"))
        answer(app, "Done.", "OK")

        results = [grid.getAccessibleAt(row, 1).name for row in range(rows)]
        print("results:", results, flush=True)
        for path, result in zip(entries, results):
            if not re.match(r"[\d,]+ of [\d,]+ words$", result):
                fail("%s: result column says %r" % (path, result))
            written = os.path.join(output, os.path.basename(path))
            with open(written, "rb") as file:
                raw = file.read()
            # A result is stored in its source's encoding: UTF-16 after its mark.
            text = raw.decode("utf-16") if raw.startswith(b"\xff\xfe") else raw.decode("utf-8", "replace")
            if not re.match(r"\ufeff?Started with \d+ words\r?\nCondensed to \d+ words", text):
                fail("%s is not a result: %r" % (written, text[:80]))
            counts = re.match(r"\ufeff?Started with (\d+) words\r?\nCondensed to (\d+) words", text)
            shown = re.match(r"([\d,]+) of ([\d,]+) words$", result)
            if (shown.group(1).replace(",", ""), shown.group(2).replace(",", "")) != (counts.group(2), counts.group(1)):
                fail("%s: column %r disagrees with the file %r" % (path, result, counts.group(0)))
        if screenshot:
            time.sleep(0.5)
            window_id = subprocess.run(["xdotool", "search", "--name", "^Lintavo$"], check=True,
                                       capture_output=True, text=True).stdout.split()[0]
            subprocess.run(["import", "-window", window_id, screenshot], check=True)
            print("screenshot:", screenshot, flush=True)

        print("PASS: %d files condensed through the window" % len(entries), flush=True)

        done = stop_a_run(app, window, grid, many, os.path.join(output, "stopped"))
        print("PASS: a run of %d files stopped after %d" % (MANY, done), flush=True)
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
    condense_documents(program, env, os.path.join(home, "documents"), os.path.join(output, "documents"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
