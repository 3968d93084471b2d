#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Routine.h"

/// Moves its object back and forth between two points, pausing at each end (a routine).
class DemoMover : public engine::Behaviour {
    ENGINE_OBJECT(DemoMover, engine::Behaviour)

public:
    engine::Vector3 from{-2.0f, 0.0f, 0.0f};
    engine::Vector3 to{2.0f, 0.0f, 0.0f};
    float travelSeconds = 0.5f; // game time for one way
    float pauseSeconds = 0.25f; // game time resting at each end

    void Start() override;

private:
    engine::Routine Patrol();
};
