#pragma once

#include "board/Effects/IEffect.h"

/// An effect that plays every particle system on its object and below it with one random seed,
/// so all of them look alike in one burst, and is complete once the longest of them is over.
class ParticleEffect : public IEffect {
    ENGINE_OBJECT(ParticleEffect, IEffect)

public:
    ParticleEffect() = default;

    float deathTime = 0.0f; // game time at which it is complete; set by `Launch`

    /// Plays the sound "Destroying", seeds and starts the systems that are not playing yet and
    /// sets `deathTime` from the longest main duration plus start-lifetime multiplier.
    void Launch() override;
    bool IsComplete() override;
};
