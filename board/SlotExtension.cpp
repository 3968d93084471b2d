/*
 * Copies one cell's extension parameters and converts them to and from XML.
 */
#include "board/SlotExtension.h"

#include "board/LevelXmlReader.h"

#include <pugixml.hpp>

std::shared_ptr<SlotExtension> SlotExtension::Clone() const {
    auto copy = std::make_shared<SlotExtension>(coord);
    // Cloned one by one, since copied pointers would let a change in the copy show in the
    // original.
    copy->parameters = LevelParameter::CloneAll(parameters);
    return copy;
}

void SlotExtension::Serialize(pugi::xml_node& parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    element.append_attribute("coord").set_value(coord.ToString().c_str());
    LevelParameter::SerializeAll(parameters, element, "param");
}

std::shared_ptr<SlotExtension> SlotExtension::Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader) {
    auto entry = std::make_shared<SlotExtension>(reader.Coordinate(element, "coord"));
    // Appended in document order without merging equal names; `Item` then finds the first of them.
    for (const pugi::xml_node child : element.children("param"))
        entry->parameters.push_back(LevelParameter::Deserialize(child, reader));
    return entry;
}
