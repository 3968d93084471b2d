#pragma once

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"

#include "app/EngineDumps.h"
#include "app/LogRing.h"
#include "app/ScriptInput.h"
#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// What the game saw of the pointer in one frame.
struct PointerFrame {
    int frame;
    std::string flags; // "d" down this frame, "h" held, "u" up this frame
    engine::Vector3 mouse;
    int touches;
    engine::TouchPhase phase; // of touch 0, when there is one
};

std::vector<PointerFrame>& PointerFrames();

// Records every frame in which the mouse button is down, held or released.
class PointerProbe : public engine::Behaviour {
    ENGINE_OBJECT(PointerProbe, engine::Behaviour)

public:
    void Update() override;
};

// Loads `target` after `after` seconds of game time (a routine, so `dump routines` lists it).
class SceneSwitcher : public engine::Behaviour {
    ENGINE_OBJECT(SceneSwitcher, engine::Behaviour)

public:
    std::string target;
    float after = 0.5f;
    void Start() override;

private:
    engine::Routine SwitchLater();
};

// Sets the time scale to 0 once game time reaches `at`.
class TimeFreezer : public engine::Behaviour {
    ENGINE_OBJECT(TimeFreezer, engine::Behaviour)

public:
    float at = 0.5f;
    void Update() override;
};

// A headless engine set up as the application sets it up, with three scenes:
// "Alpha" (a PointerProbe and a SceneSwitcher to "Game 1" after 0.5 s), "Game 1" (empty
// but for a marker object) and "Beta". The script starts after the first frame, in "Alpha".
class DriverTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1920;

    void SetUp() override;
    void TearDown() override { engine::Runtime::Shutdown(); }

    struct Result {
        int code;
        std::string out;
        std::string err;
    };
    Result Run(const std::string& script, bool touch = false);

    engine::LogRecorder recorder; // keeps log lines out of the test output
    std::unique_ptr<LogRing> log;
};
