#pragma once

#include "engine/runtime/Ref.h"

#include "board/Effects/ParticleEffect.h"
#include "core/Assistants/GameCore/Side.h"

#include <vector>

/// A burst with one beam per direction: the beam is the child effect "Effector", turned to the
/// first side and copied for each further side before the effect plays. Without an effector it
/// is never complete, so its timer never kills it.
class LineExplosionEffect : public ParticleEffect {
    ENGINE_OBJECT(LineExplosionEffect, ParticleEffect)

public:
    static constexpr const char* kEffectorName = "Effector";

    LineExplosionEffect() = default;

    engine::Ref<IEffect> effector; // the beam of the child "Effector"; null when there is none

    /// Registration: finds the effector, then the effect's own players.
    void Initialize() override;
    /// Turns the effector to the first side and activates it; each further side gets a copy of
    /// it beside it, turned to that side. Nothing without an effector or sides.
    void SetSides(const std::vector<Tavrik::GameCore::Side>& sides);
    /// Particle time over, and the effector exists.
    bool IsComplete() override;
};
