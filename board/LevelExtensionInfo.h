#pragma once

#include "board/LevelParameter.h"
#include "board/SlotExtension.h"
#include "board/TemplateReference.h"
#include "core/Assistants/GameCore/int2.h"

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pugi {
class xml_node;
} // namespace pugi

class LevelXmlReader;

/// The entry of one level extension: the extension template, its level-wide parameters and its
/// per-cell entries. It stands apart from the extension component so that the level data needs
/// none; `ILevelExtension` takes it over under the same name.
class LevelExtensionInfo {
public:
    using SlotList = std::vector<std::shared_ptr<SlotExtension>>;

    LevelExtensionInfo() = default;
    explicit LevelExtensionInfo(TemplateReference extension) : type(std::move(extension)) {}

    TemplateReference type;          // the `ILevelExtension` template; null when the registry lacks the name
    LevelParameters levelParameters; // owned
    SlotList slotParameters;         // owned, in file order

    SlotList::const_iterator begin() const { return slotParameters.begin(); }
    SlotList::const_iterator end() const { return slotParameters.end(); }

    /// The first entry of `slotParameters` at `coord`; null when none.
    std::shared_ptr<SlotExtension> GetSlot(const Tavrik::GameCore::int2& coord) const;
    /// The lookup's entry at `coord` (the lookup is built from `slotParameters` on first use and
    /// keeps the first entry of each coordinate). When there is none and `createIfNeeded`, a new
    /// entry is appended to the list and the lookup; otherwise null.
    std::shared_ptr<SlotExtension> Item(const Tavrik::GameCore::int2& coord, bool createIfNeeded);
    /// Replaces the entry at `coord` in the list and the lookup (appends it when there is none);
    /// null removes the entry. For authoring tools.
    void SetItem(const Tavrik::GameCore::int2& coord, const std::shared_ptr<SlotExtension>& entry);
    /// Empties the list and the lookup.
    void ClearSlots();
    bool ContainsSlot(const std::function<bool(const SlotExtension&)>& condition);
    /// An entry of the lookup that meets `condition`; null when none.
    std::shared_ptr<SlotExtension> FindSlot(const std::function<bool(const SlotExtension&)>& condition);
    /// Drops the lookup, so that the next use rebuilds it from the list.
    void Refresh() { lookup.reset(); }

    /// The level parameter of that name, created (value 0) and appended when missing.
    LevelParameter& LevelItem(std::string_view parameterName) {
        return LevelParameter::Item(levelParameters, parameterName);
    }

    /// A copy with its own copies of every cell entry and every level parameter.
    std::shared_ptr<LevelExtensionInfo> Clone() const;

    // --- The level-file form: "type", one "slot" per cell entry, then one "level" per parameter ---

    /// The entry of an "exten" element; null when it names no template ("type" absent or empty).
    static std::shared_ptr<LevelExtensionInfo> CteateAndDeserialize(const pugi::xml_node& element,
                                                                    const LevelXmlReader& reader);
    /// Appends the element; an entry without a template name is written bare (no attribute,
    /// no children).
    void Serialize(pugi::xml_node& parent, const char* elementName) const;

    // --- The saved-session form: a child "info" with the "slot" and then the "level" children ---

    /// Replaces the cell entries and level parameters by those of `element`'s "info" child.
    void Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader);
    void Serialize(pugi::xml_node& element) const;

private:
    using Lookup = std::unordered_map<Tavrik::GameCore::int2, std::shared_ptr<SlotExtension>>;

    Lookup& Slots();
    void ReadChildren(const pugi::xml_node& element, const LevelXmlReader& reader);
    void WriteChildren(pugi::xml_node& element) const;

    std::unique_ptr<Lookup> lookup; // built on first use; null until then
};
