#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Button;
} // namespace engine

/// The start button of the menu: loads the match-three scene "Game 1" in the background.
class MenuManager : public engine::Behaviour {
    ENGINE_OBJECT(MenuManager, engine::Behaviour)

public:
    static constexpr const char* kGameScene = "Game 1";

    engine::Ref<engine::Button> btnPlay;

    void Start() override;
    void loadScene();
};
