#pragma once

#include "board/IngredientId.h"
#include "board/ItemColor.h"
#include "core/Assistants/GameCore/int2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
} // namespace pugi

class LevelXmlReader;
class LevelParameter;

/// A list of named parameters. Entries are shared pointers so that a parameter found by name
/// stays valid while the list grows; which lists are shared between copies of a level, and
/// which are copied, each owner says.
using LevelParameters = std::vector<std::shared_ptr<LevelParameter>>;

/// One named value of a level, goal, content entry or extension.
class LevelParameter {
public:
    explicit LevelParameter(std::string parameterName) : name(std::move(parameterName)) {}

    std::string name;
    float Float = 0.0f;
    ::ItemColor ItemColor = ::ItemColor::Unknown;
    IngredientId ItemIngredientId = IngredientId::None;
    Tavrik::GameCore::int2 Coordinate;
    std::string Text; // free text; tutorial scripts keep XML here

    /// `Float` rounded to the nearest integer, halves to the even one (2.5 gives 2, 3.5 gives 4);
    /// beyond the 32-bit range it saturates, and NaN gives 0.
    std::int32_t Int() const;
    /// Stores the integer as the float.
    void SetInt(std::int32_t value) { Float = static_cast<float>(value); }
    /// True exactly when `Float` is 1.
    bool Bool() const { return Float == 1.0f; }
    void SetBool(bool value) { Float = value ? 1.0f : 0.0f; }

    /// A field-by-field copy.
    std::shared_ptr<LevelParameter> Clone() const { return std::make_shared<LevelParameter>(*this); }

    /// Writes the attributes "name", "value", "coord", "color", "ingredientId" and the text
    /// into `element`, whatever its name ("param", "p", "level").
    void Serialize(pugi::xml_node& element) const;
    /// Appends an element named `elementName` to `parent` and writes into it.
    void Serialize(pugi::xml_node& parent, const char* elementName) const;
    /// Reads a parameter element; all five attributes are required. "ingredientId" is the
    /// number or the enumerator's name.
    static std::shared_ptr<LevelParameter> Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader);

    // --- Lists ---

    /// The first parameter of that name; when there is none, a new one (defaults above) is
    /// appended and returned, so a lookup never fails and an absent name adds an entry.
    static LevelParameter& Item(LevelParameters& list, std::string_view parameterName);
    /// Whether the list holds a parameter of that name (adds nothing).
    static bool HasParameter(const LevelParameters& list, std::string_view parameterName);
    /// A list of copies of every parameter.
    static LevelParameters CloneAll(const LevelParameters& list);
    /// Appends one element named `elementName` per parameter to `parent`.
    static void SerializeAll(const LevelParameters& list, pugi::xml_node& parent, const char* elementName);
};
