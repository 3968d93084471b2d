/*
 * Converts a level goal to and from XML and leaves the form of each parameter to `LevelParameter`.
 */
#include "board/LevelGoalInfo.h"

#include "board/LevelXmlReader.h"

#include <pugixml.hpp>

void LevelGoalInfo::Serialize(pugi::xml_node& parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    element.append_attribute("type").set_value(type.name.c_str());
    LevelParameter::SerializeAll(*parameters, element, "param");
}

std::shared_ptr<LevelGoalInfo> LevelGoalInfo::Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader) {
    auto goal = std::make_shared<LevelGoalInfo>(TemplateReference::Find(reader.Required(element, "type")));
    // The constructor has already made the list, so an element without "param" children gives an
    // empty list, not a null one.
    for (const pugi::xml_node child : element.children("param"))
        goal->parameters->push_back(LevelParameter::Deserialize(child, reader));
    return goal;
}
