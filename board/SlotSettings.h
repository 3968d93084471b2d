#pragma once

#include "board/SlotContent.h"
#include "core/Assistants/GameCore/int2.h"

#include <memory>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
} // namespace pugi

class LevelXmlReader;

/// One existing cell of a level: its position, seven flags the game carries but does not read
/// during play, and what it holds at the start, in file order.
class SlotSettings {
public:
    SlotSettings() = default;
    explicit SlotSettings(const Tavrik::GameCore::int2& cell) : position(cell) {}

    Tavrik::GameCore::int2 position;
    bool spawn = false;
    bool exitPoint = false;
    bool disableShuffle = false;
    bool disableJamSpread = false;
    bool disableIceCreamMachine = false;
    bool disableCake = false;
    bool balloonSpawnPoint = false;
    std::vector<std::shared_ptr<SlotContent>> content; // owned: a cell's copy copies its entries

    /// The first entry of type `Chip`; null when none.
    std::shared_ptr<SlotContent> chip() const { return First(SlotContent::Type::Chip); }
    /// The first entry of type `Block`; null when none.
    std::shared_ptr<SlotContent> block() const { return First(SlotContent::Type::Block); }
    /// The block when there is one, else the chip; null when neither.
    std::shared_ptr<SlotContent> current() const;
    /// Removes every `Chip` entry; a given entry becomes a `Chip` and is appended at the end.
    void SetChip(const std::shared_ptr<SlotContent>& entry) { Replace(SlotContent::Type::Chip, entry); }
    /// Removes every `Block` entry; a given entry becomes a `Block` and is appended at the end.
    void SetBlock(const std::shared_ptr<SlotContent>& entry) { Replace(SlotContent::Type::Block, entry); }

    /// Whether an entry has that template name.
    bool HasContent(std::string_view contentName) const { return GetSlotContent(contentName) != nullptr; }
    /// The first entry with that template name; null when none.
    std::shared_ptr<SlotContent> GetSlotContent(std::string_view contentName) const;

    /// A copy with copies of every entry, the chip entry and then the block entry moved to the end.
    std::shared_ptr<SlotSettings> Clone() const;

    /// Appends a "slot"-form element: "position", the seven flags, then one "c" per entry.
    void Serialize(pugi::xml_node& parent, const char* elementName) const;
    /// Reads a "slot" element: all eight attributes are required; only children named "c" are read.
    static std::shared_ptr<SlotSettings> Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader);

private:
    std::shared_ptr<SlotContent> First(SlotContent::Type type) const;
    void Replace(SlotContent::Type type, const std::shared_ptr<SlotContent>& entry);
};
