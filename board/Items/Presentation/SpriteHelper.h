#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <string>

namespace engine {
class SpriteRenderer;
} // namespace engine

/// Hands a texture to its sprite's material together with the sprite's size, for shaders that
/// draw a second picture over the sprite (the tap rule's hint).
class SpriteHelper : public engine::Behaviour {
    ENGINE_OBJECT(SpriteHelper, engine::Behaviour)

public:
    SpriteHelper() = default;

    engine::Ref<engine::SpriteRenderer> renderer; // the object's own; null when it has none

    void Awake() override;
    /// Sets the material texture "_Tex" to `texture` (a catalogue sprite) and "_Size" to the
    /// renderer's world size (x, y, z, 0). Nothing without a renderer.
    void SetTeture(const std::string& texture);
};
