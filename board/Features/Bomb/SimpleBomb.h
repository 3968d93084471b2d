#pragma once

#include "engine/runtime/Routine.h"

#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/INeedToBeSetup.h"

/// The area bomb: when destroyed it hits its own cell and the eight around it at once, as one
/// `BombExplosion` group. Neighbours are found by position, so walls shield nothing.
class SimpleBomb : public IChip, public IColored, public IBomb, public IDestroyable, public INeedToBeSetup {
    ENGINE_OBJECT(SimpleBomb, IChip)

public:
    static constexpr float kPushRadius = 3.0f;
    static constexpr float kPushForce = 100.0f;

    SimpleBomb() = default;

    ItemColor _color = ItemColor::Unknown; // template data; set by the set-up

    ItemColor color() const override { return _color; }
    void SetColor(ItemColor value) override { _color = value; }

    /// Waits one frame.
    engine::Routine PreDestroying() override;
    engine::Routine Destroying() override;
    int destroyReward() const override { return 3; }
    void Explode() override;

    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    void OnSetup(Slot& slot) override;

    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;
};
