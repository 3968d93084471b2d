#pragma once

#include "engine/runtime/Behaviour.h"

/// Shifts the hue, saturation and value of its sprite through the sprite renderer's own material
/// values ("_Hue", "_Saturation", "_Value"), then removes itself.
class HSVSprite : public engine::Behaviour {
    ENGINE_OBJECT(HSVSprite, engine::Behaviour)

public:
    HSVSprite() = default;

    float hue = 0.0f;
    float saturation = 1.0f;
    float value = 1.0f;

    void Awake() override;
};
