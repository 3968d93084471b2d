// Serving budget: an event of six customers in "Restaurant", played the way the driver plays it
// (a tap on each customer who asks to order, a tap on the cook for each dish, the result card's
// button), runs headless at least 200 times faster than real time (the "realtime_factor"
// counter: game seconds per second of the process's CPU time).
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"

#include "bench/RestaurantGame.h"
#include "story/Automation/RestaurantDumps.h"
#include "story/Automation/ServingDumps.h"
#include "story/Characters/CharacterController.h"
#include "story/Controller/GameFlowManager.h"
#include "story/UI/UIManager.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <memory>
#include <string>
#include <utility>

namespace {

const char* const kEvent = "BENCH";

// The restaurant of a serving run, with its own data folder.
struct ServingGame : bench::RestaurantGame {
    ServingGame() : RestaurantGame("bistro-servingbench", "SERVINGBENCH_LOG") {}

    /// A fresh restaurant (customers who left are back) whose story holds the six-customer event.
    static bool LoadRestaurantWithEvent() {
        LoadRestaurant();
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
        if (!ServingGame::LoadRestaurantWithEvent()) {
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
