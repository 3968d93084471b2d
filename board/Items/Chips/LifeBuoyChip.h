#pragma once

#include "board/Items/ContentMarkers.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/IGoalExclusive.h"
#include "board/Items/INeedToBeSetup.h"

/// The soda chip of flood levels: a coloured chip allowed only with the flood goal.
class LifeBuoyChip : public IChip,
                     public IColored,
                     public IDestroyable,
                     public INeedToBeSetup,
                     public IGoalExclusive,
                     public IGeneratedWithProbability,
                     public IGenerated {
    ENGINE_OBJECT(LifeBuoyChip, IChip)

public:
    LifeBuoyChip() = default;

    ItemColor _color = ItemColor::Unknown; // template data; set by the set-up

    ItemColor color() const override { return _color; }
    void SetColor(ItemColor value) override { _color = value; }

    /// Adds a score point, then plays its destroying.
    engine::Routine Destroying() override;
    int destroyReward() const override { return 1; }

    /// Only the flood goal ("FloodGoal").
    bool IsCompatibleWithGoal(const engine::Component& goal) const override;
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    /// A chip still `Unknown` gets a colour drawn uniformly from the session's mask.
    void OnSetup(Slot& slot) override;

    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;
};
