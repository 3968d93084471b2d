/*
 * Converts named values to and from XML, and searches, copies and writes lists of them. An
 * ingredient may be read as a number or as a name but is written as a number, so a name in a file
 * turns into its number once the level is saved again. Reading stops with an exception at the
 * first bad attribute, so no half-read parameter is returned.
 */
#include "board/LevelParameter.h"

#include "engine/base/NumberText.h"
#include "engine/base/Xml.h"

#include "board/LevelXmlReader.h"

#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <optional>

std::int32_t LevelParameter::Int() const {
    // Caught first because comparisons with NaN are false: it would pass both limit checks and
    // reach the cast, where its result is undefined.
    if (std::isnan(Float))
        return 0;
    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    const double rounded = std::nearbyint(static_cast<double>(Float));
    // The limits are compared in double, which holds both exactly, while a float would turn
    // 2147483647 into 2147483648. A `Float` of 3e9 stops at the upper check and never reaches the
    // cast, which is undefined out of range.
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

void LevelParameter::Serialize(pugi::xml_node& element) const {
    element.append_attribute("name").set_value(name.c_str());
    element.append_attribute("value").set_value(engine::FloatToString(Float).c_str());
    element.append_attribute("coord").set_value(Coordinate.ToString().c_str());
    element.append_attribute("color").set_value(std::to_string(static_cast<std::int32_t>(ItemColor)).c_str());
    element.append_attribute("ingredientId")
        .set_value(std::to_string(static_cast<std::int32_t>(ItemIngredientId)).c_str());
    if (!Text.empty())
        element.text().set(Text.c_str());
}

void LevelParameter::Serialize(pugi::xml_node& parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    Serialize(element);
}

std::shared_ptr<LevelParameter> LevelParameter::Deserialize(const pugi::xml_node& element,
                                                            const LevelXmlReader& reader) {
    auto parameter = std::make_shared<LevelParameter>(std::string(reader.Required(element, "name")));
    parameter->Float = reader.Float(element, "value");
    parameter->Coordinate = reader.Coordinate(element, "coord");
    parameter->ItemColor = static_cast<::ItemColor>(reader.Int(element, "color"));
    // Tried as a number first and looked up as a name only when that fails. `Fail` throws, so the
    // code after this chain runs only when one of the two matched.
    const std::string_view ingredient = reader.Required(element, "ingredientId");
    if (const std::optional<int> number = engine::ParseInt(ingredient))
        parameter->ItemIngredientId = static_cast<IngredientId>(*number);
    else if (const std::optional<IngredientId> named = kIngredientIdTable.Parse(ingredient))
        parameter->ItemIngredientId = *named;
    else
        reader.Fail(element, "has ingredientId=\"" + std::string(ingredient) +
                                 "\", which is neither a 32-bit whole number nor an IngredientId name");
    parameter->Text = engine::Xml::Text(element);
    return parameter;
}

LevelParameter& LevelParameter::Item(LevelParameters& list, std::string_view parameterName) {
    for (const std::shared_ptr<LevelParameter>& parameter : list)
        if (parameter->name == parameterName)
            return *parameter;
    // The new entry is found by the next call with the same name, so repeated lookups of a missing
    // name add one entry, not several.
    list.push_back(std::make_shared<LevelParameter>(std::string(parameterName)));
    return *list.back();
}

// Compares names exactly as `Item` does, so true means that `Item` would return an existing entry
// and leave the list unchanged.
bool LevelParameter::HasParameter(const LevelParameters& list, std::string_view parameterName) {
    for (const std::shared_ptr<LevelParameter>& parameter : list)
        if (parameter->name == parameterName)
            return true;
    return false;
}

LevelParameters LevelParameter::CloneAll(const LevelParameters& list) {
    LevelParameters copies;
    copies.reserve(list.size());
    // Copying the vector alone would copy pointers and share the parameters; cloning each one lets
    // the copy be edited apart from the source.
    for (const std::shared_ptr<LevelParameter>& parameter : list)
        copies.push_back(parameter->Clone());
    return copies;
}

void LevelParameter::SerializeAll(const LevelParameters& list, pugi::xml_node& parent, const char* elementName) {
    for (const std::shared_ptr<LevelParameter>& parameter : list)
        parameter->Serialize(parent, elementName);
}
