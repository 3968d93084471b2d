#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/AppUpdate.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalAppUpdate.h"
#include "engine/platform/LocalRemoteConfig.h"
#include "engine/platform/RemoteConfig.h"
#include "engine/platform/ServiceDispatcher.h"
#include "engine/render/DrawList.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/ui/EventSystem.h"

#include "bench/BenchAssets.h"
#include "services/AdsScripts/AdsManagerAdmob.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// One headless frame of the "Launch" scene while the start-up phase waits on the services: the
// remote fetch answers only after the longest delay, so every frame is the overlay drawn, the
// splash's check of the gate and the services' queue looked at.
void BM_LaunchFrameWaitingForTheServices(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
    engine::Screen::SetSize(1080, 1920);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "bistro-launchbench";
    std::filesystem::create_directories(data);
    engine::DataFolder::SetOverride(data);
    engine::Input::Install();
    engine::EventSystem::Install();
    engine::ServiceDispatcher::Install();
    engine::HeadlessBackend::Install();
    engine::RemoteConfigSettings slow;
    // Only the remote config gets the longest delay; the ad network and the update service are
    // created with their defaults.
    slow.fetchDelay = engine::ServiceDispatcher::kMaxDelaySeconds;
    engine::RemoteConfig::SetInstance(engine::LocalRemoteConfig::Create(slow));
    engine::AdNetwork::SetInstance(engine::LocalAdNetwork::Create());
    engine::AppUpdate::SetInstance(engine::LocalAppUpdate::Create());

    const std::filesystem::path assets = bench::AssetsFolder();
    engine::Resources::SetRoot(assets);
    engine::SpriteCatalogue::Load(assets / "sprites");
    engine::Prefabs::SetRoot(assets);
    engine::SceneFiles::Install(assets);
    engine::SceneManager::LoadScene("Launch");
    // The load and the first frames of the scene pass here, outside the timing.
    for (int i = 0; i < 10; ++i)
        engine::Runtime::Step();
    for (auto _ : state)
        engine::Runtime::Step();
    const AdsManagerAdmob* manager = AdsManagerAdmob::Instance.Get();
    // Checked after the last frame, when the fetch has had the most time to answer: a run that
    // left "loading" is reported as an error, not as a figure.
    if (!manager || manager->OpenAppShownInSession || manager->OverlayState() != "loading")
        state.SkipWithError("the launch phase did not wait on the fetch");
    // Read before the shutdown, while the last frame's draw list is still there.
    state.counters["items"] = static_cast<double>(engine::DrawList::Items().size());

    engine::Runtime::Shutdown();
    engine::Resources::SetRoot({});
    // The override goes before its folder is deleted, so the data path no longer points there.
    engine::DataFolder::SetOverride({});
    std::error_code ignored;
    // With the error code a failed delete doesn't throw; the folder is left behind.
    std::filesystem::remove_all(data, ignored);
}
// The fixed count bounds the simulated time to 3,010 frames with the ten untimed ones; a free
// count could outlast the delay.
BENCHMARK(BM_LaunchFrameWaitingForTheServices)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
