#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <optional>

namespace engine {
class Animation;
class Camera;
class Transform;
} // namespace engine

/// Drives the object's default animation clip by where a pivot sits on the screen: the pivot's
/// height as a fraction of the screen height, mapped from `start`..`end` to 0..1 (through
/// `curve` unless `linear`), picks the clip's time. The animation player itself is disabled so
/// only this component poses the object.
class ParallaxAnimator : public engine::Behaviour {
    ENGINE_OBJECT(ParallaxAnimator, engine::Behaviour)

public:
    ParallaxAnimator() = default;

    engine::Ref<engine::Camera> parallaxCamera; // the main camera when null
    engine::Ref<engine::Transform> pivot;       // the object's own transform when null
    float start = 0.0f;                         // screen fraction where the clip begins
    float end = 1.0f;                           // screen fraction where the clip ends
    bool linear = true;
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    /// The pivot's progress from `start` to `end` now, unclamped, after `curve` unless
    /// `linear`; empty without a camera or a pivot.
    static std::optional<float> Progress(const engine::Camera* camera, const engine::Transform* pivot, float start,
                                         float end, bool linear, const engine::AnimationCurve& curve);
    /// The camera used: `parallaxCamera`, or the main camera.
    engine::Camera* ResolveCamera() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Animation* animation = nullptr;
};
