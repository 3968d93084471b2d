#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "match/CompleteBonus/CompleteBonus.h"

#include <vector>

class RocketEffect;
class Slot;

/// Rockets rain onto the board, one per move left (at most `bombsCount` per pass); each one that
/// lands spends a move and blasts its cell and the eight around it.
class AirstrikeBonus : public CompleteBonus {
    ENGINE_OBJECT(AirstrikeBonus, CompleteBonus)

public:
    AirstrikeBonus() = default;

    int bombsCount = 8;                             // rockets per pass at most (template data)
    engine::Ref<RocketEffect> rocketEffect;         // the rocket template; null: cells are hit at once
    std::vector<engine::Ref<RocketEffect>> rockets; // launched in the current pass

    /// No move is left.
    bool IsComplete() override;
    /// Picks the cells, launches the rockets 0.1 s apart (greatest x + y first) and waits until
    /// every rocket has landed.
    engine::Routine Logic() override;
    /// One landing: spends a move, pushes the chips away, hits the cell alone and its live active
    /// neighbours (found by position, so walls shield nothing) as one blast, and shows the score.
    void Hit(Slot& slot);

    /// The cells one pass strikes, in launch order: `count` active cells drawn at random, sorted
    /// by x + y, greatest first. Fewer when skip is pressed while they are drawn.
    std::vector<engine::Ref<Slot>> PickTargets(int count) const;

private:
    /// Launches a rocket at `slot`; false when there is no rocket template.
    bool Launch(Slot& slot);
};
