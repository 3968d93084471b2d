#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {

/// Walks its object toward a destination. There is no baked mesh: the walkable area is the
/// flat floor at the agent's own height, every destination is reachable, and a path is the
/// straight line to the destination's point on that floor. Paths are ready at once
/// (`pathPending` is always false).
///
/// Each Update, with game time: the velocity turns and changes speed toward the wanted one
/// by at most `acceleration` per second (the same rate brakes), is capped at `speed`, and with
/// `autoBraking` slows so the agent comes to rest at the destination. Within
/// `stoppingDistance` of it, or while `isStopped`, the wanted velocity is zero. The agent
/// never passes its destination: reaching it ends the path. The object turns toward the
/// direction of motion at `angularSpeed`.
///
/// The agent is on the nav mesh while it is enabled on a live object. Enabling places it at
/// its object's position; disabling drops its path and velocity.
class NavMeshAgent final : public Behaviour {
    ENGINE_OBJECT(NavMeshAgent, Behaviour)

public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;            // top speed, units per second
    float acceleration = 8.0f;     // units per second squared; also the braking rate
    float angularSpeed = 120.0f;   // degrees per second
    float stoppingDistance = 0.0f; // the agent stops once this near its destination
    float radius = 0.5f;           // kept for the game; agents do not avoid each other
    bool autoBraking = true;
    bool updateRotation = true; // turn the object toward the direction of motion
    bool isStopped = false;     // brake and stay on the path until cleared

    /// Whether the agent moves its object. While false the agent simulates on its own and
    /// the object's position is left to the game; setting it back to true moves the object
    /// to `nextPosition`.
    bool updatePosition() const { return movesTransform; }
    void SetUpdatePosition(bool value);

    /// Sets a new path. Needs the agent on the nav mesh: otherwise logs an error and returns false.
    bool SetDestination(const Vector3& target);
    /// The destination of the current path; the agent's position when it has none.
    Vector3 destination() const;
    /// Drops the path; the agent brakes to rest where it is.
    void ResetPath();
    /// Moves the agent and its object to `position` at once, dropping its path and velocity.
    /// False when the agent is not on the nav mesh.
    bool Warp(const Vector3& position);

    bool isOnNavMesh() const { return isActiveAndEnabled(); }
    bool hasPath() const { return isOnNavMesh() && pathActive; }
    bool pathPending() const { return false; }
    /// Distance left along the path (on the floor plane); 0 without a path. Off the nav mesh it
    /// logs an error and answers infinity.
    float remainingDistance() const;

    /// Current velocity, on the floor plane.
    Vector3 velocity() const { return currentVelocity; }
    /// Replaces the velocity (its height part is dropped); steering goes on from it.
    void SetVelocity(const Vector3& value);
    /// The point the agent steers for: the destination on the floor; its position without a path.
    Vector3 steeringTarget() const;
    /// The simulated position. With `updatePosition` the object follows it, and moving the
    /// object moves the agent.
    Vector3 nextPosition() const;
    /// Moves the simulated position (and the object, with `updatePosition`); the path stays.
    void SetNextPosition(const Vector3& value);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Place(const Vector3& position); // simulated position, and the object when it follows
    void TurnTowardMotion(float dt);
    bool RequireOnNavMesh(const char* member) const; // logs the error when not

    Vector3 target{0.0f, 0.0f, 0.0f};
    Vector3 simulated{0.0f, 0.0f, 0.0f};
    Vector3 lastWritten{0.0f, 0.0f, 0.0f}; // object position the agent last set or saw
    Vector3 currentVelocity{0.0f, 0.0f, 0.0f};
    bool pathActive = false;
    bool movesTransform = true;
};

} // namespace engine
