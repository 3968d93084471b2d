#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

/// A coin spark of a task row: `MoveStar` sends a copy of the spark flying to `target`, turning
/// as it goes, and destroys the copy when it arrives. Nothing in the story starts a flight by
/// itself; the row keeps the spark so a scene can.
class SparkAnimation : public engine::Behaviour {
    ENGINE_OBJECT(SparkAnimation, engine::Behaviour)

public:
    SparkAnimation() = default;

    bool PlayAnim = false;                     // a flight runs
    engine::Ref<engine::RectTransform> target; // where the copy flies to; null: no flight
    engine::Ref<engine::GameObject> cloneObj;  // the flying copy; null between flights
    engine::Ref<engine::GameObject> canvas;    // the object named "Canvas", found at each flight

    void Awake() override;
    void Update() override;

    /// Starts a flight when `target` is set; neither argument is used.
    void MoveStar(bool status, engine::RectTransform* rect);

private:
    engine::Routine PlaySoundLater(engine::Ref<SparkAnimation> self);
};
