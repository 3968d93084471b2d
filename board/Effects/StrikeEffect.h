#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/Effects/IEffect.h"
#include "board/Items/IAnimated.h"
#include "board/Items/ISounded.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Transform;
} // namespace engine

/// An effect that flies to a target: launched, flying (holding gravity with `gravityLocker`),
/// arrived (the arrival callbacks and routine), dying (`Death`, then its clip), complete. A
/// target destroyed in flight leaves the effect flying on to where it was last seen.
class StrikeEffect : public IEffect, public IAnimated, public ISounded {
    ENGINE_OBJECT(StrikeEffect, IEffect)

public:
    static constexpr const char* kOnAwake = "OnAwake";
    static constexpr const char* kOnDeath = "OnDeath";

    StrikeEffect() = default;

    // --- Settings (template data) ---
    bool gravityLocker = true; // hold gravity during the flight
    bool isKiteBomb = false;   // a `NodeEffect` flies the kite flight

    // --- State ---
    bool isComplete = false;
    std::function<void()> onReach = [] {}; // run on arrival
    engine::Routine onReachRoutine;        // run to its end on arrival; empty for none
    engine::Ref<engine::Transform> target; // followed while it lives; null flies to `targetPosition`
    engine::Vector3 targetPosition{0.0f, 0.0f, 0.0f};
    engine::Vector3 startPosition{0.0f, 0.0f, 0.0f};

    void SetTarget(engine::Transform& value);
    void SetTarget(const engine::Vector3& value);

    /// Starts the flight.
    void Launch() override;
    bool IsComplete() override { return isComplete; }

    /// "OnAwake" and "OnDeath".
    std::vector<std::string> GetSoundNames() const override;
    std::vector<std::string> GetAnimationNames() const override;

    /// Runs after arrival; ends at once in the base.
    virtual engine::Routine Death();
    /// Where the effect is this frame, flying towards `aim`.
    virtual engine::Vector3 GetNewPosition(const engine::Vector3& aim) = 0;

protected:
    /// The flight: one step per frame until the effect is on its target, then the arrival.
    engine::Routine Flight();
    /// The lock (with `gravityLocker`), "OnAwake" on the sound and clip players, and the
    /// child "OnAwake" moved beside the effect and shown.
    void BeginFlight();
    /// The child "OnDeath" shown, "OnDeath" played, `onReach`, `onReachRoutine`; then the lock
    /// is released, `Death` runs, the clip player is waited for and the effect is complete.
    engine::Routine Arrive();
    /// `targetPosition` follows `target` while the target lives.
    void FollowTarget();

private:
    /// Moves the child `childName` to the effect's parent, keeping its place, and activates it.
    void ReleaseChild(const char* childName);
};
