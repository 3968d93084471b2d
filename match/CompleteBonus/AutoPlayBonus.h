#pragma once

#include "engine/runtime/Routine.h"

#include "board/Items/ILevelRuleExclusive.h"
#include "match/CompleteBonus/CompleteBonus.h"

/// The game plays the moves left by itself at ten times the speed: one swap of the best move per
/// pass, or, with no move even after a shuffle, 10 points per move every 0.1 s. Needs the swap
/// rule.
class AutoPlayBonus : public CompleteBonus, public ILevelRuleExclusive {
    ENGINE_OBJECT(AutoPlayBonus, CompleteBonus)

public:
    static constexpr float kTimeScale = 10.0f; // kept until the page framework shows a page
    static constexpr const char* kWrongRule =
        "AutoPlayBonus: the level's rule is not the swap rule; the bonus counts as complete";

    AutoPlayBonus() = default;

    /// No move is left.
    bool IsComplete() override;
    engine::Routine Logic() override;
    /// A session whose rule is the swap rule or one of its subclasses.
    bool IsCompatibleWith(const BoardSession& session) const override;
};
