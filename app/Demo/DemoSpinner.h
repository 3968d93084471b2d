#pragma once

#include "engine/runtime/Behaviour.h"

/// Turns its object about the z axis every frame.
class DemoSpinner : public engine::Behaviour {
    ENGINE_OBJECT(DemoSpinner, engine::Behaviour)

public:
    float degreesPerSecond = 90.0f;

    void Update() override;
};
