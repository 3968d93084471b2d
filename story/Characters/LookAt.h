#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Animator;
class Transform;
} // namespace engine

/// Turns a character's head toward a target in its animator's inverse-kinematics pass: the look
/// point swings from its last direction toward the target (seen from the head) by at most
/// `kTurnRate` radians a second, and the weight eases toward 1 over `lookAtHeatTime` seconds
/// (`lookAtCoolTime` when it falls). Without `head` it logs an error and switches itself off.
class LookAt : public engine::Behaviour {
    ENGINE_OBJECT(LookAt, engine::Behaviour)

public:
    static constexpr float kTurnRate = 6.28f; // radians per second

    engine::Ref<engine::Transform> head;
    engine::Ref<engine::Transform> lookAtTransform; // the target; null: weight 0
    float lookAtCoolTime = 0.2f;                    // seconds
    float lookAtHeatTime = 0.2f;                    // seconds
    bool looking = true;
    engine::Vector3 lookAtPosition{0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Animator> animator;
    float lookAtWeight = 0.0f;
    engine::Vector3 lookAtTargetPosition{0.0f, 0.0f, 0.0f};

    void Start() override;
    void OnAnimatorIK(int layerIndex) override;

    /// No target, the look point at the origin, one pass at once when the animator is on, and
    /// `looking` off.
    void ResetLookAt();
};
