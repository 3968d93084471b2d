/*
 * Holds one extension's per-cell entries and level parameters, and reads and writes them as XML.
 * The entry list keeps the order and is what gets saved; a lookup by coordinate is built from it
 * on the first keyed access. From then on the two must change together, as they do in Item,
 * SetItem and ClearSlots. Code that alters the list directly has to reset the lookup, or keyed
 * access answers from old data.
 */
#include "board/LevelExtensionInfo.h"

#include "engine/base/Xml.h"

#include "board/LevelXmlReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <optional>

using Tavrik::GameCore::int2;

// Scans the list itself and neither builds nor consults the lookup, which lets it stay const. With
// duplicates the first entry wins, as in the lookup.
std::shared_ptr<SlotExtension> LevelExtensionInfo::GetSlot(const int2& coord) const {
    for (const std::shared_ptr<SlotExtension>& entry : slotParameters)
        if (entry->coord == coord)
            return entry;
    return nullptr;
}

LevelExtensionInfo::Lookup& LevelExtensionInfo::Slots() {
    if (!lookup) {
        lookup = std::make_unique<Lookup>();
        for (const std::shared_ptr<SlotExtension>& entry : slotParameters)
            lookup->emplace(entry->coord, entry); // keeps the first of each coordinate
    }
    return *lookup;
}

std::shared_ptr<SlotExtension> LevelExtensionInfo::Item(const int2& coord, bool createIfNeeded) {
    Lookup& slots = Slots();
    const auto found = slots.find(coord);
    if (found != slots.end())
        return found->second;
    if (!createIfNeeded)
        return nullptr;
    // The new entry joins both the list and the lookup; both share the same object, so later edits
    // to it show in either.
    auto entry = std::make_shared<SlotExtension>(coord);
    slotParameters.push_back(entry);
    slots.emplace(coord, entry);
    return entry;
}

// A null entry removes the cell's entry; otherwise the old one is replaced at its place in the
// list, or the new one appended. The lookup is keyed by the given coordinate while FindSlot
// searches by the entry's own, so the two must be equal.
void LevelExtensionInfo::SetItem(const int2& coord, const std::shared_ptr<SlotExtension>& entry) {
    Lookup& slots = Slots();
    const auto found = slots.find(coord);
    const auto inList = found == slots.end() ? slotParameters.end()
                                             : std::find(slotParameters.begin(), slotParameters.end(), found->second);
    if (!entry) {
        if (inList != slotParameters.end())
            slotParameters.erase(inList);
        if (found != slots.end())
            slots.erase(found);
        return;
    }
    if (inList != slotParameters.end())
        *inList = entry;
    else
        slotParameters.push_back(entry);
    slots[coord] = entry;
}

void LevelExtensionInfo::ClearSlots() {
    slotParameters.clear();
    lookup.reset();
}

bool LevelExtensionInfo::ContainsSlot(const std::function<bool(const SlotExtension&)>& condition) {
    return FindSlot(condition) != nullptr;
}

std::shared_ptr<SlotExtension>
LevelExtensionInfo::FindSlot(const std::function<bool(const SlotExtension&)>& condition) {
    // Searched in list order among the lookup's entries, so the answer does not depend on hashing.
    const Lookup& slots = Slots();
    for (const std::shared_ptr<SlotExtension>& entry : slotParameters) {
        // With two entries for (2, 3) the lookup holds the first, so the second fails the
        // comparison and its condition is never tried.
        const auto found = slots.find(entry->coord);
        if (found != slots.end() && found->second == entry && condition(*entry))
            return entry;
    }
    return nullptr;
}

// The lookup is not copied, since it would point at the source's entries; the copy builds its own
// when first needed.
std::shared_ptr<LevelExtensionInfo> LevelExtensionInfo::Clone() const {
    auto copy = std::make_shared<LevelExtensionInfo>(type);
    copy->levelParameters = LevelParameter::CloneAll(levelParameters);
    copy->slotParameters.reserve(slotParameters.size());
    for (const std::shared_ptr<SlotExtension>& entry : slotParameters)
        copy->slotParameters.push_back(entry->Clone());
    return copy;
}

// Appends to the lists and leaves the lookup alone, so callers start with empty lists and no
// lookup. Slot and level children may be mixed in the file; WriteChildren puts all slots first.
void LevelExtensionInfo::ReadChildren(const pugi::xml_node& element, const LevelXmlReader& reader) {
    for (const pugi::xml_node child : element.children("slot"))
        slotParameters.push_back(SlotExtension::Deserialize(child, reader));
    for (const pugi::xml_node child : element.children("level"))
        levelParameters.push_back(LevelParameter::Deserialize(child, reader));
}

void LevelExtensionInfo::WriteChildren(pugi::xml_node& element) const {
    for (const std::shared_ptr<SlotExtension>& entry : slotParameters)
        entry->Serialize(element, "slot");
    LevelParameter::SerializeAll(levelParameters, element, "level");
}

std::shared_ptr<LevelExtensionInfo> LevelExtensionInfo::CteateAndDeserialize(const pugi::xml_node& element,
                                                                             const LevelXmlReader& reader) {
    // An empty name names no template and would be written back bare, which reads as nothing:
    // it is skipped like a missing one.
    const std::optional<std::string_view> name = engine::Xml::Attribute(element, "type");
    if (!name || name->empty())
        return nullptr;
    auto info = std::make_shared<LevelExtensionInfo>(TemplateReference::Find(*name));
    info->ReadChildren(element, reader);
    return info;
}

void LevelExtensionInfo::Serialize(pugi::xml_node& parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    if (type.name.empty())
        return;
    element.append_attribute("type").set_value(type.name.c_str());
    WriteChildren(element);
}

// Refills an existing extension and keeps its type, which the "info" element does not carry. That
// element is fetched before anything is cleared, so if the reader throws over it the old contents
// survive.
void LevelExtensionInfo::Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader) {
    const pugi::xml_node info = reader.Child(element, "info");
    slotParameters.clear();
    levelParameters.clear();
    lookup.reset();
    ReadChildren(info, reader);
}

// Counterpart of the in-place reading above: the type is not written, so whoever reads this back
// must already have an extension of the right type.
void LevelExtensionInfo::Serialize(pugi::xml_node& element) const {
    pugi::xml_node info = element.append_child("info");
    WriteChildren(info);
}
