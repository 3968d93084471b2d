#pragma once

#include "engine/runtime/Event.h"

#include "board/Items/ContentMarkers.h"
#include "board/Items/IChip.h"
#include "board/Items/IDestroyable.h"

/// A colourless chip that is never matched; it breaks when a chip in one of its four straight
/// neighbours is destroyed by a match.
class StoneChip : public IChip, public IDestroyable, public IGeneratedWithProbability, public IGenerated {
    ENGINE_OBJECT(StoneChip, IChip)

public:
    StoneChip() = default;

    /// No score point.
    engine::Routine Destroying() override;
    int destroyReward() const override { return 1; }

    /// Registration; from now on it watches contents about to be destroyed.
    void Initialize() override;
    void OnKill() override;

    /// Hits its own cell when `content` is a non-stone chip next to it (not diagonally) that a
    /// match is destroying.
    void OnChipDestroyed(ISlotContent& content);

    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

private:
    engine::EventToken listener = engine::kNoEventToken;
};
