#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/Items/ILevelRuleExclusive.h"
#include "match/Features/Boosters/ISingleUseBooster.h"

#include <vector>

class IEffect;
class RocketEffect;
class Slot;

/// Repaints a patch of the board in one of the level's colours: a random walk of up to
/// `chipsCount` coloured cells, each reached by a rocket from below the board (the object tagged
/// "BottomDeep"), 0.1 s apart. Only under the tap and chain rules.
class PaintBooster : public ISingleUseBooster, public ILevelRuleExclusive {
    ENGINE_OBJECT(PaintBooster, ISingleUseBooster)

public:
    static constexpr const char* kEmitterTag = "BottomDeep";
    static constexpr const char* kSound = "WeedCrush";
    static constexpr float kSpacing = 0.1f; // seconds between two rockets

    PaintBooster() = default;

    int chipsCount = 12;
    engine::Ref<IEffect> paintEffect;       // template data kept for the editor; not used here
    engine::Ref<RocketEffect> rocektEffect; // the rocket template; without one cells repaint at once

    /// The tap and the chain rule.
    bool IsCompatibleWith(const BoardSession& session) const override;
    engine::Routine Logic() override;

    /// Takes up to `count` cells out of `pool` as a random walk over the eight sides: each next
    /// cell is a random pool neighbour of the last one, or any random pool cell when the walk is
    /// stuck. All of them when the pool holds fewer. Engine random stream.
    static std::vector<Slot*> Walk(std::vector<Slot*> pool, int count);

private:
    static engine::Routine Work(engine::Ref<PaintBooster> self);
};
