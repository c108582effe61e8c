#include "documents/XmlText.h"

#include "documents/Document.h"
#include "documents/Readers.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <new>

namespace lintavo::documents {

void ParseXml(pugi::xml_document& document, std::string& bytes) {
    // The type declaration is kept as a node only to be looked at: pugixml
    // never expands the entities it declares, but a document that needs them
    // would read wrong, and one that declares them is most likely hostile.
    const unsigned options = pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata;
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(bytes.data(), bytes.size(), options, pugi::encoding_auto);
    if (!result) throw DocumentError(DamagedContainer);
    for (const pugi::xml_node& node : document.children()) {
        if (node.type() == pugi::node_doctype &&
            std::string_view(node.value()).find("ENTITY") != std::string_view::npos)
            throw DocumentError(XmlEntities);
    }
}

std::string_view LocalName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node FindElement(const pugi::xml_node& root, std::string_view localName) {
    if (root.type() == pugi::node_element && LocalName(root) == localName) return root;
    pugi::xml_node found;
    WalkXml(
        root,
        [&](const pugi::xml_node& node) {
            if (found) return false;
            if (node.type() == pugi::node_element && LocalName(node) == localName) found = node;
            return !found;
        },
        [](const pugi::xml_node&) {});
    return found;
}

}  // namespace lintavo::documents

namespace lintavo::documents {

struct XmlStream::Parser {
    XmlEvents& events;
    xmlParserCtxtPtr context = nullptr;
    const char* failure = nullptr;  // the reason the callbacks stopped the parser for
    int depth = 0;
    // The root element has ended: what follows it is not read, as a tree
    // parser would not look past it either.
    bool complete = false;

    static Parser& Of(void* context) {
        return *static_cast<Parser*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }
    static std::string_view View(const xmlChar* text, int length) {
        return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)};
    }
    static std::string_view View(const xmlChar* text) {
        return reinterpret_cast<const char*>(text);
    }

    // The callbacks never throw: libxml2 is C and would not unwind.
    static void Start(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int,
                      const xmlChar**, int, int, const xmlChar**) {
        Parser& parser = Of(context);
        ++parser.depth;
        parser.events.Start(View(localName));
    }
    static void End(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*) {
        Parser& parser = Of(context);
        parser.events.End(View(localName));
        if (--parser.depth == 0) {
            parser.complete = true;
            xmlStopParser(parser.context);
        }
    }
    static void Characters(void* context, const xmlChar* text, int length) {
        Of(context).events.Text(View(text, length));
    }
    static void Declared(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*,
                         xmlChar*) {
        Parser& parser = Of(context);
        parser.failure = XmlEntities;
        xmlStopParser(parser.context);
    }
    static void Quiet(void*, xmlErrorPtr) {}
};

XmlStream::XmlStream(XmlEvents& events) : parser_(new Parser{events}) {
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = &Parser::Start;
    handler.endElementNs = &Parser::End;
    handler.characters = &Parser::Characters;
    handler.ignorableWhitespace = &Parser::Characters;
    handler.cdataBlock = &Parser::Characters;
    handler.entityDecl = &Parser::Declared;
    handler.serror = &Parser::Quiet;
    parser_->context = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
    if (parser_->context == nullptr) {
        delete parser_;
        throw std::bad_alloc();
    }
    parser_->context->_private = parser_;
    // No network, no external subset; large text nodes and deep nesting are
    // a document's own business (the zip guard bounds the size).
    xmlCtxtUseOptions(parser_->context, XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR |
                                            XML_PARSE_NOWARNING);
}

XmlStream::~XmlStream() {
    // The parser may have made a document of its own to hold a type
    // declaration; it is the caller's to free.
    if (parser_->context->myDoc != nullptr) xmlFreeDoc(parser_->context->myDoc);
    xmlFreeParserCtxt(parser_->context);
    delete parser_;
}

void XmlStream::Check() {
    if (parser_->failure != nullptr) throw DocumentError(parser_->failure);
    if (!parser_->complete && !parser_->context->wellFormed) throw DocumentError(DamagedContainer);
}

void XmlStream::Feed(std::string_view piece) {
    // Pieces larger than an int can say are fed in parts.
    constexpr std::size_t kLargest = 1 << 30;
    while (!piece.empty() && !parser_->complete) {
        const std::size_t size = std::min(piece.size(), kLargest);
        xmlParseChunk(parser_->context, piece.data(), static_cast<int>(size), 0);
        Check();
        piece.remove_prefix(size);
    }
}

void XmlStream::Finish() {
    if (!parser_->complete) xmlParseChunk(parser_->context, nullptr, 0, 1);
    Check();
    if (!parser_->complete) throw DocumentError(DamagedContainer);
}

}  // namespace lintavo::documents
