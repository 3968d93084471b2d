/*
 * Turns the data of a multi-cell object into one XML element and back. Scalars go through the
 * level reader, while the three lists travel as single comma-separated attributes: Join builds
 * that text on writing, Split takes it apart on reading, and Texts does so for the string lists.
 */
#include "board/BlockDataBigObject.h"

#include "engine/base/Xml.h"

#include "board/LevelXmlReader.h"

#include <pugixml.hpp>

#include <optional>
#include <string_view>
#include <type_traits>

namespace {

// The parts are views into `text`, so its storage must outlive them. Empty parts are kept: "a,,b"
// gives "a", "" and "b", and "a," gives "a" and "".
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    if (text.empty())
        return parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// Items are written without escaping, so a string item must hold no comma itself, or it reads back
// as several.
template <class T>
std::string Join(const std::vector<T>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ',';
        if constexpr (std::is_same_v<T, std::string>)
            text += items[i];
        else
            text += std::to_string(items[i]);
    }
    return text;
}

std::vector<std::string> Texts(const pugi::xml_node& element, const char* name) {
    std::vector<std::string> texts;
    // An absent attribute and an empty one both end as an empty list.
    if (const std::optional<std::string_view> value = engine::Xml::Attribute(element, name))
        for (const std::string_view part : Split(*value))
            texts.emplace_back(part);
    return texts;
}

} // namespace

void BlockDataBigObject::Serialize(pugi::xml_node& parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    element.append_attribute("blockType").set_value(blockType.c_str());
    // `set_value` copies the characters into the document, so the temporary string may die at the
    // end of the statement.
    element.append_attribute("itemAmount").set_value(std::to_string(itemAmount).c_str());
    element.append_attribute("secondaryItemsAmount").set_value(Join(secondaryItemsAmount).c_str());
    element.append_attribute("dropTypes").set_value(Join(dropTypes).c_str());
    element.append_attribute("obstacleTypes").set_value(Join(obstacleTypes).c_str());
}

std::shared_ptr<BlockDataBigObject> BlockDataBigObject::Deserialize(const pugi::xml_node& element,
                                                                    const LevelXmlReader& reader) {
    auto data = std::make_shared<BlockDataBigObject>(std::string(reader.Required(element, "blockType")));
    data->itemAmount = reader.Int(element, "itemAmount");
    // Every part goes through `IntText` with the attribute's name, including an empty part, as
    // between the commas of "1,,2".
    if (const std::optional<std::string_view> amounts = engine::Xml::Attribute(element, "secondaryItemsAmount"))
        for (const std::string_view part : Split(*amounts))
            data->secondaryItemsAmount.push_back(reader.IntText(element, "secondaryItemsAmount", part));
    data->dropTypes = Texts(element, "dropTypes");
    data->obstacleTypes = Texts(element, "obstacleTypes");
    return data;
}
