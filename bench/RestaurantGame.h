#pragma once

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
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/ui/EventSystem.h"

#include "bench/BenchAssets.h"
#include "profile/UserData/UserDataHandler.h"
#include "story/Controller/GameFlowManager.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

namespace bench {

/// The game's start-up for a restaurant benchmark: headless on a 1080x1920 screen, with a
/// fresh data folder `folder` under the temporary folder, removed again at the end. The log
/// echoes to standard error only when the environment variable `logVariable` is set.
class RestaurantGame {
public:
    RestaurantGame(const char* folder, const char* logVariable)
        : data(std::filesystem::temp_directory_path() / folder) {
        engine::Log::SetEchoToStderr(std::getenv(logVariable) != nullptr);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        engine::Screen::SetSize(1080, 1920);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        engine::DataFolder::SetOverride(data);
        const std::filesystem::path assets = AssetsFolder();
        engine::Resources::SetRoot(assets);
        engine::StreamingAssets::SetRoot(assets);
        engine::SpriteCatalogue::Load(assets / "sprites");
        engine::Prefabs::SetRoot(assets);
        engine::SceneFiles::Install(assets);
        engine::Input::Install();
        engine::EventSystem::Install();
        engine::HeadlessBackend::Install();
    }
    ~RestaurantGame() {
        engine::Runtime::Shutdown();
        UserDataHandler::Unload();
        engine::DataFolder::SetOverride({});
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
    RestaurantGame(const RestaurantGame&) = delete;
    RestaurantGame& operator=(const RestaurantGame&) = delete;

    /// Loads the restaurant scene: one frame for the load, one for the Starts (items load their
    /// bundles, the story's cycle begins).
    static void LoadRestaurant() {
        engine::SceneManager::LoadScene(GameFlowManager::kStoryScene);
        engine::Runtime::Step();
        engine::Runtime::Step();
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

private:
    std::filesystem::path data; // the run's own data folder
};

} // namespace bench
