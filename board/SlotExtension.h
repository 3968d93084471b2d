#pragma once

#include "board/LevelParameter.h"
#include "core/Assistants/GameCore/int2.h"

#include <memory>
#include <string_view>

namespace pugi {
class xml_node;
} // namespace pugi

class LevelXmlReader;

/// The parameters a level extension keeps for one cell.
class SlotExtension {
public:
    SlotExtension() = default;
    explicit SlotExtension(const Tavrik::GameCore::int2& cell) : coord(cell) {}

    Tavrik::GameCore::int2 coord;
    LevelParameters parameters; // owned: a copy of the entry copies them

    /// The first parameter of that name, created (value 0) and appended when missing.
    LevelParameter& Item(std::string_view parameterName) { return LevelParameter::Item(parameters, parameterName); }
    bool HasParameter(std::string_view parameterName) const {
        return LevelParameter::HasParameter(parameters, parameterName);
    }

    std::shared_ptr<SlotExtension> Clone() const;

    /// Appends a "slot"-form element: "coord", then one "param" per parameter.
    void Serialize(pugi::xml_node& parent, const char* elementName) const;
    /// "coord" is required; only children named "param" are read.
    static std::shared_ptr<SlotExtension> Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader);
};
