#pragma once

#include "board/Items/ContentMarkers.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/IDefaultSlotContent.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/INeedToBeSetup.h"

/// The default coloured chip that fills the board.
///
/// `IColored` is the last base, so that its table pointer lies next to `_color`: board searches
/// read both for every cell, and this way they share a memory line.
class SimpleChip : public IChip,
                   public IDestroyable,
                   public IDefaultSlotContent,
                   public INeedToBeSetup,
                   public IShuffled,
                   public IColored {
    ENGINE_OBJECT(SimpleChip, IChip)

public:
    SimpleChip() = default;

    ItemColor _color = ItemColor::Unknown; // template data; set by the set-up

    ItemColor color() const override { return _color; }
    void SetColor(ItemColor value) override { _color = value; }

    /// Adds a score point, then plays its destroying (nothing to wait for without a clip player).
    engine::Routine Destroying() override;
    int destroyReward() const override { return 1; }

    bool CanBeSetInNewSlot(const LevelDesign& design, const SlotSettings& slot) const override;
    /// Repaints with the entry's "color".
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    /// A chip still `Unknown` gets a colour drawn uniformly from the session's mask.
    void OnSetup(Slot& slot) override;

    /// The attribute "color", the colour's number.
    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;
};
