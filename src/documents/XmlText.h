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
