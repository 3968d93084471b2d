#pragma once

#include "engine/runtime/Ref.h"

#include "board/Effects/StrikeEffect.h"
#include "match/Features/Boosters/BombBoopsters/BombBoopsters.h"

#include <string>
#include <vector>

/// Drops one bomb of each short name in `BombShortNames`; bomb `index` takes the entry at
/// `index`, the first entry for an index outside the list. Dropped last to first.
class DirectionalBombBooster : public BombBoopsters {
    ENGINE_OBJECT(DirectionalBombBooster, BombBoopsters)

public:
    DirectionalBombBooster() = default;

    std::vector<std::string> BombShortNames{"SB", "vB", "XB", "hB"};
    engine::Ref<StrikeEffect> effect; // the flight's template; may be null

    int GetCount() const override { return static_cast<int>(BombShortNames.size()); }
    std::string GetShortName(int index) const override;
    const StrikeEffect* GetNodeEffect() const override { return effect.Get(); }
};
