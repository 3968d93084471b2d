// Cut-scene budget: a FastForward cut scene of 1,000 commands played to its end, headless, in
// under 20 ms of CPU in total (one command a frame, so this is also 1,000 engine frames).
#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "profile/UserData/UserDataHandler.h"
#include "story/Characters/CharacterController.h"
#include "story/Characters/LookAt.h"
#include "story/Controller/GameFlowManager.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Sets both the length of the cut scene and, times ten, the number of frames the benchmark waits
// for its end.
constexpr int kCommands = 1000;

// A cut scene "Bench" cycling through commands that do work with FastForward (turns, zooms,
// agent resets, looks up) and ones that pass, with a character "Bob" that every command names.
nlohmann::json BenchStory() {
    // Ten names, matching the `i % 10` below, so 1,000 commands hold each name 100 times. A name
    // added here is not used until that divisor grows too.
    const char* names[] = {"CharacterLookAt", "CameraZoomTo", "CharacterWalkTo",        "CutsceneWait",  "SubCutscene",
                           "AnimateItem",     "CameraShake",  "CharacterPlayAnimation", "CameraToPoint", "StartDialog"};
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < kCommands; ++i) {
        const std::string name = names[i % 10];
        // Ids run from 1 to 1,000. Every command gets the same parameters whatever its name, and
        // `array()` is spelled out because an empty pair of braces would become a JSON null.
        data.push_back({{"id", i + 1},
                        {"commandName", name},
                        {"requirements", nlohmann::json::array()},
                        {"parameters",
                         {{"CharacterName", "Bob"},
                          {"LocatorName", "Door"},
                          {"LocatorAreaId", "1"},
                          {"Duration", "0.5"},
                          {"ZoomLevel", "4"},
                          {"ItemId", "Shine"},
                          {"AnimationName", "SERVING"},
                          {"TaskGroupId", "IntervalTrigger"}}}});
    }
    nlohmann::json scene = {{"id", 1}, {"name", "Bench"}, {"status", ""}, {"data", data}};
    return {{"Quests", nlohmann::json::array()}, {"Cutscenes", nlohmann::json::array({scene})}};
}

// A small game in a temporary folder: the story file is written first, then the engine is pointed
// at it, and the flow manager is created last so that it finds the bench story.
struct CutSceneGame {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "bistro-cutscenebench";

    CutSceneGame() {
        // Setting the variable to any value, even an empty one, turns the log on.
        engine::Log::SetEchoToStderr(std::getenv("CUTSCENEBENCH_LOG") != nullptr);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        engine::Screen::SetSize(1080, 1920);
        // Clears what an interrupted run may have left. Unlike the removal in the destructor, this
        // one throws when it fails.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "assets/Resources/ZLT_StoryData");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything reads it.
        std::ofstream(folder / "assets/Resources/ZLT_StoryData/ZLTData.json") << BenchStory().dump();
        engine::DataFolder::SetOverride(folder / "data");
        engine::Resources::SetRoot(folder / "assets");
        engine::HeadlessBackend::Install();
        engine::GameObject::Create("GameFlowManager").AddComponent<GameFlowManager>();
        engine::GameObject& eye = engine::GameObject::Create("Main Camera");
        eye.AddComponent<engine::Camera>();
        eye.tag = "MainCamera";
        // The object's name has to match the "CharacterName" that the commands carry.
        engine::GameObject& bob = engine::GameObject::Create("Bob");
        bob.AddComponent<CharacterController>();
        bob.AddComponent<LookAt>().head =
            engine::Ref<engine::Transform>(engine::GameObject::Create("Head", bob.transform()).transform());
        // One frame for the new components to start before the benchmark asks for the manager and
        // its cut scene.
        engine::Runtime::Step();
    }
    // The folder is deleted last, after the engine has stopped and the data folder no longer
    // points into it. The error code keeps a failed removal from throwing out of a destructor.
    ~CutSceneGame() {
        engine::Runtime::Shutdown();
        UserDataHandler::Unload();
        engine::DataFolder::SetOverride({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void BM_FastForwardCutSceneOfAThousandCommands(benchmark::State& state) {
    CutSceneGame game;
    GameFlowManager* flow = GameFlowManager::instance.Get();
    // Checked before timing, since a story that failed to load would leave nothing to play and
    // give a meaninglessly short time.
    if (!flow || !flow->GetCutScene("Bench")) {
        state.SkipWithError("the bench cut scene did not load");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        flow->StartCutScenePlayer("Bench", true);
        frames = 0;
        // The limit is 10 x 1,000 = 10,000 frames, so a scene that gets stuck ends the loop
        // instead of hanging the run; the check after the loop then reports it.
        while (!flow->RunningPlayers().empty() && frames < 10 * kCommands) {
            engine::Runtime::Step();
            ++frames;
        }
    }
    if (!flow->RunningPlayers().empty())
        state.SkipWithError("the cut scene never ended");
    // Frames of the last iteration only, as the count restarts with each one. At one command a
    // frame it should be near 1,000.
    state.counters["frames"] = frames;
}
BENCHMARK(BM_FastForwardCutSceneOfAThousandCommands)->Unit(benchmark::kMillisecond);

} // namespace
