// Match-three screen widget budgets: a headless frame of "Game 1" with the whole HUD of play
// and the level list's 100-button grid refreshing its locks, and one item counter refresh over
// 50 counters and 50 placeholder labels.
#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Prefs.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

#include "bench/BenchAssets.h"
#include "board/LevelDesign.h"
#include "match/Features/LevelMap/LevelGridUI.h"
#include "match/LevelAssistant.h"
#include "match/SessionAssistant.h"
#include "match/SessionInfo.h"
#include "match/UI/ItemCounter.h"
#include "match/UI/ScoreBar.h"
#include "match/UI/VexaLabel.h"
#include "profile/Profile/CurrentUser.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

// A headless engine on a 1080x1920 screen with a fresh data folder.
struct Headless {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "bistro-widgetsbench";

    Headless() {
        engine::Log::SetEchoToStderr(std::getenv("BENCH_LOG") != nullptr);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        engine::Screen::SetSize(1080, 1920);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        engine::DataFolder::SetOverride(data);
        engine::Prefs::Reload();
        engine::Input::Install();
        engine::EventSystem::Install();
        engine::HeadlessBackend::Install();
    }
    ~Headless() {
        engine::Runtime::Shutdown();
        engine::Resources::SetRoot({});
        engine::DataFolder::SetOverride({});
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
};

// Runs frames until `done` holds; false after `frames` frames without it.
template <class Done>
bool StepUntil(Done done, int frames) {
    for (int i = 0; i < frames && !done(); ++i)
        engine::Runtime::Step();
    return done();
}

// "Game 1" playing level 1 (board settled, waiting for a move): the moves, score bar, score
// counter, stars and goals draw and follow the session; with `grid` the level list's page is
// shown over it too, its 100 buttons taking their locks from the profile every frame.
void Game1Frames(benchmark::State& state, bool grid) {
    Headless headless;
    const std::filesystem::path assets = bench::AssetsFolder();
    engine::Resources::SetRoot(assets);
    engine::SpriteCatalogue::Load(assets / "sprites");
    engine::Prefabs::SetRoot(assets);
    engine::SceneFiles::Install(assets);
    engine::SceneManager::LoadScene("Game 1");
    const auto counted = [] {
        return LevelGridUI::instance && LevelGridUI::instance->built() && LevelAssistant::instance &&
               LevelAssistant::instance->loaded();
    };
    if (!StepUntil(counted, 600)) {
        state.SkipWithError("the level grid was not built");
        return;
    }
    // The scene's grid pages 6 of the 28 levels; the budget is for a full page of 100 buttons,
    // so the grid is laid out again for 1000 levels.
    LevelGridUI::instance->pageSize = 100;
    LevelGridUI::instance->Setup(1000);
    LevelDesign::selected = LevelAssistant::instance->GetDesign(1);
    if (!LevelDesign::selected) {
        state.SkipWithError(("level 1 does not read: " + LevelAssistant::instance->lastError()).c_str());
        return;
    }
    SessionAssistant::instance->StartSession();
    if (!StepUntil([] { return SessionInfo::current != nullptr; }, 600)) {
        state.SkipWithError("level 1 did not start");
        return;
    }
    SessionInfo::current->boosterSelected = true; // past the booster page
    if (!StepUntil([] { return SessionInfo::current->isPlaying(); }, 1200)) {
        state.SkipWithError("level 1 did not start");
        return;
    }
    if (grid)
        LevelGridUI::instance->gameObject().transform().parent()->gameObject().SetActive(true);
    for (int i = 0; i < 120; ++i) // panel clips and the intro settle
        engine::Runtime::Step();
    for (auto _ : state)
        engine::Runtime::Step();
    state.counters["items"] = static_cast<double>(engine::DrawList::Items().size());
    state.counters["buttons"] = static_cast<double>(LevelGridUI::instance->levelButtons.size());
    if (LevelGridUI::instance->levelButtons.size() != 100)
        state.SkipWithError("the grid does not hold 100 buttons");
}

// Budget: under 0.3 ms, the full play HUD and a 100-button grid.
void BM_Game1FrameWithHudAndGrid(benchmark::State& state) { Game1Frames(state, true); }
BENCHMARK(BM_Game1FrameWithHudAndGrid)->Unit(benchmark::kMicrosecond);

// The play HUD alone, for comparison.
void BM_Game1FrameWithHud(benchmark::State& state) { Game1Frames(state, false); }
BENCHMARK(BM_Game1FrameWithHud)->Unit(benchmark::kMicrosecond);

// Budget: under 50 microseconds for one `ItemCounter::RefreshAll` over 50 coin counters and 50
// labels with an item word and a session word each.
void BM_RefreshAllFiftyCountersAndLabels(benchmark::State& state) {
    Headless headless;
    CurrentUser::SetMain(CurrentUser::Create());
    CurrentUser::main()->Item(ItemID::coin, 1234);
    for (int i = 0; i < 50; ++i) {
        engine::GameObject& counter = engine::GameObject::Create("Counter" + std::to_string(i));
        counter.AddComponent<engine::Text>();
        counter.AddComponent<ItemCounter>();
        engine::GameObject& label = engine::GameObject::Create("Label" + std::to_string(i));
        label.SetActive(false);
        label.AddComponent<engine::Text>();
        VexaLabel& vexa = label.AddComponent<VexaLabel>();
        vexa.text = "{item:coin} coins, {m} moves";
        vexa.masks = {{"item:coin", "", true}, {"m", "CurrentMoves", false}};
        label.SetActive(true);
    }
    engine::Runtime::Step();
    for (auto _ : state)
        ItemCounter::RefreshAll();
    CurrentUser::SetMain(nullptr);
}
BENCHMARK(BM_RefreshAllFiftyCountersAndLabels)->Unit(benchmark::kMicrosecond);

} // namespace
