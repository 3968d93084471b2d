#pragma once

#include "board/Items/ILevelExtension.h"

/// Per-cell falling directions: a cell's entry names the straight sides ("Right", "Top",
/// "Left", "Bottom") its chips leave by; a cell without an entry keeps its chips.
class AntiGravitation : public ILevelExtension {
    ENGINE_OBJECT(AntiGravitation, ILevelExtension)

public:
    AntiGravitation() = default;

    /// Replaces every cell's falling sides by those of its entry, then recomputes its targets.
    /// Reading a side adds it to the entry (value 0) when it is missing.
    void Setup(LevelExtensionInfo& entry) override;
};
