#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Prefabs.h"
#include "engine/data/StreamingAssets.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

#include "bench/BenchAssets.h"
#include "story/Items/TaskItemUpgration.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Budget (with the scene's own objects, under 20 ms of CPU headless): the restaurant's world
// made from its prefab, and its first frame, in which every renovation item reads its option
// bundle from its file (the desktop path); then the world is destroyed again.
void BM_RestaurantWorldWithEveryBundle(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
    std::string data = (std::filesystem::temp_directory_path() / "bistro-bench-XXXXXX").string();
    if (!::mkdtemp(data.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    engine::DataFolder::SetOverride(data);
    engine::Prefabs::SetRoot(bench::AssetsFolder());
    engine::StreamingAssets::SetRoot(bench::AssetsFolder());
    const engine::GameObject* prototype = engine::Prefabs::Find("RestaurantWorld");
    if (!prototype) {
        state.SkipWithError("RestaurantWorld not found");
        return;
    }
    std::size_t children = 0;
    for (auto _ : state) {
        engine::GameObject& world = engine::Instantiate(*prototype);
        engine::Runtime::Step();
        children = 0;
        for (const auto& item : TaskItemUpgration::Snapshot())
            children += item->gameObject().ChildCount();
        engine::Destroy(world);
        engine::Runtime::Step();
    }
    if (children < 6)
        state.SkipWithError("the items did not load their bundles");
    engine::Runtime::Shutdown();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_RestaurantWorldWithEveryBundle)->Unit(benchmark::kMillisecond);

} // namespace
