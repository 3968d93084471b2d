#pragma once

#include "engine/runtime/Routine.h"

#include "board/Items/Mixes/IChipMix.h"

/// Hands the whole mix to one of the two chips: the `IMixable` one with the higher mixing
/// priority (the second chip on a tie) runs its mixing routine with the other as partner.
class IMixableChipMix : public IChipMix {
    ENGINE_OBJECT(IMixableChipMix, IChipMix)

public:
    static constexpr const char* kNoMixable = "IMixableChipMix: one of mixed chips must implement IMixable interface";

    IMixableChipMix() = default;

    engine::Routine logic; // the leading chip's mixing routine, made by `Prepare`

    /// Throws std::runtime_error with `kNoMixable` when neither chip is `IMixable`.
    void Prepare(IChip& firstChip, IChip& secondChip) override;
    engine::Routine Destroying() override;
};
