#pragma once

#include "engine/runtime/Ref.h"

#include "board/Effects/StrikeEffect.h"
#include "match/Features/Boosters/BombBoopsters/BombBoopsters.h"

#include <string>

/// Drops `bombCount` bombs of the short name `BombShortName`, by default a colour bomb ("CB").
class RainbowBooster : public BombBoopsters {
    ENGINE_OBJECT(RainbowBooster, BombBoopsters)

public:
    RainbowBooster() = default;

    std::string BombShortName = "CB";
    int bombCount = 1;
    engine::Ref<StrikeEffect> effect; // the flight's template; may be null

    int GetCount() const override { return bombCount; }
    std::string GetShortName(int /*index*/) const override { return BombShortName; }
    const StrikeEffect* GetNodeEffect() const override { return effect.Get(); }
};
