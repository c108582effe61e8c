/*
 * Builds document bytes of every format the readers take from a few strings a test passes in, so
 * no fixture files are needed. MakeZip writes entries through libzip into an in-memory buffer and
 * returns the archive's bytes. MakeDocx, MakeOdt and MakeEpub lay out their XML parts as strings,
 * escape the text with XmlEscaped and hand the parts to MakeZip. MakePdf writes a PDF by hand
 * instead: it numbers the objects, records their byte offsets and ends with a cross-reference
 * table. Bytes turns any result into a QByteArray for writing to disk.
 */
#pragma once

// Documents of every format, made by the tests themselves from a few lines of
// their own: zips through libzip, PDFs by a small writer of ours.

#include <zip.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace lintavo::testing {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// A zip holding the entries in order, each deflated unless stored is true.
inline std::string MakeZip(const ZipEntries& entries, bool stored = false) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    // zip_close frees the source the archive was opened on, so this extra reference lets the
    // buffer outlive it and the written bytes be read back below.
    zip_source_keep(buffer);
    for (const auto& [name, content] : entries) {
        // With a zero free flag libzip does not own the data, so each content string must live
        // until zip_close. That holds because entries is borrowed for the whole call.
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                 stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    }
    zip_close(zip);
    // The archive exists only after zip_close. Its size is found by seeking to the end, then the
    // whole buffer is read from the start into a string of exactly that length.
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

// Escapes only &, < and >, which is enough for element text. Every caller places the result
// between tags, never inside a quoted attribute.
inline std::string XmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '&') escaped += "&amp;";
        else if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else escaped += c;
    }
    return escaped;
}

// A word-processing document of paragraphs, the first a heading.
inline std::string MakeDocx(const std::vector<std::string>& paragraphs, const std::string& title,
                            const std::string& extraBody = "") {
    std::string body;
    for (const std::string& paragraph : paragraphs)
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + XmlEscaped(paragraph) + "</w:t></w:r></w:p>";
    // The content-types part overrides only the main document. extraBody goes in raw after the
    // paragraphs so a test can add markup of its own, and the title goes into the core properties.
    return MakeZip({
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "content-types\"><Override PartName=\"/word/document.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"word/document.xml",
         "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
         "wordprocessingml/2006/main\"><w:body>" + body + extraBody + "</w:body></w:document>"},
        {"docProps/core.xml",
         "<?xml version=\"1.0\"?><cp:coreProperties xmlns:cp=\"x\" xmlns:dc=\"http://purl.org/dc/"
         "elements/1.1/\"><dc:title>" + XmlEscaped(title) + "</dc:title></cp:coreProperties>"},
    });
}

inline std::string MakeOdt(const std::vector<std::string>& paragraphs, const std::string& title,
                           const std::string& extraBody = "") {
    std::string body;
    for (const std::string& paragraph : paragraphs)
        body += "<text:p>" + XmlEscaped(paragraph) + "</text:p>";
    // mimetype is the first entry, and stored is true, so every entry, that one included, is kept
    // uncompressed.
    return MakeZip({
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"content.xml",
         "<?xml version=\"1.0\"?><office:document-content xmlns:office=\"o\" xmlns:text=\"t\">"
         "<office:body><office:text>" + body + extraBody +
             "</office:text></office:body></office:document-content>"},
        {"meta.xml",
         "<?xml version=\"1.0\"?><office:document-meta xmlns:office=\"o\" xmlns:dc=\"d\">"
         "<office:meta><dc:title>" + XmlEscaped(title) + "</dc:title></office:meta>"
         "</office:document-meta>"},
        {"META-INF/manifest.xml", "<?xml version=\"1.0\"?><manifest/>"},
    }, true);
}

// An EPUB whose chapters hold the paragraphs; the manifest lists them in the
// reverse of their reading order, so only the spine puts them right.
inline std::string MakeEpub(const std::vector<std::vector<std::string>>& chapters,
                            const std::string& title) {
    std::string manifest;
    std::string spine;
    ZipEntries entries{{"mimetype", "application/epub+zip"},
                       {"META-INF/container.xml",
                        "<?xml version=\"1.0\"?><container><rootfiles><rootfile "
                        "full-path=\"OEBPS/content.opf\"/></rootfiles></container>"}};
    // Counts down an unsigned index without going below zero. With two chapters the manifest lists
    // c1 and then c0, while the spine below runs c0, c1.
    for (std::size_t index = chapters.size(); index-- > 0;) {
        const std::string id = "c" + std::to_string(index);
        // The href spells the space as %20 while the zip entry holds a real space. A reader must
        // therefore decode the href, relative to the OEBPS folder of content.opf, to find the
        // chapter.
        manifest += "<item id=\"" + id + "\" href=\"text/chapter%20" + std::to_string(index) +
                    ".xhtml\" media-type=\"application/xhtml+xml\"/>";
    }
    for (std::size_t index = 0; index < chapters.size(); ++index) {
        spine += "<itemref idref=\"c" + std::to_string(index) + "\"/>";
        std::string html = "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
                           "<head><title>Chapter</title></head><body>";
        for (const std::string& paragraph : chapters[index]) html += "<p>" + XmlEscaped(paragraph) + "</p>";
        entries.push_back({"OEBPS/text/chapter " + std::to_string(index) + ".xhtml", html + "</body></html>"});
    }
    entries.push_back({"OEBPS/content.opf",
                       "<?xml version=\"1.0\"?><package xmlns:dc=\"d\"><metadata><dc:title>" +
                           XmlEscaped(title) + "</dc:title></metadata><manifest>" + manifest +
                           "</manifest><spine>" + spine + "</spine></package>"});
    return MakeZip(entries);
}

// A one-page PDF per page given, each page's paragraphs set as lines in
// Helvetica (Latin-1 text), a gap between paragraphs. No paragraphs at all
// make a page with a drawn box and no text, as a scan without its text layer.
inline std::string MakePdf(const std::vector<std::vector<std::vector<std::string>>>& pages,
                           const std::string& title = "") {
    // Objects are numbered from 1 by their place in this vector. The catalog is 1, and slot 2 is
    // left empty and filled with the page tree once every page's number is known.
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", ""};
    const std::size_t fontObject = 3;
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    std::string kids;
    for (const auto& page : pages) {
        // A page with no paragraphs gets only a grey filled rectangle, so it has content but no
        // text.
        std::string content = "0.5 g 50 50 500 700 re f\n";
        if (!page.empty()) {
            // 11-point Helvetica with 13 points between lines, starting near the top left of a 612
            // by 792 page.
            content = "BT /F1 11 Tf 13 TL 60 740 Td\n";
            for (const auto& paragraph : page) {
                for (const std::string& line : paragraph) {
                    std::string escaped;
                    for (const char c : line) {
                        // A backslash before parentheses and backslashes keeps them from ending or
                        // escaping the literal string.
                        if (c == '(' || c == ')' || c == '\\') escaped += '\\';
                        escaped += c;
                    }
                    content += "(" + escaped + ") Tj T*\n";
                }
                // After each paragraph the text drops an extra 40 points, a gap larger than the
                // line spacing. The PDF tests expect that gap back as a paragraph break.
                content += "0 -40 Td\n";
            }
            content += "ET\n";
        }
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                          "endstream");
        // The size after the push is the 1-based number of the content just added. For the first
        // page the content is object 4 and the page is object 5; for the second page they are 6
        // and 7.
        const std::size_t contentObject = objects.size();
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " +
                          std::to_string(fontObject) + " 0 R >> >> /Contents " +
                          std::to_string(contentObject) + " 0 R >>");
        kids += std::to_string(objects.size()) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    std::string info;
    // An info object and its trailer entry are written only for a non-empty title.
    if (!title.empty()) {
        objects.push_back("<< /Title (" + title + ") >>");
        info = "/Info " + std::to_string(objects.size()) + " 0 R ";
    }
    std::string pdf = "%PDF-1.4\n";
    // Each offset is the byte position of its "N 0 obj" line, which the cross-reference table must
    // give exactly.
    std::vector<std::size_t> offsets;
    for (std::size_t index = 0; index < objects.size(); ++index) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(index + 1) + " 0 obj\n" + objects[index] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The table starts at object 0, the required free entry, so it holds one entry more than there
    // are objects.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char line[32];
        // Each entry is a ten-digit zero-padded offset, generation 00000 and n, which makes 20
        // bytes with its line end.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " + info +
           ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Passing the size keeps embedded zero bytes, which a C-string constructor would stop at.
inline QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace lintavo::testing
