#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"

/// The component of the sample prefabs and the "Sample" scene file: turns its object about
/// an axis. It shows data-driven objects (fields, references inside and outside the tree).
class SampleSpinner : public engine::Behaviour {
    ENGINE_OBJECT(SampleSpinner, engine::Behaviour)

public:
    float degreesPerSecond = 0.0f;
    engine::Vector3 axis{0.0f, 0.0f, 1.0f};
    engine::Color color = engine::Color::White();
    engine::Ref<engine::Transform> pivot;
    engine::Ref<engine::GameObject> spawns; // a prefab

    void Update() override;
};
