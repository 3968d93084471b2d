#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/Effects/StrikeEffect.h"
#include "core/Assistants/GameCore/FloatRange.h"

namespace engine {
class TrailRenderer;
} // namespace engine

/// A flight that comes in along a curve: it leaves its start point and reaches the target
/// exactly when `time` has run from 1 down to 0 at `_speed` per second, bent by `offset`. With
/// `isKiteBomb` it flies the kite flight instead: kites take off at least 0.25 s of real time
/// apart, rise above the target and come down onto it.
class NodeEffect : public StrikeEffect {
    ENGINE_OBJECT(NodeEffect, StrikeEffect)

public:
    static constexpr float kKiteSpacing = 0.25f; // seconds of real time between kite launches
    static constexpr const char* kKiteSound = "Jam/PlaneLaunching";

    NodeEffect() = default;

    // --- Settings (template data) ---
    Tavrik::GameCore::FloatRange speed{1.0f, 1.0f};         // fractions of the flight per second
    Tavrik::GameCore::FloatRange offsetDistace{0.0f, 0.0f}; // world units
    Tavrik::GameCore::FloatRange offsetAngle{0.0f, 360.0f}; // degrees

    // --- State ---
    engine::Ref<engine::TrailRenderer> trail; // the object's own; null when it has none
    float _speed = 1.0f;
    engine::Vector3 offset{0.0f, 0.0f, 0.0f};
    float time = 1.0f; // the part of the flight still to go

    /// Real time of the last kite launch, shared by every kite.
    static float CoolDownTime;

    /// Registration: the trail, a speed and an offset drawn from the ranges, then the effect's own.
    void Initialize() override;
    /// The kite flight with `isKiteBomb`, else the strike flight.
    void Launch() override;
    engine::Vector3 GetNewPosition(const engine::Vector3& aim) override;
    /// Waits the trail's time, so it fades out before the effect goes.
    engine::Routine Death() override;

private:
    engine::Routine KiteFlight();
};
