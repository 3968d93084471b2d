/*
 * Converts a level between its XML form and memory and makes the copy a session plays. Read parses
 * the text and hands the root element to Deserialize, while ToXml wraps Serialize, which writes
 * the same attributes and sections back. Attributes missing from the own-attribute list travel
 * through unchanged as rule attributes. A new field therefore has to be added to Clone,
 * Deserialize, Serialize and, when it is a root attribute, that list.
 */
#include "board/LevelDesign.h"

#include "engine/base/Xml.h"

#include "board/LevelXmlReader.h"

#include <pugixml.hpp>

#include <cstring>

using Tavrik::GameCore::int2;

std::shared_ptr<LevelDesign> LevelDesign::selected;

namespace {

// The root attributes the level reads itself; any other is kept for the rule.
constexpr const char* kOwnAttributes[] = {
    "type",  "bonus", "number", "deep",  "deepHeight", "color",  "size",
    "star1", "star2", "star3",  "moves", "path",       "physic", "ColorProbabilities"};

// A name that Deserialize reads but the list lacks would also land in the rule attributes, and
// Serialize would then write it twice. The comparison is case-sensitive.
bool IsOwnAttribute(const char* name) {
    for (const char* own : kOwnAttributes)
        if (std::strcmp(own, name) == 0)
            return true;
    return false;
}

// Appends without looking for an existing attribute, so each name may be set once per element.
void SetInt(pugi::xml_node& element, const char* name, std::int32_t value) {
    element.append_attribute(name).set_value(std::to_string(value).c_str());
}

/// Every child element of `node`, whatever its name (text and comments skipped).
template <class Read>
void ForEachElement(const pugi::xml_node& node, Read read) {
    for (const pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element)
            read(child);
}

} // namespace

// With a 9 by 9 field and a deep height of 40, a deep level gives 9 by 40 cells, any other level 9
// by 9.
Tavrik::GameCore::area LevelDesign::area() const {
    return {int2::zero, deep ? int2(fieldSize->x, deepHeight) : *fieldSize};
}

// Fields are copied one at a time onto a default level, so a field left out here would silently
// revert to its default in the session.
std::shared_ptr<LevelDesign> LevelDesign::Clone() const {
    auto copy = std::make_shared<LevelDesign>();
    copy->type = type;
    copy->bonus = bonus;
    copy->chipPhysic = chipPhysic;
    copy->szColorProbabilities = szColorProbabilities;
    copy->number = number;
    copy->deep = deep;
    copy->deepHeight = deepHeight;
    copy->colorCount = colorCount;
    copy->firstStarScore = firstStarScore;
    copy->secondStarScore = secondStarScore;
    copy->thirdStarScore = thirdStarScore;
    // Copies the pointer, not the list: a parameter changed through the copy changes in the source
    // level too.
    copy->parameters = parameters;
    copy->movesCount = movesCount;
    copy->bigObjects = bigObjects;
    // Shared as well, so SetWidth or SetHeight on the copy also resizes the source level.
    copy->fieldSize = fieldSize;
    copy->path = path;
    copy->ruleAttributes = ruleAttributes;
    // Cells, extensions and goals are cloned one by one, so replacing or removing entries in the
    // copy's lists leaves the source level's lists as they were.
    copy->slots.reserve(slots.size());
    for (const std::shared_ptr<SlotSettings>& slot : slots)
        copy->slots.push_back(slot->Clone());
    copy->extensions.reserve(extensions.size());
    for (const std::shared_ptr<LevelExtensionInfo>& extension : extensions)
        copy->extensions.push_back(extension->Clone());
    copy->goals.reserve(goals.size());
    for (const std::shared_ptr<LevelGoalInfo>& goal : goals)
        copy->goals.push_back(goal->Clone());
    return copy;
}

// Works on a fresh level, so an exception part-way discards it and the caller never sees a
// half-read one.
std::shared_ptr<LevelDesign> LevelDesign::Deserialize(const pugi::xml_node& root, const LevelXmlReader& reader) {
    auto level = std::make_shared<LevelDesign>();
    level->type = TemplateReference::Find(reader.Required(root, "type"));
    level->bonus = TemplateReference::Find(reader.Required(root, "bonus"));
    level->number = reader.Int(root, "number");
    // Only the exact text "1" means deep; any other value reads as not deep, without an error.
    level->deep = reader.Required(root, "deep") == "1";
    level->deepHeight = reader.Int(root, "deepHeight");
    level->colorCount = reader.Int(root, "color");
    *level->fieldSize = reader.Coordinate(root, "size");
    level->firstStarScore = reader.Int(root, "star1");
    level->secondStarScore = reader.Int(root, "star2");
    level->thirdStarScore = reader.Int(root, "star3");
    level->movesCount = reader.Int(root, "moves");
    level->path = std::string(reader.Required(root, "path"));
    // The strategy name and the colour weights are optional: without the attribute the level keeps
    // its defaults, an empty name and six weights of 100.
    if (const auto physic = engine::Xml::Attribute(root, "physic"))
        level->chipPhysic = std::string(*physic);
    if (const auto weights = engine::Xml::Attribute(root, "ColorProbabilities"))
        level->szColorProbabilities = std::string(*weights);
    for (const pugi::xml_attribute attribute : root.attributes())
        if (!IsOwnAttribute(attribute.name()))
            level->ruleAttributes.emplace_back(attribute.name(), attribute.value());

    ForEachElement(reader.Child(root, "parameters"), [&](const pugi::xml_node& element) {
        level->parameters->push_back(LevelParameter::Deserialize(element, reader));
    });
    ForEachElement(reader.Child(root, "goals"), [&](const pugi::xml_node& element) {
        level->goals.push_back(LevelGoalInfo::Deserialize(element, reader));
    });
    ForEachElement(reader.Child(root, "extensions"), [&](const pugi::xml_node& element) {
        // An extension element with no type name comes back null and is dropped, so it is also
        // gone when the level is written again.
        if (std::shared_ptr<LevelExtensionInfo> extension = LevelExtensionInfo::CteateAndDeserialize(element, reader))
            level->extensions.push_back(std::move(extension));
    });
    ForEachElement(reader.Child(root, "slots"), [&](const pugi::xml_node& element) {
        level->slots.push_back(SlotSettings::Deserialize(element, reader));
    });
    // Looked up directly on the root rather than through the reader, so a level without this
    // section simply has no multi-cell objects.
    if (const pugi::xml_node bigObjects = root.child("bigObjects"))
        ForEachElement(bigObjects, [&](const pugi::xml_node& element) {
            level->bigObjects->push_back(BigObjectSettings::Deserialize(element, reader));
        });
    return level;
}

// The parsed document lives only until this returns, which is why Deserialize copies text into
// strings instead of keeping views. The reader gets the same text and file name for its error
// messages.
std::shared_ptr<LevelDesign> LevelDesign::Read(std::string_view text, std::string_view file) {
    pugi::xml_document document;
    engine::Xml::Parse(document, text, file);
    const pugi::xml_node root = document.document_element();
    if (!root)
        throw engine::XmlError(std::string(file), engine::TextPosition{}, "no root element: not a level");
    return Deserialize(root, LevelXmlReader(text, file));
}

// Writes every attribute and section even when empty, since the reader requires most of them. An
// empty strategy name written here reads back as the same default.
void LevelDesign::Serialize(pugi::xml_node& parent, const char* elementName) const {
    pugi::xml_node root = parent.append_child(elementName);
    root.append_attribute("type").set_value(type.name.c_str());
    root.append_attribute("bonus").set_value(bonus.name.c_str());
    SetInt(root, "number", number);
    root.append_attribute("deep").set_value(deep ? "1" : "0");
    SetInt(root, "deepHeight", deepHeight);
    SetInt(root, "color", colorCount);
    root.append_attribute("size").set_value(fieldSize->ToString().c_str());
    SetInt(root, "star1", firstStarScore);
    SetInt(root, "star2", secondStarScore);
    SetInt(root, "star3", thirdStarScore);
    SetInt(root, "moves", movesCount);
    root.append_attribute("path").set_value(path.c_str());
    root.append_attribute("physic").set_value(chipPhysic.c_str());
    root.append_attribute("ColorProbabilities").set_value(szColorProbabilities.c_str());
    // Cannot repeat an attribute written above as long as the names come from Deserialize, which
    // filters out the level's own.
    for (const auto& [name, value] : ruleAttributes)
        root.append_attribute(name.c_str()).set_value(value.c_str());

    pugi::xml_node parametersElement = root.append_child("parameters");
    LevelParameter::SerializeAll(*parameters, parametersElement, "param");
    pugi::xml_node goalsElement = root.append_child("goals");
    for (const std::shared_ptr<LevelGoalInfo>& goal : goals)
        goal->Serialize(goalsElement, "goal");
    pugi::xml_node extensionsElement = root.append_child("extensions");
    for (const std::shared_ptr<LevelExtensionInfo>& extension : extensions)
        extension->Serialize(extensionsElement, "exten");
    pugi::xml_node slotsElement = root.append_child("slots");
    for (const std::shared_ptr<SlotSettings>& slot : slots)
        slot->Serialize(slotsElement, "slot");
    pugi::xml_node bigObjectsElement = root.append_child("bigObjects");
    for (const std::shared_ptr<BigObjectSettings>& bigObject : *bigObjects)
        bigObject->Serialize(bigObjectsElement, "bigObject");
}

std::string LevelDesign::ToXml(std::string_view rootName) const {
    pugi::xml_document document;
    // The string copy supplies the terminating zero that a string view does not promise.
    Serialize(document, std::string(rootName).c_str());
    return engine::Xml::ToText(document, engine::Xml::Layout::Indented);
}
