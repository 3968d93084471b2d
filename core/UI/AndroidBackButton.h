#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Button;
} // namespace engine

/// Bridges the device's back key (Escape) to the button on the same object: every frame the
/// key goes down, the button's click event is raised as if it were pressed.
class AndroidBackButton : public engine::Behaviour {
    ENGINE_OBJECT(AndroidBackButton, engine::Behaviour)

public:
    AndroidBackButton() = default;

    engine::Ref<engine::Button> button; // the button on this object; null when it has none

    /// Finds the button.
    void Awake() override;
    void Update() override;
};
