#!/usr/bin/env python3
"""Builds the document benchmark inputs in OUTDIR from OUTDIR/text-40mb.txt
(made by make-input.sh), so that every format carries the same kind of words:

  document-40mb.html       the text's paragraphs as a page of 40,000,000 bytes
                           (38.1 MiB), each paragraph a <p>, with a head, a
                           style sheet and a title
  document-20mb.docx       a word-processor file of 20,000,000 bytes, its
                           document.xml deflated as such files are (about 3.5
                           to 1: the words vary, nothing is repeated within
                           reach of the compressor)
  document-20mb-text.txt   the DOCX's paragraphs as plain text, for `wc -w`
  document-1000p.pdf       1,000 pages of the text, 60 lines of 90 characters
                           a page, in a standard font, written here

Files already present are kept. Uses only Python's standard library.
"""

import os
import sys
import zipfile
from xml.sax.saxutils import escape

HTML_BYTES = 40_000_000
DOCX_BYTES = 20_000_000
PDF_PAGES = 1000


def paragraphs(text_path):
    with open(text_path, encoding="utf-8", errors="replace") as source:
        text = source.read()
    found = [" ".join(block.split()) for block in text.split("\n\n")]
    return [paragraph for paragraph in found if paragraph]


def endless(items):
    while True:
        yield from items


def write_html(path, source):
    head = ('<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">'
            "<title>Benchmark page</title>"
            "<style>p.body { margin: 0 0 1em; } h2 { font-size: 1.2em; }</style>"
            '<script>document.documentElement.className = "js";</script>'
            "</head><body>\n")
    tail = "</body></html>\n"
    parts = [head]
    size = len(head.encode()) + len(tail)
    for paragraph in endless(source):
        piece = '<p class="body">' + escape(paragraph) + "</p>\n"
        piece_size = len(piece.encode())
        if size + piece_size > HTML_BYTES:
            break
        parts.append(piece)
        size += piece_size
    parts.append(tail)
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("".join(parts))


CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>
</Types>"""

RELATIONSHIPS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>
</Relationships>"""

CORE = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Benchmark document</dc:title></cp:coreProperties>"""


def write_docx(path, text_path, source):
    margin = 64 * 1024  # the entries written after document.xml and the directory
    with open(path, "wb") as raw, zipfile.ZipFile(raw, "w", zipfile.ZIP_DEFLATED) as docx, \
            open(text_path, "w", encoding="utf-8") as text:
        docx.writestr("[Content_Types].xml", CONTENT_TYPES)
        docx.writestr("_rels/.rels", RELATIONSHIPS)
        with docx.open("word/document.xml", "w", force_zip64=True) as body:
            body.write(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                       b'<w:document xmlns:w="http://schemas.openxmlformats.org/'
                       b'wordprocessingml/2006/main"><w:body>')
            batch = []
            for count, paragraph in enumerate(endless(source), 1):
                batch.append('<w:p><w:pPr><w:pStyle w:val="Normal"/></w:pPr><w:r><w:t xml:space="preserve">'
                             + escape(paragraph) + "</w:t></w:r></w:p>")
                text.write(paragraph + "\n\n")
                if count % 200 == 0:
                    body.write("".join(batch).encode())
                    batch = []
                    if raw.tell() >= DOCX_BYTES - margin:
                        break
            body.write("".join(batch).encode() + b"</w:body></w:document>")
        docx.writestr("docProps/core.xml", CORE)


def pdf_string(line):
    data = line.encode("cp1252", errors="replace")
    return b"(" + data.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)") + b")"


def wrapped_lines(source, width=90):
    """The paragraphs wrapped at `width` characters, a blank line after each."""
    for paragraph in endless(source):
        line = ""
        for word in paragraph.split():
            if line and len(line) + 1 + len(word) > width:
                yield line
                line = word
            else:
                line = word if not line else line + " " + word
        if line:
            yield line
        yield ""


def page_lines(source, height=60):
    page = []
    for line in wrapped_lines(source):
        page.append(line)
        if len(page) == height:
            yield page
            page = []


def write_pdf(path, source):
    # Objects: 1 catalog, 2 page tree, 3 font, then a page and its contents
    # for each page.
    objects = {}
    page_ids = []
    for index, lines in zip(range(PDF_PAGES), page_lines(source)):
        page_id, content_id = 4 + 2 * index, 5 + 2 * index
        stream = b"BT /F1 10 Tf 12 TL 40 800 Td\n" + b"".join(
            pdf_string(line) + b" '\n" for line in lines) + b"ET\n"
        objects[content_id] = b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"endstream"
        objects[page_id] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                            b"/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % content_id)
        page_ids.append(page_id)
    objects[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
    objects[2] = (b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % i for i in page_ids)
                  + b"] /Count %d >>" % len(page_ids))
    objects[3] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    out = bytearray(b"%PDF-1.4\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
    xref = len(out)
    count = max(objects) + 1
    out += b"xref\n0 %d\n0000000000 65535 f \n" % count
    for number in range(1, count):
        out += b"%010d 00000 n \n" % offsets[number]
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (count, xref)
    with open(path, "wb") as pdf:
        pdf.write(out)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-documents.py OUTDIR")
    outdir = sys.argv[1]
    source = paragraphs(os.path.join(outdir, "text-40mb.txt"))
    html = os.path.join(outdir, "document-40mb.html")
    docx = os.path.join(outdir, "document-20mb.docx")
    docx_text = os.path.join(outdir, "document-20mb-text.txt")
    pdf = os.path.join(outdir, "document-1000p.pdf")
    if not os.path.exists(html):
        write_html(html, source)
    if not (os.path.exists(docx) and os.path.exists(docx_text)):
        write_docx(docx, docx_text, source)
    if not os.path.exists(pdf):
        write_pdf(pdf, source)
    for path in (html, docx, docx_text, pdf):
        print("make-documents: %s %d bytes" % (path, os.path.getsize(path)))


if __name__ == "__main__":
    main()
