/*
 * Looks up, replaces, copies and converts to XML what one level cell holds. Chip and block have no
 * fields of their own: they are found in `content` by type, so that list is the only record of
 * them and its order decides which entry counts as first. One table of flags drives copying,
 * writing and reading alike.
 */
#include "board/SlotSettings.h"

#include "board/LevelXmlReader.h"

#include <pugixml.hpp>

#include <algorithm>

namespace {

// The flags in file order, with the attribute names the file uses.
struct FlagField {
    const char* name;
    // A pointer to member, so that one loop can reach the same flag in whichever `SlotSettings` it
    // is applied to.
    bool SlotSettings::*field;
};

// A flag without a row here would be neither copied, written nor read. A new row also makes its
// attribute required, so files that lack it no longer load.
constexpr FlagField kFlags[] = {
    {"spawn", &SlotSettings::spawn},
    {"exitPoint", &SlotSettings::exitPoint},
    {"disableShuffle", &SlotSettings::disableShuffle},
    {"disableJamSpread", &SlotSettings::disableJamSpread},
    {"disableIceCreamMachine", &SlotSettings::disableIceCreamMachine},
    {"disableCake", &SlotSettings::disableCake},
    {"balloonSpawnPoint", &SlotSettings::balloonSpawnPoint},
};

} // namespace

std::shared_ptr<SlotContent> SlotSettings::First(SlotContent::Type type) const {
    for (const std::shared_ptr<SlotContent>& entry : content)
        if (entry->type == type)
            return entry;
    return nullptr;
}

std::shared_ptr<SlotContent> SlotSettings::current() const {
    std::shared_ptr<SlotContent> found = block();
    return found ? found : chip();
}

void SlotSettings::Replace(SlotContent::Type type, const std::shared_ptr<SlotContent>& entry) {
    // Held first: the entry may be one of those removed.
    const std::shared_ptr<SlotContent> keep = entry;
    // Entries of other types keep their order. With chips A and B and block C, `SetChip(B)` leaves
    // C here and then appends B, giving C, B.
    content.erase(std::remove_if(content.begin(), content.end(),
                                 [type](const std::shared_ptr<SlotContent>& e) { return e->type == type; }),
                  content.end());
    if (!keep)
        return;
    // This changes the caller's own object, so whoever else holds the entry sees the new type too.
    keep->type = type;
    content.push_back(keep);
}

std::shared_ptr<SlotContent> SlotSettings::GetSlotContent(std::string_view contentName) const {
    for (const std::shared_ptr<SlotContent>& entry : content)
        if (entry->name == contentName)
            return entry;
    return nullptr;
}

std::shared_ptr<SlotSettings> SlotSettings::Clone() const {
    auto copy = std::make_shared<SlotSettings>(position);
    for (const FlagField& flag : kFlags)
        (*copy).*flag.field = this->*flag.field;
    copy->content.reserve(content.size());
    for (const std::shared_ptr<SlotContent>& entry : content)
        copy->content.push_back(entry->Clone());
    // Each setter removes all entries of its type and appends one, so the copy keeps only the
    // first chip and the first block. The chip goes first to leave the block last: chip, modifier,
    // block becomes modifier, block, chip and then modifier, chip, block.
    const std::shared_ptr<SlotContent> chipEntry = copy->chip();
    copy->SetChip(chipEntry ? chipEntry->Clone() : nullptr);
    const std::shared_ptr<SlotContent> blockEntry = copy->block();
    copy->SetBlock(blockEntry ? blockEntry->Clone() : nullptr);
    return copy;
}

void SlotSettings::Serialize(pugi::xml_node& parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    element.append_attribute("position").set_value(position.ToString().c_str());
    for (const FlagField& flag : kFlags)
        element.append_attribute(flag.name).set_value(this->*flag.field ? "true" : "false");
    for (const std::shared_ptr<SlotContent>& entry : content)
        entry->Serialize(element, "c");
}

std::shared_ptr<SlotSettings> SlotSettings::Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader) {
    auto slot = std::make_shared<SlotSettings>(reader.Coordinate(element, "position"));
    // `Flag` throws on a missing or unknown value, so a returned cell has had all its flags read.
    for (const FlagField& flag : kFlags)
        (*slot).*flag.field = reader.Flag(element, flag.name);
    for (const pugi::xml_node child : element.children("c"))
        slot->content.push_back(SlotContent::Deserialize(child, reader));
    return slot;
}
