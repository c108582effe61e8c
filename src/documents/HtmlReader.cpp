#include "documents/Readers.h"

#include "textfile/TextFile.h"

#include <QString>

#include <gumbo.h>

#include <memory>
#include <vector>

namespace lintavo::documents {

namespace {

// Elements whose content is no reading text.
bool IsSkipped(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_HEAD:
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_NOSCRIPT:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_OBJECT:
        case GUMBO_TAG_SVG:
        case GUMBO_TAG_MATH:
        case GUMBO_TAG_SELECT:
        case GUMBO_TAG_TEXTAREA:
        case GUMBO_TAG_BUTTON:
            return true;
        default:
            return false;
    }
}

// Elements that stand apart from the text around them: paragraphs, headings,
// list items, table cells and what holds them.
bool IsBlock(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_ADDRESS:
        case GUMBO_TAG_ARTICLE:
        case GUMBO_TAG_ASIDE:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_BODY:
        case GUMBO_TAG_CAPTION:
        case GUMBO_TAG_CENTER:
        case GUMBO_TAG_DD:
        case GUMBO_TAG_DETAILS:
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_DL:
        case GUMBO_TAG_DT:
        case GUMBO_TAG_FIELDSET:
        case GUMBO_TAG_FIGCAPTION:
        case GUMBO_TAG_FIGURE:
        case GUMBO_TAG_FOOTER:
        case GUMBO_TAG_FORM:
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6:
        case GUMBO_TAG_HEADER:
        case GUMBO_TAG_HR:
        case GUMBO_TAG_LEGEND:
        case GUMBO_TAG_LI:
        case GUMBO_TAG_MAIN:
        case GUMBO_TAG_NAV:
        case GUMBO_TAG_OL:
        case GUMBO_TAG_P:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_SECTION:
        case GUMBO_TAG_SUMMARY:
        case GUMBO_TAG_TABLE:
        case GUMBO_TAG_TBODY:
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TFOOT:
        case GUMBO_TAG_TH:
        case GUMBO_TAG_THEAD:
        case GUMBO_TAG_TR:
        case GUMBO_TAG_UL:
            return true;
        default:
            return false;
    }
}

struct OutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

const GumboNode* FindTitle(const GumboNode* root) {
    std::vector<const GumboNode*> open{root};
    while (!open.empty()) {
        const GumboNode* node = open.back();
        open.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT) continue;
        if (node->v.element.tag == GUMBO_TAG_TITLE) return node;
        if (node->v.element.tag == GUMBO_TAG_BODY) continue;  // a title belongs in the head
        const GumboVector& children = node->v.element.children;
        for (unsigned index = children.length; index-- > 0;)
            open.push_back(static_cast<const GumboNode*>(children.data[index]));
    }
    return nullptr;
}

std::string TitleOf(const GumboNode* root) {
    const GumboNode* title = FindTitle(root);
    if (title == nullptr) return {};
    std::string text;
    const GumboVector& children = title->v.element.children;
    for (unsigned index = 0; index < children.length; ++index) {
        const auto* child = static_cast<const GumboNode*>(children.data[index]);
        if (child->type == GUMBO_NODE_TEXT) text += child->v.text.text;
    }
    return CollapsedText(text);
}

// The walk keeps its own stack: a document nested thousands deep must not
// use up the thread's.
std::string BodyText(const GumboNode* root) {
    ParagraphText text;
    struct Open {
        const GumboNode* node;
        unsigned next;
    };
    std::vector<Open> open{{root, 0}};
    while (!open.empty()) {
        Open& top = open.back();
        const GumboVector& children = top.node->v.element.children;
        if (top.next == children.length) {
            if (IsBlock(top.node->v.element.tag)) text.EndParagraph();
            open.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[top.next++]);
        switch (child->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_CDATA:
            case GUMBO_NODE_WHITESPACE:
                text.Add(child->v.text.text);
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                const GumboTag tag = child->v.element.tag;
                if (IsSkipped(tag)) break;
                if (tag == GUMBO_TAG_BR) {
                    text.LineBreak();
                    break;
                }
                if (IsBlock(tag)) text.EndParagraph();
                open.push_back({child, 0});
                break;
            }
            default:  // comments, the document type
                break;
        }
    }
    return text.Take();
}

}  // namespace

Extracted ReadHtmlUtf8(std::string_view utf8) {
    std::unique_ptr<GumboOutput, OutputDeleter> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.data(), utf8.size()));
    if (!output) throw DocumentError("damaged HTML");
    return {BodyText(output->root), TitleOf(output->root)};
}

std::string DecodedAsUtf8(std::string_view bytes) {
    const WholeText decoded =
        DecodeWholeText(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QByteArray utf8 = QStringView(decoded.Text).toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

Extracted ReadHtml(std::string_view bytes) {
    return ReadHtmlUtf8(DecodedAsUtf8(bytes));
}

}  // namespace lintavo::documents
