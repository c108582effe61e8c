#include "documents/XmlText.h"

#include "documents/Document.h"
#include "documents/Readers.h"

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
