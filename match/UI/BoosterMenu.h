#pragma once

#include "engine/runtime/Behaviour.h"

/// The booster choice before play; its start control ends the choice.
class BoosterMenu : public engine::Behaviour {
    ENGINE_OBJECT(BoosterMenu, engine::Behaviour)

public:
    BoosterMenu() = default;

    /// Marks the pre-level booster choice as done, so play begins.
    void StartLevel();
};
