/*
 * Lets animation move a figure while a nav-mesh agent simulates alongside it. Start detaches the
 * agent from the transform, OnAnimatorMove applies the root motion, and LateUpdate keeps the two
 * from drifting apart.
 */
#include "story/Characters/RootMotionNavMesh.h"

#include "engine/anim/Animator.h"
#include "engine/data/FieldCodec.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include <glm/geometric.hpp>

ENGINE_REGISTER(RootMotionNavMesh) {}

void RootMotionNavMesh::Start() {
    agent = engine::Ref<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    if (engine::NavMeshAgent* a = agent.Get())
        a->SetUpdatePosition(false);
}

void RootMotionNavMesh::LateUpdate() {
    engine::NavMeshAgent* a = agent.Get();
    if (!a || !a->isOnNavMesh())
        return;
    const engine::Vector3 figure = transform().position();
    worldDeltaPosition = a->nextPosition() - figure;
    // The new gap is nine tenths of the old: with a radius of 0.5, a gap of 1 becomes 0.9, then
    // 0.81, until it fits the radius.
    if (glm::length(worldDeltaPosition) > a->radius)
        a->SetNextPosition(figure + 0.9f * worldDeltaPosition);
}

void RootMotionNavMesh::OnAnimatorMove() {
    const engine::Animator* anim = animator.Get();
    const engine::NavMeshAgent* a = agent.Get();
    if (!anim || !a)
        return;
    position = anim->rootPosition();
    position.y = a->nextPosition().y;
    transform().SetPosition(position);
}
