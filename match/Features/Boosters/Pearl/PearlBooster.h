#pragma once

#include "engine/runtime/Routine.h"

#include "board/Items/ILevelRuleExclusive.h"
#include "match/Features/Boosters/ISingleUseBooster.h"

/// Fills the board with pearls: eight at once, then two more every fifth reaction cycle for the
/// rest of the level, through a `ChipsProvider` kept among the session's reactions. Only under
/// the tap and chain rules.
class PearlBooster : public ISingleUseBooster, public ILevelRuleExclusive {
    ENGINE_OBJECT(PearlBooster, ISingleUseBooster)

public:
    static constexpr int kFirstDelivery = 8;

    PearlBooster() = default;

    /// The tap and the chain rule.
    bool IsCompatibleWith(const BoardSession& session) const override;
    engine::Routine Logic() override;

private:
    static engine::Routine Work();
};
