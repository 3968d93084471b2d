#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Animator;
class NavMeshAgent;
} // namespace engine

/// Couples a figure's root motion with its nav-mesh agent: the agent plans and turns the figure
/// but no longer moves it; the animator's root motion does, at the agent's height. After every
/// frame an agent that ran farther ahead than its radius is pulled back toward the figure.
class RootMotionNavMesh : public engine::Behaviour {
    ENGINE_OBJECT(RootMotionNavMesh, engine::Behaviour)

public:
    engine::Vector3 worldDeltaPosition{0.0f, 0.0f, 0.0f};
    engine::Vector3 position{0.0f, 0.0f, 0.0f};
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;

    void Start() override;
    void LateUpdate() override;
    void OnAnimatorMove() override;
};
