#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace lintavo::documents {

// Parses XML that came out of a container. Entities are never expanded and
// nothing is ever fetched: a document that declares any is refused with
// DocumentError(XmlEntities), and XML that does not parse with
// DocumentError(DamagedContainer). White space between tags is kept, since
// it may be the only space between two words.
void ParseXml(pugi::xml_document& document, std::string& bytes);

// An element's name without its namespace prefix.
std::string_view LocalName(const pugi::xml_node& node);

// The first element below root (root included) with this local name.
pugi::xml_node FindElement(const pugi::xml_node& root, std::string_view localName);

// Visits the nodes below root in document order without recursion: enter
// returns whether to go into a node's children, leave is called for every
// node entered, after its children.
template <typename Enter, typename Leave>
void WalkXml(const pugi::xml_node& root, Enter enter, Leave leave) {
    pugi::xml_node node = root.first_child();
    while (node) {
        if (enter(node) && node.first_child()) {
            node = node.first_child();
            continue;
        }
        leave(node);
        while (!node.next_sibling()) {
            node = node.parent();
            if (!node || node == root) return;
            leave(node);
        }
        node = node.next_sibling();
    }
}

}  // namespace lintavo::documents

namespace lintavo::documents {

// What a streamed document holds, in order: elements by their local name
// (without the namespace prefix) and the text between them, in UTF-8.
class XmlEvents {
  public:
    virtual ~XmlEvents() = default;
    virtual void Start(std::string_view localName) = 0;
    virtual void End(std::string_view localName) = 0;
    virtual void Text(std::string_view utf8) = 0;
};

// XML given in pieces, read as it comes by libxml2's SAX parser, so that a
// large document is never held whole nor as a tree. The same rules as
// ParseXml: entities declared anywhere refuse the document
// (DocumentError(XmlEntities)), nothing is fetched, and XML that does not
// parse is DocumentError(DamagedContainer).
class XmlStream {
  public:
    explicit XmlStream(XmlEvents& events);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    void Feed(std::string_view piece);
    // The end of the document: throws if it is not whole.
    void Finish();

  private:
    void Check();

    struct Parser;
    Parser* parser_;
};

}  // namespace lintavo::documents
