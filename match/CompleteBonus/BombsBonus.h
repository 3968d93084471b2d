#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/Items/ContentMarkers.h"
#include "match/CompleteBonus/CompleteBonus.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class CollectionEffect;
class IBomb;
class ISlotContent;
class Slot;

/// Bombs fly from the moves counter onto plain chips, one per move left (at most `bombsCount`
/// per pass), then every bomb on the board is set off, one at a time. The default bonus.
///
/// Bomb templates are named, not referenced: they are looked up in the scene's `Content` when a
/// bomb is drawn, and a name the registry lacks is logged once and puts no bomb (its move is
/// still spent), so the bonus works with whatever bomb pieces the build has.
class BombsBonus : public CompleteBonus, public IDefault {
    ENGINE_OBJECT(BombsBonus, CompleteBonus)

public:
    static constexpr const char* kEmitterTag = "MovesCounter";
    static constexpr float kExplodeAgainAfter = 6.0f; // real seconds a bomb may linger
    static constexpr float kGiveUpAfter = 8.0f;       // real seconds after which the phase ends

    BombsBonus() = default;

    int bombsCount = 8;                       // bombs per pass at most (template data)
    std::vector<std::string> bombTypes;       // bomb chip template names (template data)
    engine::Ref<CollectionEffect> nodeEffect; // the flight from the counter; null: bombs appear at once
    /// Bombs told to explode with the real time each was first seen, in the order they were seen.
    std::vector<std::pair<engine::Ref<ILiveContent>, float>> BombsSentForDestruction;

    /// No bomb type at all; else no move left and no active bomb on the board.
    bool IsComplete() override;
    engine::Routine Logic() override;
    /// Sets off the board's bombs every 0.2 s, one drawn at random, until none is left or skip is
    /// pressed. A bomb still lingering after 6 s is told again; one still being destroyed after
    /// 8 s ends the phase (as a skip).
    engine::Routine CollapseAllPowerups();
    /// Every live active content that is a bomb. Valid for the current call.
    static std::vector<IBomb*> FindPowerups();

    /// The cells one pass drops onto, in drop order: active cells without a block holding a
    /// plain chip, cut down to `count` at random (never drawing from an empty range) and shuffled
    /// uniformly.
    std::vector<engine::Ref<Slot>> PickTargets(int count) const;

private:
    /// Spends a move and drops one bomb onto `cell` (flown from `emitter` when there is a flight
    /// template); with no move to spend the cell only leaves the candidates.
    void Send(Slot& cell, engine::GameObject* emitter);
    /// Puts the bomb `templateName` into `cell` and takes the cell off `candidates`.
    void Arrive(const engine::Ref<Slot>& cell, const std::string& templateName);

    std::vector<engine::Ref<Slot>> candidates; // cells still waiting for their bomb
    std::set<std::string> missingReported;     // bomb names already logged as missing
};
