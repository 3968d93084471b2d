#pragma once

#include "engine/runtime/Behaviour.h"

#include "core/Assistants/GameCore/FloatRange.h"

/// Gives a decoration a random turn and size when it is created, from whichever ranges are not
/// a single value.
class RandomTransform : public engine::Behaviour {
    ENGINE_OBJECT(RandomTransform, engine::Behaviour)

public:
    RandomTransform() = default;

    Tavrik::GameCore::FloatRange rotationZ; // degrees about the view axis
    Tavrik::GameCore::FloatRange scaleX;    // the horizontal scale
    Tavrik::GameCore::FloatRange scaleY;    // the vertical scale
    Tavrik::GameCore::FloatRange scale;     // a uniform multiplier of the scale

    void Awake() override;
};
