/*
 * Turns Markdown bytes into paragraphs and a title. The bytes are decoded to UTF-8, a front-matter
 * block at the start is skipped and may give the title, and cmark parses the rest into a tree that
 * one iterator walks in document order. Block nodes end a paragraph, text and code spans add
 * words, images are skipped whole and raw HTML blocks go through the HTML reader. Without a
 * front-matter title, the first level-one heading's words become the title.
 */
#include "documents/Readers.h"

#include <cmark.h>

#include <memory>

namespace lintavo::documents {

namespace {

// These let unique_ptr free cmark's tree and iterator with cmark's own functions on every return
// path.
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IterDeleter {
    void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

// The line starting at `at`, without its '\n'; the last line runs to the end.
std::string_view LineAt(std::string_view text, std::size_t at) {
    const std::size_t end = text.find('\n', at);
    return text.substr(at, end == std::string_view::npos ? text.size() - at : end - at);
}

// Trailing '\r' is trimmed too, so CRLF files compare like LF ones.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// A block of settings between two "---" lines at the very start is no text;
// its "title:" is the document's title. Returns where the text begins.
std::size_t SkipFrontMatter(std::string_view text, std::string& title) {
    if (Trimmed(LineAt(text, 0)) != "---") return 0;
    std::size_t at = LineAt(text, 0).size() + 1;
    std::string found;
    while (at < text.size()) {
        const std::string_view line = LineAt(text, at);
        const std::string_view trimmed = Trimmed(line);
        // The closing line may be "---" or "...". The title is set even when no "title:" line was
        // seen. The min keeps a closing line without a newline from pointing one past the end.
        if (trimmed == "---" || trimmed == "...") {
            title = CollapsedText(found);
            return std::min(text.size(), at + line.size() + 1);
        }
        // Only the first "title:" line counts; a matching pair of quotes is stripped, so `title:
        // "My Notes"` gives My Notes.
        if (found.empty() && trimmed.starts_with("title:")) {
            std::string_view value = Trimmed(trimmed.substr(6));
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            found = value;
        }
        at += line.size() + 1;
    }
    // The title is left untouched here.
    return 0;  // never closed: not front matter
}

// The paragraph ends on both entering and leaving these, so text before, inside and after them
// stays apart.
bool IsBlock(cmark_node_type type) {
    return type == CMARK_NODE_PARAGRAPH || type == CMARK_NODE_HEADING || type == CMARK_NODE_ITEM ||
           type == CMARK_NODE_BLOCK_QUOTE || type == CMARK_NODE_LIST ||
           type == CMARK_NODE_THEMATIC_BREAK;
}

}  // namespace

Extracted ReadMarkdown(std::string_view bytes) {
    const std::string utf8 = DecodedAsUtf8(bytes);
    Extracted extracted;
    const std::size_t start = SkipFrontMatter(utf8, extracted.Title);
    std::unique_ptr<cmark_node, NodeDeleter> root(
        cmark_parse_document(utf8.data() + start, utf8.size() - start, CMARK_OPT_DEFAULT));
    if (!root) throw DocumentError("damaged Markdown");
    std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(root.get()));
    ParagraphText text;
    std::string heading;  // the first top-level heading's words, while it is read
    bool inTitle = false;
    // Containers give an enter and an exit event; leaf nodes such as text give one enter event.
    for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter.get());
        const cmark_node_type type = cmark_node_get_type(node);
        const bool entering = event == CMARK_EVENT_ENTER;
        if (IsBlock(type)) text.EndParagraph();
        switch (type) {
            case CMARK_NODE_HEADING:
                // Only when no title is known yet, so front matter wins over a heading.
                if (entering && extracted.Title.empty() && cmark_node_get_heading_level(node) == 1)
                    inTitle = true;
                if (!entering && inTitle) {
                    extracted.Title = CollapsedText(heading);
                    inTitle = false;
                }
                break;
            case CMARK_NODE_TEXT:
            case CMARK_NODE_CODE:
                if (const char* literal = cmark_node_get_literal(node)) {
                    text.Add(literal);
                    if (inTitle) heading += literal;
                }
                break;
            case CMARK_NODE_SOFTBREAK:
                text.Add(" ");
                if (inTitle) heading += ' ';
                break;
            case CMARK_NODE_LINEBREAK:
                text.LineBreak();
                if (inTitle) heading += ' ';
                break;
            case CMARK_NODE_IMAGE:
                // An image's description is no sentence of the text.
                if (entering) cmark_iter_reset(iter.get(), node, CMARK_EVENT_EXIT);
                break;
            case CMARK_NODE_HTML_BLOCK:
                if (const char* literal = cmark_node_get_literal(node)) {
                    // The literal is already UTF-8, so it goes to the HTML reader directly;
                    // AddStructured keeps its paragraph breaks.
                    text.AddStructured(ReadHtmlUtf8(literal).Text);
                    text.EndParagraph();
                }
                break;
            default:  // code blocks, inline tags, and the emphasis and links whose words come as text
                break;
        }
    }
    extracted.Text = text.Take();
    return extracted;
}

}  // namespace lintavo::documents
