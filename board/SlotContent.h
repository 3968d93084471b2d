#pragma once

#include "board/LevelParameter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
} // namespace pugi

class LevelXmlReader;

/// One content entry of a level cell (or of a multi-cell object): the template name of the
/// piece, whether it is a chip, block or modifier, and its parameters. The name is kept even
/// when no template has it; the board builder skips such entries.
class SlotContent {
public:
    enum class Type : std::int32_t { Chip = 0, Block = 1, Modifier = 2, Unknown = 3 };

    SlotContent() = default;
    SlotContent(std::string contentName, Type contentType) : name(std::move(contentName)), type(contentType) {}

    std::string name;
    Type type = Type::Unknown;
    LevelParameters parameters; // owned: copies of an entry get copies of its parameters

    /// The first parameter of that name, created (value 0) and appended when missing.
    LevelParameter& Item(std::string_view parameterName) { return LevelParameter::Item(parameters, parameterName); }
    bool HasParameter(std::string_view parameterName) const {
        return LevelParameter::HasParameter(parameters, parameterName);
    }

    /// A copy of the entry and of each of its parameters.
    std::shared_ptr<SlotContent> Clone() const;

    /// Appends a "c"-form element named `elementName`: "name", "type", then one "p" per parameter.
    void Serialize(pugi::xml_node& parent, const char* elementName) const;
    /// Reads a "c" element: "name" and "type" are required; only children named "p" are read.
    static std::shared_ptr<SlotContent> Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader);
};
