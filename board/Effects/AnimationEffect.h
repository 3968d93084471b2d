#pragma once

#include "board/Effects/IEffect.h"

#include <functional>

/// An effect that plays its clip "Effect" and is complete once the clip player has stopped.
class AnimationEffect : public IEffect {
    ENGINE_OBJECT(AnimationEffect, IEffect)

public:
    static constexpr const char* clipName = "Effect";

    AnimationEffect() = default;

    std::function<void()> OnDone; // run when the effect is killed; may be empty

    void Launch() override;
    /// Complete when the clip player plays nothing (at once without an animator).
    bool IsComplete() override;
    /// Runs `OnDone`, then leaves the gravity lockers.
    void OnKill() override;
};
