#pragma once

#include "core/Assistants/GameCore/ILiveContent.h"

#include <memory>

namespace pugi {
class xml_node;
} // namespace pugi

class LevelExtensionInfo;

/// A board-wide feature that is not a piece in a cell (walls, falling directions). The builder
/// makes one live copy per entry of the level, once the cells, their links and falling maps
/// exist, hands it its entry and calls `Setup`.
class ILevelExtension : public ILiveContent {
    ENGINE_OBJECT(ILevelExtension, ILiveContent)

public:
    ILevelExtension() = default;

    std::shared_ptr<LevelExtensionInfo> info; // the entry it was made from

    /// Applies the feature to the built board.
    virtual void Setup(LevelExtensionInfo& entry) = 0;
    /// The saved-session form: the entry's cells and level parameters read back into `entry`.
    virtual void Deserialize(const pugi::xml_node& element, LevelExtensionInfo& entry);
    /// Writes the entry in the saved-session form; nothing without an entry.
    virtual void Serialize(pugi::xml_node& element) const;
};
