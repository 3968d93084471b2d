// Story budgets: loading "Restaurant" with every item's bundle (under 20 ms of CPU), an idle
// restaurant frame with its tap ray cast, items, figures and screen (under 0.2 ms), and the story
// side of one task, payment to the next task panel, at least 200 times faster than real time
// (the "realtime_factor" counter: game seconds per second of the process's CPU time).
#include "engine/input/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"

#include "bench/RestaurantGame.h"
#include "story/Controller/GameFlowManager.h"
#include "story/Items/TaskItemUpgration.h"
#include "story/UI/TaskItemUI.h"
#include "story/UI/UIManager.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// The restaurant of a story run, with its own data folder.
struct StoryGame : bench::RestaurantGame {
    StoryGame() : RestaurantGame("bistro-storybench", "STORYBENCH_LOG") {}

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
