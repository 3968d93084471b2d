#pragma once

#include "engine/runtime/Ref.h"

#include "match/Features/Boosters/IMultipleUseBooster.h"

class RocketEffect;
class Slot;
class StrikeEffect;

/// Clears every chip of the colour the player picks: a rocket flies up to the picked cell and
/// sends a strike from there to each cell of that colour, which is hit when the strike lands.
class FireworkBooster : public IMultipleUseBooster {
    ENGINE_OBJECT(FireworkBooster, IMultipleUseBooster)

public:
    FireworkBooster() = default;

    engine::Ref<RocketEffect> rocketEffect; // the rocket template; without one the strikes start at once
    engine::Ref<StrikeEffect> strikeEffect; // the strike template; without one each cell is hit at once
    engine::Ref<Slot> slot;                 // the cell tapped last

    /// Clears `slot` and `canceled`.
    void Initialize() override;
    engine::Routine Logic() override;
    void OnClick(Slot* value);

private:
    static engine::Routine Work(engine::Ref<FireworkBooster> self);
};
