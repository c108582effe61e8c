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
    DocxBody(std::size_t expectedBytes, TextForm form) : text_(form) {
        text_.Reserve(expectedBytes);
    }

    void Start(std::string_view name) override {
        if (hidden_ > 0) {
            ++hidden_;
            return;
        }
        switch (KindOf(name)) {
            case Kind::Hidden:
                hidden_ = 1;
                break;
            case Kind::Text:
                inRun_ = true;
                break;
            case Kind::Tab:
                text_.Add(" ");
                break;
            case Kind::Break:
                text_.LineBreak();
                break;
            case Kind::Paragraph:
            case Kind::Other:
                break;
        }
    }
    void End(std::string_view name) override {
        if (hidden_ > 0) {
            --hidden_;
            return;
        }
        const Kind kind = KindOf(name);
        if (kind == Kind::Text) inRun_ = false;
        if (kind == Kind::Paragraph) text_.EndParagraph();
    }
    void Text(std::string_view utf8) override {
        if (inRun_ && hidden_ == 0) text_.Add(utf8);
    }
    void TakeInto(Extracted& extracted) { text_.TakeInto(extracted); }

  private:
    enum class Kind { Other, Hidden, Text, Tab, Break, Paragraph };

    // Told by length first: a body holds millions of elements.
    static Kind KindOf(std::string_view name) {
        switch (name.size()) {
            case 1:
                return name == "t" ? Kind::Text : name == "p" ? Kind::Paragraph : Kind::Other;
            case 2:
                return name == "br" || name == "cr" ? Kind::Break : Kind::Other;
            case 3:
                if (name == "tab") return Kind::Tab;
                return name == "rPr" || name == "pPr" ? Kind::Hidden : Kind::Other;
            default:
                return name == "delText" || name == "instrText" || name == "Fallback" ? Kind::Hidden
                                                                                      : Kind::Other;
        }
    }

    ParagraphText text_;
    bool inRun_ = false;
    int hidden_ = 0;
};

}  // namespace

// The body is streamed: a large document is never held whole, nor as a tree.
Extracted ReadDocxIn(ZipArchive& zip, TextForm form) {
    // The words take no more bytes than the XML they are in; room untouched
    // costs no memory.
    DocxBody body(static_cast<std::size_t>(zip.DeclaredSize("word/document.xml")), form);
    XmlStream stream(body);
    zip.ReadInPiecesAhead("word/document.xml", [&](std::string_view piece) { stream.Feed(piece); });
    stream.Finish();
    Extracted extracted;
    body.TakeInto(extracted);
    extracted.Title = TitleIn(zip, "docProps/core.xml");
    return extracted;
}

Extracted ReadDocx(std::string_view bytes) {
    ZipArchive zip(bytes);
    return ReadDocxIn(zip, TextForm::Utf8);
}

Extracted ReadDocxAsUtf16(std::string_view bytes) {
    ZipArchive zip(bytes);
    return ReadDocxIn(zip, TextForm::Utf16);
}

Extracted ReadOdt(std::string_view bytes) {
    ZipArchive zip(bytes);
    return ReadOdtIn(zip);
}

Extracted ReadOdtIn(ZipArchive& zip) {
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
