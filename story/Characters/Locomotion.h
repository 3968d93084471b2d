#pragma once

#include "engine/runtime/Ref.h"

namespace engine {
class Animator;
} // namespace engine

/// Drives an animator's locomotion floats ("Speed", "AngularSpeed", "Direction") from a speed and
/// a direction, damped by the state its base layer shows. Nothing in the game constructs one.
class Locomotion {
public:
    explicit Locomotion(engine::Animator* animator);

    engine::Ref<engine::Animator> m_Animator;
    int m_SpeedId = 0;
    int m_AgularSpeedId = 0;
    int m_DirectionId = 0;
    float m_SpeedDampTime = 0.1f;
    float m_AnguarSpeedDampTime = 0.25f;
    float m_DirectionResponseTime = 0.2f;

    /// One frame of locomotion with the frame's game time; nothing without an animator.
    void Do(float speed, float direction);
};
