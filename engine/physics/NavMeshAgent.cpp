/*
 * Steers an agent in a straight line over a flat floor, keeping a simulated position beside the
 * object's own. Each Update first takes in any move the game made, then picks a wanted velocity,
 * limits the change toward it, steps the position and turns the object. Position writes outside
 * Warp and OnEnable go through Place, and `lastWritten` is what lets nextPosition tell the agent's
 * own writes from the game's. SetDestination only stores the target; motion starts in the next
 * Update.
 */
#include "engine/physics/NavMeshAgent.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace engine {

ENGINE_REGISTER(NavMeshAgent) {
    type.Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("autoBraking", &NavMeshAgent::autoBraking);
}

namespace {

Vector3 Flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }

// `current` moved toward `wanted` by at most `maxDelta` (a vector step).
Vector3 MoveTowards(const Vector3& current, const Vector3& wanted, float maxDelta) {
    const Vector3 delta = wanted - current;
    const float length = glm::length(delta);
    // The zero-length test avoids dividing zero by zero when a negative `maxDelta` gets past the
    // first one.
    if (length <= maxDelta || length == 0.0f)
        return wanted;
    return current + delta * (maxDelta / length);
}

} // namespace

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() = default;

bool NavMeshAgent::RequireOnNavMesh(const char* member) const {
    if (isOnNavMesh())
        return true;
    Log::Error(std::string("\"") + member +
               "\" can only be called on an active agent that has been placed on a NavMesh.");
    return false;
}

void NavMeshAgent::OnEnable() {
    simulated = transform().position();
    // Matching `lastWritten` to the object stops the starting position from looking like a move by
    // the game.
    lastWritten = simulated;
    currentVelocity = Vec3::Zero();
    pathActive = false;
}

void NavMeshAgent::OnDisable() {
    currentVelocity = Vec3::Zero();
    pathActive = false;
}

void NavMeshAgent::SetUpdatePosition(bool value) {
    if (movesTransform == value)
        return;
    // nextPosition looks at the object only while the flag is set, so this read must come before
    // the flag changes.
    simulated = nextPosition(); // keeps a move of the object made before the switch
    movesTransform = value;
    if (value && isOnNavMesh())
        Place(simulated);
}

bool NavMeshAgent::SetDestination(const Vector3& targetPosition) {
    if (!RequireOnNavMesh("SetDestination"))
        return false;
    target = targetPosition;
    pathActive = true;
    return true;
}

Vector3 NavMeshAgent::destination() const { return hasPath() ? target : nextPosition(); }

void NavMeshAgent::ResetPath() {
    if (RequireOnNavMesh("ResetPath"))
        pathActive = false;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!isOnNavMesh())
        return false;
    pathActive = false;
    currentVelocity = Vec3::Zero();
    simulated = position;
    // Moves the object even when `movesTransform` is false, which is why this does not go through
    // Place.
    transform().SetPosition(position);
    lastWritten = transform().position();
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (!RequireOnNavMesh("GetRemainingDistance"))
        return std::numeric_limits<float>::infinity();
    if (!pathActive)
        return 0.0f;
    return glm::length(Flat(target - nextPosition()));
}

void NavMeshAgent::SetVelocity(const Vector3& value) { currentVelocity = Flat(value); }

Vector3 NavMeshAgent::steeringTarget() const {
    const Vector3 position = nextPosition();
    return hasPath() ? Vector3(target.x, position.y, target.z) : position;
}

Vector3 NavMeshAgent::nextPosition() const {
    // With updatePosition the object and the agent are one: a move of the object by the game
    // (one the agent did not make) carries the agent along.
    if (movesTransform && isOnNavMesh()) {
        const Vector3 objectPosition = transform().position();
        // The comparison is exact, so even the smallest outside move counts.
        if (objectPosition != lastWritten)
            return objectPosition;
    }
    return simulated;
}

void NavMeshAgent::SetNextPosition(const Vector3& value) {
    if (isOnNavMesh())
        Place(value);
}

void NavMeshAgent::Place(const Vector3& position) {
    simulated = position;
    if (movesTransform) {
        transform().SetPosition(position);
        // Reading the position back, rather than keeping `position`, stops any rounding in the
        // transform from passing for a move by the game.
        lastWritten = transform().position();
    }
}

void NavMeshAgent::Update() {
    // The order matters: nextPosition compares against the old `lastWritten`, which may be
    // refreshed only afterwards. Both come before the time check, so a move made during a paused
    // frame is still taken in.
    simulated = nextPosition();
    if (movesTransform)
        lastWritten = transform().position();
    const float dt = Time::deltaTime();
    if (!(dt > 0.0f))
        return;
    const float accel = std::fmax(acceleration, 0.0f);

    Vector3 toTarget{0.0f, 0.0f, 0.0f};
    float remaining = 0.0f;
    Vector3 wanted{0.0f, 0.0f, 0.0f};
    if (pathActive) {
        toTarget = Flat(target - simulated);
        remaining = glm::length(toTarget);
        if (!isStopped && remaining > stoppingDistance) {
            float wantedSpeed = std::fmax(speed, 0.0f);
            if (autoBraking) {
                // The fastest speed v from which this frame's step (v dt) and then braking by
                // a dt a frame still end at the destination: v^2 + a dt v <= 2 a r. Taking the
                // frame steps into account lets the braking follow it exactly.
                const float brake = accel * dt;
                // The positive root of v^2 + a dt v = 2 a r. With acceleration 8, dt 0.1 and 0.5
                // left, brake is 0.8 and the limit about 2.46, so a speed of 3.5 is cut to that.
                const float limit = 0.5f * (std::sqrt(brake * brake + 8.0f * accel * remaining) - brake);
                wantedSpeed = std::fmin(wantedSpeed, limit);
            }
            wanted = toTarget * (wantedSpeed / remaining);
        }
    }
    // One limit covers speeding up, turning and braking: at acceleration 8 and dt 0.02 the
    // velocity changes by at most 0.16. Without a path `wanted` is zero, so the agent brakes to
    // rest.
    currentVelocity = MoveTowards(currentVelocity, wanted, accel * dt);

    const Vector3 step = currentVelocity * dt;
    Vector3 next = simulated + step;
    if (pathActive) {
        // Only the part of the step that points at the destination counts, so sideways drift
        // cannot trigger arrival. With nothing remaining, `along` is 0 and the path ends at once.
        const float along = remaining > 0.0f ? glm::dot(step, toTarget) / remaining : 0.0f;
        if (along >= remaining) { // would reach or pass the destination this frame: arrive
            next = Vector3(target.x, simulated.y, target.z);
            currentVelocity = Vec3::Zero();
            pathActive = false;
        }
    }
    if (next != simulated)
        Place(next);
    if (updateRotation)
        TurnTowardMotion(dt);
}

void NavMeshAgent::TurnTowardMotion(float dt) {
    // Below a speed of about 1e-6 the direction means nothing, so the object keeps its facing.
    if (glm::dot(currentVelocity, currentVelocity) < 1e-12f)
        return;
    // With x first, yaw 0 faces +z and motion along +x gives 90 degrees.
    const float yaw = std::atan2(currentVelocity.x, currentVelocity.z) * Mathf::Rad2Deg;
    const Quaternion wanted = EulerToQuaternion({0.0f, yaw, 0.0f});
    const Quaternion current = transform().rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap keeps
    // rounding from pushing acos out of its domain.
    const float cosHalf = std::fmin(std::fabs(glm::dot(current, wanted)), 1.0f);
    const float angle = 2.0f * std::acos(cosHalf) * Mathf::Rad2Deg;
    const float maxStep = std::fmax(angularSpeed, 0.0f) * dt;
    if (angle == 0.0f)
        return;
    // With 90 degrees to go, 120 degrees per second and dt 0.1, the step is 12 degrees and slerp
    // gets 12/90, about 0.13.
    if (angle <= maxStep)
        transform().SetRotation(wanted);
    else
        transform().SetRotation(glm::slerp(current, wanted, maxStep / angle));
}

} // namespace engine
