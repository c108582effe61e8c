// DOCX and ODT: a zip of XML whose body holds the paragraphs.

#include "documents/Document.h"
#include "documents/Readers.h"
#include "documents/XmlText.h"
#include "documents/ZipArchive.h"

namespace lintavo::documents {

namespace {

bool IsElement(const pugi::xml_node& node, std::string_view localName) {
    return node.type() == pugi::node_element && LocalName(node) == localName;
}

// The dc:title of a document's properties, when there is one.
std::string TitleIn(ZipArchive& zip, const std::string& entry) {
    if (!zip.Has(entry)) return {};
    std::string xml = zip.Read(entry);
    pugi::xml_document document;
    ParseXml(document, xml);
    return CollapsedText(FindElement(document, "title").text().get());
}

// A word-processor body's words: the text runs of its paragraphs, tabs as
// spaces, line breaks kept. Deleted words, field instructions and the
// fallback copy of a drawing's text are not what a reader sees, and run or
// paragraph properties hold no words.
class DocxBody : public XmlEvents {
  public:
    void Start(std::string_view name) override {
        if (hidden_ > 0 || name == "delText" || name == "instrText" || name == "Fallback" ||
            name == "rPr" || name == "pPr") {
            ++hidden_;
            return;
        }
        if (name == "t") inRun_ = true;
        if (name == "tab") text_.Add(" ");
        if (name == "br" || name == "cr") text_.LineBreak();
    }
    void End(std::string_view name) override {
        if (hidden_ > 0) {
            --hidden_;
            return;
        }
        if (name == "t") inRun_ = false;
        if (name == "p") text_.EndParagraph();
    }
    void Text(std::string_view utf8) override {
        if (inRun_ && hidden_ == 0) text_.Add(utf8);
    }
    std::string Take() { return text_.Take(); }

  private:
    ParagraphText text_;
    bool inRun_ = false;
    int hidden_ = 0;
};

}  // namespace

// The body is streamed: a large document is never held whole, nor as a tree.
Extracted ReadDocx(std::string_view bytes) {
    ZipArchive zip(bytes);
    DocxBody body;
    XmlStream stream(body);
    zip.ReadInPieces("word/document.xml", [&](std::string_view piece) { stream.Feed(piece); });
    stream.Finish();
    return {body.Take(), TitleIn(zip, "docProps/core.xml")};
}

Extracted ReadOdt(std::string_view bytes) {
    ZipArchive zip(bytes);
    std::string xml = zip.Read("content.xml");
    pugi::xml_document document;
    ParseXml(document, xml);
    const pugi::xml_node body = FindElement(document, "body");
    ParagraphText text;
    int inParagraph = 0;
    WalkXml(
        body,
        [&](const pugi::xml_node& node) {
            if (node.type() == pugi::node_pcdata) {
                if (inParagraph > 0) text.Add(node.value());
                return false;
            }
            if (node.type() != pugi::node_element) return false;
            const std::string_view name = LocalName(node);
            if (name == "p" || name == "h") ++inParagraph;
            if (name == "s" || name == "tab") text.Add(" ");
            if (name == "line-break") text.LineBreak();
            // Notes and comments interrupt the sentence they are attached to;
            // tracked changes hold deleted words.
            return name != "note" && name != "annotation" && name != "tracked-changes";
        },
        [&](const pugi::xml_node& node) {
            if (IsElement(node, "p") || IsElement(node, "h")) {
                --inParagraph;
                text.EndParagraph();
            }
        });
    return {text.Take(), TitleIn(zip, "meta.xml")};
}

}  // namespace lintavo::documents
