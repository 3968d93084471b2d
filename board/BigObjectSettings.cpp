/*
 * Holds one multi-cell piece of a level, made of its anchor cell, its block data and its slot
 * content, and converts it to and from level XML. The constructors fill all three pointers, which
 * Clone and Serialize dereference without a test.
 */
#include "board/BigObjectSettings.h"

#include "board/LevelXmlReader.h"

#include <pugixml.hpp>

using Tavrik::GameCore::int2;

BigObjectSettings::BigObjectSettings() : BigObjectSettings(int2::zero) {}

BigObjectSettings::BigObjectSettings(const int2& anchor)
    : content(std::make_shared<SlotContent>()), position(std::make_shared<int2>(anchor)),
      blockDataBigObject(std::make_shared<BlockDataBigObject>()) {}

std::shared_ptr<BigObjectSettings> BigObjectSettings::Clone() const {
    auto copy = std::make_shared<BigObjectSettings>();
    copy->content = content->Clone();
    // Only the content is cloned. The anchor and block data stay shared, so a change made through
    // one copy shows in the other.
    copy->position = position;
    copy->blockDataBigObject = blockDataBigObject;
    return copy;
}

void BigObjectSettings::Serialize(pugi::xml_node& parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    element.append_attribute("position").set_value(position->ToString().c_str());
    blockDataBigObject->Serialize(element, "BlockDataBigObject");
    content->Serialize(element, "c");
}

std::shared_ptr<BigObjectSettings> BigObjectSettings::Deserialize(const pugi::xml_node& element,
                                                                  const LevelXmlReader& reader) {
    // The names read here must match those Serialize writes: "position", "BlockDataBigObject" and
    // "c".
    auto settings = std::make_shared<BigObjectSettings>(reader.Coordinate(element, "position"));
    settings->blockDataBigObject = BlockDataBigObject::Deserialize(reader.Child(element, "BlockDataBigObject"), reader);
    settings->content = SlotContent::Deserialize(reader.Child(element, "c"), reader);
    return settings;
}
