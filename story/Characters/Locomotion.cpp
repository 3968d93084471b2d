/*
 * Feeds speed, turn rate and direction to an animator, choosing how strongly each is damped from
 * the current state of layer 0. The constructor hashes the parameter names once, and Do reuses the
 * hashes on each call.
 */
#include "story/Characters/Locomotion.h"

#include "engine/anim/Animator.h"
#include "engine/runtime/Time.h"

Locomotion::Locomotion(engine::Animator* animator)
    : m_Animator(animator), m_SpeedId(engine::Animator::StringToHash("Speed")),
      m_AgularSpeedId(engine::Animator::StringToHash("AngularSpeed")),
      m_DirectionId(engine::Animator::StringToHash("Direction")) {}

void Locomotion::Do(float speed, float direction) {
    engine::Animator* animator = m_Animator.Get();
    if (!animator)
        return;
    const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    const bool inTransition = animator->IsInTransition(0);
    const bool inIdle = state.IsName("Locomotion.Idle");
    const bool inTurn = state.IsName("Locomotion.TurnOnSpot");
    const bool inRun = state.IsName("Locomotion.Run");
    const float dt = engine::Time::deltaTime();
    // Undamped in idle, so the speed takes effect at once when the figure sets off.
    const float speedDampTime = inIdle ? 0.0f : m_SpeedDampTime;
    const float angularSpeedDampTime = inRun || inTransition ? m_AnguarSpeedDampTime : 0.0f;
    // So long a damping time practically freezes the direction during a turn or transition;
    // otherwise the new value applies at once.
    const float directionDampTime = inTurn || inTransition ? 1000000.0f : 0.0f;
    const float angularSpeed = direction / m_DirectionResponseTime;
    animator->SetFloat(m_SpeedId, speed, speedDampTime, dt);
    animator->SetFloat(m_AgularSpeedId, angularSpeed, angularSpeedDampTime, dt);
    animator->SetFloat(m_DirectionId, direction, directionDampTime, dt);
}
