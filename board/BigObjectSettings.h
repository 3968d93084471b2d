#pragma once

#include "board/BlockDataBigObject.h"
#include "board/SlotContent.h"
#include "core/Assistants/GameCore/int2.h"

#include <memory>

namespace pugi {
class xml_node;
} // namespace pugi

class LevelXmlReader;

/// A multi-cell object of a level: its content entry, its anchor cell and its holder data.
class BigObjectSettings {
public:
    /// At (0, 0) with an empty content entry and empty holder data.
    BigObjectSettings();
    /// At `anchor`, with an empty content entry and empty holder data.
    explicit BigObjectSettings(const Tavrik::GameCore::int2& anchor);

    std::shared_ptr<SlotContent> content;                   // never null
    std::shared_ptr<Tavrik::GameCore::int2> position;       // never null; shared with copies
    std::shared_ptr<BlockDataBigObject> blockDataBigObject; // never null; shared with copies

    /// The anchor cell.
    const Tavrik::GameCore::int2& anchor() const { return *position; }

    /// A copy with its own copy of the content entry; the position and the holder data are
    /// the same objects as this one's.
    std::shared_ptr<BigObjectSettings> Clone() const;

    /// Appends a "bigObject"-form element: "position", then "BlockDataBigObject" and "c".
    void Serialize(pugi::xml_node& parent, const char* elementName) const;
    /// "position" and both children are required.
    static std::shared_ptr<BigObjectSettings> Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader);
};
