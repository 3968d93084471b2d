#pragma once

#include "board/ItemColor.h"
#include "board/Items/Mixes/IChipMix.h"
#include "core/Assistants/GameCore/int2.h"

/// Hits the two rings of cells around the mix cell, ring 1 then ring 2, 0.1 s apart, then shows
/// the summed rewards of the two chips at the mix cell. The mix cell itself is not hit.
class BigExplosionMix : public IChipMix {
    ENGINE_OBJECT(BigExplosionMix, IChipMix)

public:
    static constexpr float kRingDelay = 0.1f; // seconds of game time after each ring

    BigExplosionMix() = default;

    Tavrik::GameCore::int2 position;      // the second chip's cell
    ItemColor color = ItemColor::Unknown; // the score label's colour
    int score = 0;                        // the two chips' destroy rewards

    void Prepare(IChip& firstChip, IChip& secondChip) override;
    engine::Routine Destroying() override;
};
