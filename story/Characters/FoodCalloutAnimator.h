#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class SpriteRenderer;
} // namespace engine

/// A waiting customer's patience ring. From the moment it is enabled, at every physics step
/// while waiting, the share of the patience used (real time over `duration`) empties the ring
/// (the wait sprite's "_Arc2", when it shows an arc at all) and picks the expression picture;
/// once more than 0.99 of it is used, `OnExhausted` runs and the wait ends. A patience of 0 or
/// less runs out at the first step; a ring without pictures shows none.
class FoodCalloutAnimator : public engine::Behaviour {
    ENGINE_OBJECT(FoodCalloutAnimator, engine::Behaviour)

public:
    engine::Color StartColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Color EndColor{1.0f, 0.0f, 0.0f, 1.0f};
    float duration = 100.0f; // seconds of patience
    float remainingTime = 100.0f;
    engine::Ref<engine::SpriteRenderer> waitSprite; // its material float "_Arc2" is the ring
    std::string radial;                             // not used
    std::vector<std::string> expressions;           // sprite names, calm first
    engine::Ref<engine::SpriteRenderer> currExpression;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::function<void()> OnExhausted; // may be empty
    float t = 0.0f;
    bool IsWaiting = false;
    float startTime = 0.0f; // real time the ring was enabled
    float progress = 0.0f;  // 0..1 and on: share of the patience used
    float elapsedTime = 0.0f;
    int emotionEndex = 0; // the expression shown; -1 before any

    /// Starts waiting `Time` seconds; `OnAngry` runs when the patience is used up.
    void ResetTime(float Time, std::function<void()> OnAngry);
    /// One step of the wait (what each physics step runs while waiting).
    void Progress();

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
};
