#pragma once

#include "engine/base/Math.h"

#include "board/Effects/StrikeEffect.h"
#include "core/Assistants/GameCore/FloatRange.h"

#include <optional>

/// A rocket: it flies at constant speed, aiming first at the target moved by `offset` and
/// sliding its aim onto the target as it covers the first distance, so it comes in on a curve.
class RocketEffect : public StrikeEffect {
    ENGINE_OBJECT(RocketEffect, StrikeEffect)

public:
    RocketEffect() = default;

    // --- Settings (template data) ---
    Tavrik::GameCore::FloatRange speed{5.0f, 5.0f};         // world units per second
    Tavrik::GameCore::FloatRange offsetDistace{0.0f, 0.0f}; // world units
    Tavrik::GameCore::FloatRange offsetAngle{0.0f, 360.0f}; // degrees

    // --- State ---
    float _speed = 5.0f;
    engine::Vector3 offset{0.0f, 0.0f, 0.0f};
    std::optional<float> distance; // unset until the first step

    /// Registration: a speed and an offset drawn from the ranges, then the effect's own.
    void Initialize() override;
    engine::Vector3 GetNewPosition(const engine::Vector3& aim) override;
};
