#pragma once

#include "engine/runtime/Behaviour.h"

/// A level list button: selects its level (the popup with its start button follows).
class LevelSelectButton : public engine::Behaviour {
    ENGINE_OBJECT(LevelSelectButton, engine::Behaviour)

public:
    LevelSelectButton() = default;

    int level = 1; // scene data

    void OnClick();
};
