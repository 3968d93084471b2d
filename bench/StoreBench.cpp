/*
 * Measures filling a store list with widgets, refreshing those widgets after a change in the
 * inventory, and drawing weighted prizes. The two store benchmarks share Shop, whose Prepare must
 * succeed first: it registers the widget templates, creates a profile and fills the store's data
 * before activating it. FillTheStore then builds the widgets under the list object, and
 * ClearWidgets empties that list again between timed fills. The prize benchmark needs neither a
 * shop nor a scene.
 */
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/data/Prefabs.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include "bench/BenchAssets.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/ItemCountersHook.h"
#include "profile/Profile/CurrentUser.h"
#include "services/Features/Analytics/NimboAnalytics.h"
#include "services/Features/Store/NimboStore.h"
#include "services/PigInAPokeRewarder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kHeadings = 10;
constexpr int kOffers = 100;

// The game's widget templates, a profile and a store of 100 coin offers under 10 headings.
struct Shop {
    // Both pointers refer to objects created in Prepare and do not own them, so they must not be
    // used after Runtime::Shutdown.
    engine::GameObject* list = nullptr;
    NimboStore* store = nullptr;

    bool Prepare() {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        engine::Prefabs::SetRoot(bench::AssetsFolder());
        engine::GameObject& registry = engine::GameObject::Create("Content");
        // The object stays inactive until its items are registered, so whatever runs on activation
        // finds the complete list.
        registry.SetActive(false);
        auto& content = registry.AddComponent<Content>();
        for (const char* name : {"StoreItem", "StoreGroup"}) {
            // A missing template stops the setup here, before the profile and the store exist.
            engine::GameObject* prototype = engine::Prefabs::Find(name);
            if (!prototype)
                return false;
            content.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(prototype), ""});
        }
        registry.SetActive(true);
        CurrentUser::SetMain(CurrentUser::Create());
        CurrentUser::main()->Item(ItemID::coin, 1000);

        list = &engine::GameObject::Create("List");
        list->AddComponent<engine::RectTransform>();
        auto& layout = list->AddComponent<engine::VerticalLayoutGroup>();
        engine::GameObject& storeObject = engine::GameObject::Create("Store");
        storeObject.SetActive(false);
        store = &storeObject.AddComponent<NimboStore>();
        for (int g = 0; g < kHeadings; ++g) {
            NimboStore::Group heading;
            heading.id = "group" + std::to_string(g);
            heading.instanceID = 1000 + g;
            heading.localized = true;
            store->groups.push_back(heading);
        }
        for (int i = 0; i < kOffers; ++i) {
            // The remainder deals the offers out in turn: offers 0, 10, 20 and so on go under
            // group0, which gives ten to each heading. The groups must already be filled, since
            // each offer is made from one.
            NimboStore::Item offer = NimboStore::Item::New(store->groups[static_cast<std::size_t>(i % kHeadings)]);
            offer.id = "offer" + std::to_string(i);
            offer.localized = true;
            // Costs run from 0 to 990, all below the 1000 coins given to the profile.
            offer.cost = 10 * i;
            offer.pack = {{ItemID::extramoves, 1}};
            store->items.push_back(offer);
        }
        // The container and both template names, which match the registry entries above, are set
        // before the store is activated.
        store->container = &layout;
        store->storeItemContent = "StoreItem";
        store->storeGroupContent = "StoreGroup";
        storeObject.SetActive(true);
        return true;
    }

    void ClearWidgets() {
        engine::Transform& t = list->transform();
        // Runs from the last child to the first, so the remaining indices stay valid even if a
        // child leaves the list at once.
        for (int i = t.childCount() - 1; i >= 0; --i)
            engine::Destroy(t.GetChild(i).gameObject());
        // Steps a frame so that pending destruction is carried out before the next fill. The
        // recorded analytics are then dropped so they do not pile up over the iterations.
        engine::Runtime::Step();
        NimboAnalytics::ClearRecorded();
    }
};

void BM_FillTheStore(benchmark::State& state) {
    Shop shop;
    if (!shop.Prepare()) {
        state.SkipWithError("the store templates are missing");
        return;
    }
    for (auto _ : state) {
        shop.store->FillTheStore();
        // Clearing is not timed, and it leaves an empty list so that every iteration does the same
        // amount of work.
        state.PauseTiming();
        shop.ClearWidgets();
        state.ResumeTiming();
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_FillTheStore)->Unit(benchmark::kMillisecond);

// Every widget re-reads its offer after the inventory changed.
void BM_RefreshAfterInventoryChange(benchmark::State& state) {
    Shop shop;
    if (!shop.Prepare()) {
        state.SkipWithError("the store templates are missing");
        return;
    }
    // The widgets are built once, before the loop, so only the inventory change and the refresh
    // are measured.
    shop.store->FillTheStore();
    int coins = 0;
    for (auto _ : state) {
        // Adding 37 modulo 1000 gives a different count each time: 37, 74 and so on up to 999
        // after 27 steps, then 36.
        CurrentUser::main()->Item(ItemID::coin, coins = (coins + 37) % 1000);
        ItemCountersHook::RefreshAll();
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_RefreshAfterInventoryChange)->Unit(benchmark::kMicrosecond);

// 100,000 draws over ten prizes.
void BM_PrizeDraws(benchmark::State& state) {
    std::vector<PigInAPokeRewarder::Reward> prizes;
    for (int i = 0; i < 10; ++i)
        prizes.push_back({ItemID::coin, i + 1, static_cast<float>(i % 4), ""});
    // The third values run 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, which add up to 13, and three of the ten
    // prizes have zero. The sum is taken once, outside the timing.
    const float sum = PigInAPokeRewarder::WeightSum(prizes);
    // A fixed seed repeats the same draws in every run. It is set once, so successive iterations
    // continue the sequence instead of restarting it.
    engine::Random::InitState(7);
    for (auto _ : state) {
        int total = 0;
        for (int i = 0; i < 100000; ++i)
            total += PigInAPokeRewarder::Pick(prizes, engine::Random::Range(0.0f, sum));
        // Using the total keeps the compiler from removing the draws as dead code.
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PrizeDraws)->Unit(benchmark::kMillisecond);

} // namespace
