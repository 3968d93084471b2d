#pragma once

#include "board/Items/Chips/GeneratedChipController.h"

#include <unordered_map>

/// A chip dropped by chance, with a probability per generator cell.
class GeneratedWithProbability : public GeneratedChipController {
public:
    static constexpr const char* keyFormat = "probability_{0}"; // {0}: the chip template's name

    std::unordered_map<Tavrik::GameCore::int2, float> mask; // probability per generator cell

    /// Stores the value clamped to 0..1.
    void SetProbabilityMask(const Tavrik::GameCore::int2& position, float value);
    /// 0 for a cell without a value.
    float GetMask(const Tavrik::GameCore::int2& position) const;
    /// True when 1.8 times the cell's probability beats one uniform draw of the engine's
    /// generator, so a probability of 0.56 or more always wins.
    bool CanItBeGenerated(const Tavrik::GameCore::int2& position) override;
};
