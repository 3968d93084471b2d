// Serving budget: an event of six customers in "Restaurant", played the way the driver plays it
// (a tap on each customer who asks to order, a tap on the cook for each dish, the result card's
// button), runs headless at least 200 times faster than real time (the "realtime_factor"
// counter: game seconds per second of the process's CPU time).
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
#include "story/Automation/RestaurantDumps.h"
#include "story/Automation/ServingDumps.h"
#include "story/Characters/CharacterController.h"
#include "story/Controller/GameFlowManager.h"
#include "story/UI/UIManager.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

const char* const kEvent = "BENCH";

// The game's start-up, headless on a 1080x1920 screen, with a fresh data folder.
struct ServingGame {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "bistro-servingbench";

    ServingGame() {
        engine::Log::SetEchoToStderr(std::getenv("SERVINGBENCH_LOG") != nullptr);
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
    ~ServingGame() {
        engine::Runtime::Shutdown();
        UserDataHandler::Unload();
        engine::DataFolder::SetOverride({});
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }

    /// A fresh restaurant (customers who left are back) whose story holds the six-customer event.
    static bool LoadRestaurant() {
        engine::SceneManager::LoadScene(GameFlowManager::kStoryScene);
        engine::Runtime::Step();
        engine::Runtime::Step();
        GameFlowManager* flow = GameFlowManager::instance.Get();
        if (!flow || !flow->ZLTGameData)
            return false;
        auto story = std::make_shared<ZLTData::ZLT_Data>(*flow->ZLTGameData);
        // Two tables of two seats: the last two customers find them full and order standing.
        const char* people[][2] = {{"Nella", "Table_A"}, {"Corvin", "Table_B"}, {"Odessa", "Table_A"},
                                   {"Orrin", "Table_B"}, {"Fixer", "Table_A"},  {"Mira", "Table_B"}};
        int id = 100;
        for (const auto& person : people) {
            ZLTData::Final::TimeManagement row;
            row.Id = ++id;
            row.Person = person[0];
            row.FormatedId = kEvent;
            row.SitLocator = person[1];
            row.TimeLimit = "30";
            row.Chef = "Dario";
            row.Server = "Corvin";
            story->TimeManagements.push_back(row);
        }
        flow->ZLTGameData = std::move(story);
        GameFlowManager::SetTMEventPlayed(kEvent, 0);
        return true;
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

    /// What the driver does in one frame of the event: orders taken, the oldest dish handed over.
    static void Play(GameFlowManager& flow) {
        for (const engine::Ref<CharacterController>& ref : flow.CustomersInTM)
            if (CharacterController* customer = ref.Get())
                if (engine::GameObject* demand = customer->FoodDemandCallout.Get(); demand && demand->activeSelf())
                    flow.OnItemTap(customer->gameObject());
        if (!flow.CustomerWaitingOrderReady.empty())
            if (CharacterController* cook = flow.ServingCook())
                flow.OnItemTap(cook->gameObject());
    }
};

void BM_ServingEventOfSixCustomers(benchmark::State& state) {
    ServingGame game;
    double gameSeconds = 0.0;
    double cpuSeconds = 0.0;
    int served = 0;
    for (auto _ : state) {
        if (!ServingGame::LoadRestaurant()) {
            state.SkipWithError("no story controller with data");
            return;
        }
        const std::clock_t start = std::clock();
        const float before = engine::Time::time();
        GameFlowManager& flow = *GameFlowManager::instance;
        flow.StartTimeManagementPlayer(kEvent);
        UIManager::instance->TMStartCloseBtn->Press();
        const bool result = ServingGame::StepUntil([&flow] {
            ServingGame::Play(flow);
            return flow.TmRewardPopup;
        });
        if (!result) {
            const std::string problem = "the event never showed its result: " + ServingDumps::DumpServing().dump() +
                                        RestaurantDumps::DumpCharacters().dump();
            state.SkipWithError(problem.c_str());
            return;
        }
        for (const GameFlowManager::ServingRow& row : flow.ServingRows)
            served += row.result && *row.result >= 0 ? 1 : 0;
        UIManager::instance->TmCompletionBtn->Press();
        if (!ServingGame::StepUntil([&flow] { return flow.RunningPlayers().empty(); })) {
            state.SkipWithError("the event never ended");
            return;
        }
        gameSeconds += engine::Time::time() - before;
        cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    }
    state.counters["realtime_factor"] = cpuSeconds > 0.0 ? gameSeconds / cpuSeconds : 0.0;
    state.counters["served"] = benchmark::Counter(served, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ServingEventOfSixCustomers)->Unit(benchmark::kMillisecond);

} // namespace
