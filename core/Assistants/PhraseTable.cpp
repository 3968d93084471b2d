/*
 * Turns the text of a phrase file into a key-to-text map in one pass, building the map locally so
 * that a throw hands nothing to the caller.
 */
#include "core/Assistants/PhraseTable.h"

#include "engine/base/Xml.h"

#include <pugixml.hpp>

#include <cstring>

PhraseTable::Phrases PhraseTable::Parse(std::string_view text, std::string_view file) {
    pugi::xml_document document;
    engine::Xml::Parse(document, text, file);
    Phrases phrases;
    for (pugi::xml_node node = document.document_element().first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || std::strcmp(node.name(), "phrase") != 0)
            continue;
        const pugi::xml_attribute key = node.first_attribute();
        // With no first attribute this one is empty too, so the single test below catches both
        // zero and one attribute.
        const pugi::xml_attribute value = key.next_attribute();
        if (!value)
            throw engine::Xml::ErrorAt(text, file, node,
                                       "a phrase needs two attributes, the key and its text, and this one has " +
                                           std::string(key ? "one" : "none"));
        phrases.insert_or_assign(key.value(), value.value());
    }
    return phrases;
}
