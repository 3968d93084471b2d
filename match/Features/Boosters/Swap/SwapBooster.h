#pragma once

#include "engine/runtime/Ref.h"

#include "match/Features/Boosters/IMultipleUseBooster.h"

class Slot;

/// Exchanges two neighbouring chips without spending a move: the player picks a chip, then one
/// of its straight neighbours; the two cells then hold each other's chips.
class SwapBooster : public IMultipleUseBooster {
    ENGINE_OBJECT(SwapBooster, IMultipleUseBooster)

public:
    SwapBooster() = default;

    float swap_duration = 0.2f; // seconds of the exchange (template data)
    engine::Ref<Slot> slot;     // the first pick
    engine::Ref<Slot> slot2;    // the second pick
    float time = 0.0f;          // the eased progress of the exchange

    engine::Routine Logic() override;
    void OnClick(Slot* value);
    void OnClick2(Slot* value);

private:
    static engine::Routine Work(engine::Ref<SwapBooster> self);
    static engine::Routine Exchange(engine::Ref<SwapBooster> self);
};
