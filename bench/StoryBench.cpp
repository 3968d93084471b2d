// Story budgets: loading "Restaurant" with every item's bundle (under 20 ms of CPU), an idle
// restaurant frame with its tap ray cast, items, figures and screen (under 0.2 ms), and the story
// side of one task, payment to the next task panel, at least 200 times faster than real time
// (the "realtime_factor" counter: game seconds per second of the process's CPU time).
#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFiles.h"
#include "engine/data/StreamingAssets.h"
#include "engine/input/Input.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

#include "bench/BenchAssets.h"
#include "profile/UserData/UserDataHandler.h"
#include "story/Controller/GameFlowManager.h"
#include "story/Items/TaskItemUpgration.h"
#include "story/UI/TaskItemUI.h"
#include "story/UI/UIManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// The game's start-up, headless on a 1080x1920 screen, with a fresh data folder.
struct StoryGame {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "bistro-storybench";

    StoryGame() {
        engine::Log::SetEchoToStderr(std::getenv("STORYBENCH_LOG") != nullptr);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        engine::Screen::SetSize(1080, 1920);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        engine::DataFolder::SetOverride(data);
        const std::filesystem::path assets = bench::AssetsFolder();
        engine::Resources::SetRoot(assets);
        engine::StreamingAssets::SetRoot(assets);
        engine::SpriteCatalogue::Load(assets / "sprites");
        engine::Prefabs::SetRoot(assets);
        engine::SceneFiles::Install(assets);
        engine::Input::Install();
        engine::EventSystem::Install();
        engine::HeadlessBackend::Install();
    }
    ~StoryGame() {
        engine::Runtime::Shutdown();
        UserDataHandler::Unload();
        engine::DataFolder::SetOverride({});
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }

    static void LoadRestaurant() {
        engine::SceneManager::LoadScene(GameFlowManager::kStoryScene);
        engine::Runtime::Step(); // the load
        engine::Runtime::Step(); // the Starts: items load their bundles, the cycle begins
    }

    /// Runs frames until `done` holds; false after ten minutes of game time.
    static bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 36000; ++i) {
            if (done())
                return true;
            engine::Runtime::Step();
        }
        return false;
    }

    /// The do-it button of the task panel's row, when it can be pressed.
    static engine::Button* DoIt() {
        UIManager* ui = UIManager::instance.Get();
        engine::GameObject* panel = ui ? ui->TaskPanel.Get() : nullptr;
        if (!panel || !panel->activeInHierarchy())
            return nullptr;
        for (TaskItemUI* row : panel->GetComponentsInChildren<TaskItemUI>())
            if (engine::Button* button = row->DoItBtn.Get(); button && button->IsInteractable())
                return button;
        return nullptr;
    }
};

void BM_LoadRestaurantWithItsBundles(benchmark::State& state) {
    StoryGame game;
    StoryGame::LoadRestaurant();
    for (auto _ : state)
        StoryGame::LoadRestaurant();
    state.counters["items"] = static_cast<double>(TaskItemUpgration::AllItemsInGame.size());
}
BENCHMARK(BM_LoadRestaurantWithItsBundles)->Unit(benchmark::kMillisecond);

void BM_IdleRestaurantFrame(benchmark::State& state) {
    StoryGame game;
    StoryGame::LoadRestaurant();
    if (!StoryGame::StepUntil([] { return StoryGame::DoIt() != nullptr; })) {
        state.SkipWithError("the task panel never showed");
        return;
    }
    UIManager::instance->ShowHideTaskPanel(false);
    // A press or a release over the room in every frame: each frame casts the tap ray.
    engine::Input::InjectMouseMove({540.0f, 900.0f});
    bool down = false;
    for (auto _ : state) {
        down = !down;
        engine::Input::InjectMouseButton(0, down);
        engine::Runtime::Step();
    }
}
BENCHMARK(BM_IdleRestaurantFrame)->Unit(benchmark::kMicrosecond);

void BM_StorySideOfOneTask(benchmark::State& state) {
    StoryGame game;
    StoryGame::LoadRestaurant();
    double gameSeconds = 0.0;
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        const float before = engine::Time::time();
        // The first task of quest 1 again, paid from a full purse: the counter's option choice.
        GameFlowManager::SetQuestIndex(1);
        GameFlowManager::SetTaskIndex(10);
        GameFlowManager::SetCointCount(1000);
        UIManager::instance->ShowHideTaskPanel(false); // shown again, its row is rebuilt
        UIManager::instance->ShowTaskPanel();
        engine::Button* button = StoryGame::DoIt();
        if (!button) {
            state.SkipWithError("no task to pay for");
            return;
        }
        button->Press();
        if (!StoryGame::StepUntil([] { return UIManager::instance->OptionSelectionUIActive; })) {
            state.SkipWithError("the option choice never opened");
            return;
        }
        UIManager::instance->BtnSave->Press();
        if (!StoryGame::StepUntil([] { return StoryGame::DoIt() != nullptr; })) {
            state.SkipWithError("the next task never showed");
            return;
        }
        gameSeconds += engine::Time::time() - before;
        cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    }
    state.counters["realtime_factor"] = cpuSeconds > 0.0 ? gameSeconds / cpuSeconds : 0.0;
}
BENCHMARK(BM_StorySideOfOneTask)->Unit(benchmark::kMillisecond);

} // namespace
