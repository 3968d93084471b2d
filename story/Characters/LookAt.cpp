/*
 * Keeps a head aimed at a target across frames. Start finds the animator and places the look point
 * straight ahead of the head; later inverse-kinematics passes swing that point toward the target,
 * raise the weight and hand both to the animator. The point and the weight carry over from pass to
 * pass, so a new target is approached from wherever the last pass ended.
 */
#include "story/Characters/LookAt.h"

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include <exception>
#include <limits>
#include <string>

ENGINE_REGISTER(LookAt) {
    type.Field("head", &LookAt::head)
        .Field("lookAtTransform", &LookAt::lookAtTransform)
        .Field("lookAtCoolTime", &LookAt::lookAtCoolTime)
        .Field("lookAtHeatTime", &LookAt::lookAtHeatTime)
        .Field("looking", &LookAt::looking);
}

void LookAt::Start() {
    engine::Transform* h = head.Get();
    if (!h) {
        engine::Log::Error("No head transform - LookAt disabled");
        SetEnabled(false);
        return;
    }
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    lookAtPosition = h->position() + transform().forward();
}

void LookAt::OnAnimatorIK(int /*layerIndex*/) {
    const engine::Transform* target = lookAtTransform.Get();
    const engine::Transform* h = head.Get();
    // Dropping the weight to 0 here makes the next look ease in from nothing: with a heat time of
    // 0.2 and frames of 0.1 seconds it goes 0, 0.5, 1.
    if (!target || !looking || !h) {
        lookAtWeight = 0.0f;
        return;
    }
    const float dt = engine::Time::deltaTime();
    lookAtTargetPosition = target->position();
    const engine::Vector3 from = h->position();
    const engine::Vector3 current = lookAtPosition - from;
    const engine::Vector3 wanted = lookAtTargetPosition - from;
    lookAtPosition =
        from + engine::Vec3::RotateTowards(current, wanted, kTurnRate * dt, std::numeric_limits<float>::infinity());
    const float blendTime = lookAtWeight > 1.0f ? lookAtCoolTime : lookAtHeatTime;
    // A blend time of zero or less takes a full step of 1, which also avoids the division by zero.
    lookAtWeight = engine::Mathf::MoveTowards(lookAtWeight, 1.0f, blendTime > 0.0f ? dt / blendTime : 1.0f);
    if (engine::Animator* a = animator.Get()) {
        a->SetLookAtWeight(lookAtWeight, 0.2f, 0.5f, 0.7f, 0.5f);
        a->SetLookAtPosition(lookAtPosition);
    }
}

void LookAt::ResetLookAt() {
    lookAtTransform = nullptr;
    lookAtPosition = engine::Vector3(0.0f);
    // With the target just cleared, this pass takes the early return and leaves the weight at 0.
    if (const engine::Animator* a = animator.Get(); a && a->isActiveAndEnabled()) {
        try {
            OnAnimatorIK(0);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Exception ") + e.what());
        }
    }
    looking = false;
}
