#pragma once

#include "engine/runtime/Behaviour.h"

/// Sits next to a button and plays "UIButton" on each of its clicks, from the scene's start on.
class ButtonSound : public engine::Behaviour {
    ENGINE_OBJECT(ButtonSound, engine::Behaviour)

public:
    static constexpr const char* kClickSound = "UIButton";

    ButtonSound() = default;

    /// Adds the click listener to the object's button (logged when there is none).
    void Start() override;

    void PlayClick();
};
