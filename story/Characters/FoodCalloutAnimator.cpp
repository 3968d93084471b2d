/*
 * Runs a waiting customer's patience from a real-time clock. OnEnable sets the clock's start,
 * ResetTime sets the length and the callback, and FixedUpdate calls Progress while IsWaiting is
 * set. Because ResetTime leaves the clock alone, a ring enabled 20 s earlier and given 40 s begins
 * half used up.
 */
#include "story/Characters/FoodCalloutAnimator.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"

#include <cmath>
#include <utility>

ENGINE_REGISTER(FoodCalloutAnimator) {
    type.Field("StartColor", &FoodCalloutAnimator::StartColor)
        .Field("EndColor", &FoodCalloutAnimator::EndColor)
        .Field("duration", &FoodCalloutAnimator::duration)
        .Field("waitSprite", &FoodCalloutAnimator::waitSprite)
        .Field("expressions", &FoodCalloutAnimator::expressions)
        .Field("currExpression", &FoodCalloutAnimator::currExpression)
        .Field("spriteRenderer", &FoodCalloutAnimator::spriteRenderer);
}

void FoodCalloutAnimator::Start() {
    if (engine::SpriteRenderer* sprite = spriteRenderer.Get())
        sprite->color = StartColor;
}

void FoodCalloutAnimator::OnEnable() { startTime = engine::Time::realtimeSinceStartup(); }

void FoodCalloutAnimator::ResetTime(float Time, std::function<void()> OnAngry) {
    IsWaiting = true;
    OnExhausted = std::move(OnAngry);
    t = 0.0f;
    duration = Time;
    remainingTime = Time;
    // Replaces whatever colours the fields held, so each wait begins with a green sprite.
    StartColor = engine::Color(0.0f, 1.0f, 0.0f, 1.0f);
    EndColor = engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    if (engine::SpriteRenderer* sprite = spriteRenderer.Get())
        sprite->color = StartColor;
}

void FoodCalloutAnimator::FixedUpdate() {
    if (IsWaiting)
        Progress();
}

void FoodCalloutAnimator::Progress() {
    elapsedTime = engine::Time::realtimeSinceStartup() - startTime;
    // No patience (0, negative or not a number) is used up at once.
    progress = duration > 0.0f && std::isfinite(duration) ? elapsedTime / duration : 1.0f;
    // With a quarter of the patience used the arc is 270. Once it has reached 0 it is not written
    // again.
    if (engine::SpriteRenderer* ring = waitSprite.Get(); ring && ring->material.GetFloat("_Arc2") > 0.0f)
        ring->material.SetFloat("_Arc2", 360.0f - progress * 360.0f);
    if (progress > 0.99f) {
        // The callback may reset the ring: the wait ends first.
        IsWaiting = false;
        if (OnExhausted) {
            // Runs a copy, since a callback that calls ResetTime replaces OnExhausted while it is
            // still executing.
            const std::function<void()> exhausted = OnExhausted;
            exhausted();
        }
    }
    const int n = static_cast<int>(expressions.size());
    if (n == 0)
        return;
    // Rounding up leaves the first picture as soon as time passes: with four pictures, 0 gives
    // index 0, 0.1 gives 1 and 0.5 gives 2.
    int index = engine::Mathf::CeilToInt(progress * static_cast<float>(n - 1));
    // Progress can pass 1: 1.1 with four pictures gives 4, which is brought back to 3.
    if (index >= n)
        index = n - 1;
    if (index < 0)
        index = 0;
    emotionEndex = index;
    if (engine::SpriteRenderer* face = currExpression.Get())
        face->sprite = expressions[static_cast<std::size_t>(index)];
}
