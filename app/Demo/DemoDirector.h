#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Routine.h"

#include <string>

/// Runs a demo scene: logs a tick on a timer, moves on to the next scene after a delay,
/// logs pointer presses, and answers the back key (Escape) by going back or quitting.
class DemoDirector : public engine::Behaviour {
    ENGINE_OBJECT(DemoDirector, engine::Behaviour)

public:
    std::string nextScene;       // loaded after nextSceneDelay; empty: stay
    float nextSceneDelay = 1.0f; // seconds of game time
    std::string backScene;       // loaded by the back key; empty: the back key quits
    float tickInterval = 0.5f;   // seconds of game time between tick lines

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    int Ticks() const { return ticks; }

private:
    engine::Routine Tick();
    engine::Routine LoadNext();

    int ticks = 0;
};
