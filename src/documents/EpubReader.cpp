// EPUB: a zip whose package file lists the chapters in reading order.

#include "documents/Document.h"
#include "documents/Readers.h"
#include "documents/XmlText.h"
#include "documents/ZipArchive.h"

#include <QByteArray>
#include <QUrl>

#include <map>
#include <vector>

namespace lintavo::documents {

namespace {

// The content of a "mimetype" entry, compared after trimming, that marks a container as EPUB or as
// ODT.
constexpr std::string_view kEpubType = "application/epub+zip";
constexpr std::string_view kOdtType = "application/vnd.oasis.opendocument.text";

// Strips spaces, tabs and line ends from both ends, so a "mimetype" entry that ends in a newline
// still matches its type.
std::string Trimmed(std::string text) {
    const auto notSpace = [](char c) { return c != ' ' && c != '\n' && c != '\r' && c != '\t'; };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// A chapter's entry: its reference taken relative to the package file's
// folder, with its escapes decoded and "." and ".." resolved.
std::string EntryOf(const std::string& folder, std::string_view href) {
    // What follows '#' is a place inside a chapter, not an entry, so it is cut off before
    // decoding: "ch1.xhtml#s2" becomes "ch1.xhtml".
    std::string_view path = href.substr(0, href.find('#'));
    const QByteArray decoded = QByteArray::fromPercentEncoding(
        QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    std::vector<std::string> parts;
    // Example: folder "OEBPS/" and href "../Text/a%20b.xhtml" join to "OEBPS/../Text/a b.xhtml",
    // and ".." pops "OEBPS" to give "Text/a b.xhtml". A ".." with nothing left to pop is dropped,
    // so no entry climbs above the archive's root, and empty parts from doubled slashes are
    // skipped.
    const std::string joined = folder + decoded.toStdString();
    std::size_t start = 0;
    // The `<=` lets the part after the last slash be read; only then does start pass the size.
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string entry;
    for (const std::string& part : parts) entry += (entry.empty() ? "" : "/") + part;
    return entry;
}

}  // namespace

// Gives "epub", "odt", "docx" or empty, and never throws for a zip that cannot be opened.
std::string ContainerKind(std::string_view bytes) {
    try {
        ZipArchive zip(bytes);
        return ContainerKindIn(zip);
    } catch (const DocumentError&) {
        // A container too large or damaged is still one of ours when its name says so.
    }
    return {};
}

std::string ContainerKindIn(ZipArchive& zip) {
    try {
        // A declared mimetype decides first; without a known one, the entries each kind must hold
        // decide, and any read error means no known kind.
        if (zip.Has("mimetype")) {
            const std::string type = Trimmed(zip.Read("mimetype"));
            if (type == kEpubType) return "epub";
            if (type == kOdtType) return "odt";
        }
        if (zip.Has("[Content_Types].xml") && zip.Has("word/document.xml")) return "docx";
        if (zip.Has("META-INF/container.xml")) return "epub";
        if (zip.Has("content.xml") && zip.Has("META-INF/manifest.xml")) return "odt";
    } catch (const DocumentError&) {
    }
    return {};
}

Extracted ReadEpub(std::string_view bytes) {
    ZipArchive zip(bytes);
    return ReadEpubIn(zip);
}

Extracted ReadEpubIn(ZipArchive& zip) {
    // The rootfile's full-path names the package file from the archive's root; with no such
    // attribute the path is empty and the container is refused.
    std::string containerXml = zip.Read("META-INF/container.xml");
    pugi::xml_document container;
    ParseXml(container, containerXml);
    const std::string packagePath =
        FindElement(container, "rootfile").attribute("full-path").value();
    if (packagePath.empty()) throw DocumentError(DamagedContainer);
    std::string packageXml = zip.Read(packagePath);
    pugi::xml_document package;
    ParseXml(package, packageXml);

    const std::size_t slash = packagePath.rfind('/');
    // The folder keeps its slash ("OEBPS/content.opf" gives "OEBPS/") so EntryOf joins hrefs
    // straight on; a package at the root gives "".
    const std::string folder = slash == std::string::npos ? "" : packagePath.substr(0, slash + 1);
    std::map<std::string, std::string> entries;  // manifest id -> entry
    for (const pugi::xml_node& item : FindElement(package, "manifest").children()) {
        if (LocalName(item) == "item")
            entries[item.attribute("id").value()] = EntryOf(folder, item.attribute("href").value());
    }
    ParagraphText text;
    // The spine gives reading order. An itemref without a manifest item, or whose entry the zip
    // lacks, is passed over; each chapter's paragraphs are kept and it is closed so chapters never
    // run together.
    for (const pugi::xml_node& itemref : FindElement(package, "spine").children()) {
        if (LocalName(itemref) != "itemref") continue;
        const auto entry = entries.find(itemref.attribute("idref").value());
        if (entry == entries.end() || !zip.Has(entry->second)) continue;
        text.AddStructured(ReadHtml(zip.Read(entry->second)).Text);
        text.EndParagraph();
    }
    // The title element's words, with their white space collapsed.
    return {text.Take(),
            CollapsedText(FindElement(FindElement(package, "metadata"), "title").text().get())};
}

}  // namespace lintavo::documents
