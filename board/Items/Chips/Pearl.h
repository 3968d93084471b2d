#pragma once

#include "engine/runtime/Event.h"

#include "board/Items/ContentMarkers.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"

/// A chip that matches every colour; while it is part of a chain being drawn it shows the
/// chain's colour.
class Pearl : public IChip,
              public IColored,
              public IDestroyable,
              public IGeneratedWithProbability,
              public IGenerated,
              public IShuffled {
    ENGINE_OBJECT(Pearl, IChip)

public:
    Pearl() = default;

    /// Always `Universal`.
    ItemColor color() const override { return ItemColor::Universal; }
    /// The colour it reports never changes.
    void SetColor(ItemColor /*value*/) override {}

    /// Unpresses first, so it stops following a chain. No score point.
    engine::Routine Destroying() override;
    int destroyReward() const override { return 1; }

    /// The base press, then it follows the chain colour.
    void OnPress() override;
    /// The base unpress, stops following and turns `Universal` again.
    void OnUnpress() override;
    /// Leaves the chain event.
    void OnKill() override;

    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

private:
    void OnStackCountChanged();
    void StopListening();

    engine::EventToken chainListener = engine::kNoEventToken;
};
