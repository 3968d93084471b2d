#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <optional>

namespace engine {
class Camera;
class Transform;
} // namespace engine

/// Tweens the object's local position, angle about the screen axis, local scale and sprite
/// colour between start and end values by where a pivot sits on the screen (the progress of
/// ParallaxAnimator, clamped to 0..1). It updates after every frame, only when the pivot moved
/// and the progress changed.
class ParallaxTweenAnimator : public engine::Behaviour {
    ENGINE_OBJECT(ParallaxTweenAnimator, engine::Behaviour)

public:
    ParallaxTweenAnimator() = default;

    engine::Ref<engine::Camera> parallaxCamera; // the main camera when null
    engine::Ref<engine::Transform> pivot;       // the object's own transform when null
    float start = 0.0f;
    float end = 1.0f;
    bool linear = true;
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    bool position = false;
    engine::Vector3 startPosition{0.0f, 0.0f, 0.0f};
    engine::Vector3 endPosition{0.0f, 0.0f, 0.0f};
    bool rotation = false;
    float startRotation = 0.0f; // degrees about z
    float endRotation = 0.0f;
    bool scale = false;
    engine::Vector3 startScale{1.0f, 1.0f, 1.0f};
    engine::Vector3 endScale{1.0f, 1.0f, 1.0f};
    bool color = false;
    engine::Color startColor = engine::Color::White();
    engine::Color endColor = engine::Color::White();

    /// Swaps the start and end position and scale.
    void Inverse();
    void SetStart() { Apply(0.0f); }
    void SetEnd() { Apply(1.0f); }
    void GetStartFromCurrent();
    void GetEndFromCurrent();
    /// Sets every switched-on property at progress `t` (clamped to 0..1).
    void Apply(float t);

    /// `from` + (`to` - `from`) × t, with t clamped to 0..1, along the shorter way round.
    static float LerpAngle(float from, float to, float t);

    void Awake() override;
    void LateUpdate() override;

private:
    struct Values {
        engine::Vector3 position, scale;
        float rotation;
        std::optional<engine::Color> color;
    };
    Values Current() const;

    std::optional<engine::Vector3> lastPivot;
    std::optional<float> lastT;
};
