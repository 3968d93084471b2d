#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "match/Features/Boosters/ISingleUseBooster.h"

class StrikeEffect;

/// Adds moves to the level: one icon per move flies from below the board (the object tagged
/// "BottomDeep") to the moves counter (tagged "MovesCounter"), 0.2 s apart, and each adds its
/// move when it lands. Without the effect or either anchor the moves are added at once.
class ExtraMovesBooster : public ISingleUseBooster {
    ENGINE_OBJECT(ExtraMovesBooster, ISingleUseBooster)

public:
    static constexpr const char* kEmitterTag = "BottomDeep";
    static constexpr const char* kGoalTag = "MovesCounter";
    static constexpr float kSpacing = 0.2f; // seconds between two icons

    ExtraMovesBooster() = default;

    int movesCount = 5;
    engine::Ref<StrikeEffect> effect; // the flying icon's template; may be null
    std::string effectIcon;           // the sprite a collection flight shows; empty keeps its own

    engine::Routine Logic() override;

private:
    static engine::Routine Work(engine::Ref<ExtraMovesBooster> self);
};
