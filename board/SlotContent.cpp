/*
 * Copies one content entry and converts it to and from XML. The type is stored as its number, so a
 * `Block` is written as "1".
 */
#include "board/SlotContent.h"

#include "board/LevelXmlReader.h"

#include <pugixml.hpp>

std::shared_ptr<SlotContent> SlotContent::Clone() const {
    auto copy = std::make_shared<SlotContent>(name, type);
    // The constructor takes only name and type. The parameters are cloned so that editing the copy
    // leaves the original as it was.
    copy->parameters = LevelParameter::CloneAll(parameters);
    return copy;
}

void SlotContent::Serialize(pugi::xml_node& parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    element.append_attribute("name").set_value(name.c_str());
    element.append_attribute("type").set_value(std::to_string(static_cast<std::int32_t>(type)).c_str());
    LevelParameter::SerializeAll(parameters, element, "p");
}

std::shared_ptr<SlotContent> SlotContent::Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader) {
    auto content = std::make_shared<SlotContent>();
    content->name = std::string(reader.Required(element, "name"));
    // The number is cast as read: one outside 0 to 3 is kept and does not become `Unknown`.
    content->type = static_cast<Type>(reader.Int(element, "type"));
    for (const pugi::xml_node child : element.children("p"))
        content->parameters.push_back(LevelParameter::Deserialize(child, reader));
    return content;
}
