#pragma once

#include "engine/EngineFixture.h"
#include "engine/TempFolder.h"
#include "engine/base/Ticks.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Prefs.h"
#include "engine/runtime/GameObject.h"

#include "profile/Profile/CurrentUser.h"

#include <memory>
#include <string>

// A headless engine with a fresh data folder, a fixed wall clock and the log recorded.
class ProfileTest : public EngineTest {
protected:
    // 2024-03-01 12:00:00 UTC, two hours east of UTC.
    static constexpr std::int64_t kWallStart = 638448912000000000;
    static constexpr std::int64_t kZone = 2 * engine::kTicksPerHour;

    void SetUp() override {
        EngineTest::SetUp();
        fixedClock->SetWallStart(kWallStart);
        fixedClock->SetUtcOffset(kZone);
        engine::DataFolder::SetOverride(data.Path());
    }

    /// What a restart sees: the stored preferences read again, nothing loaded.
    static void Restart() {
        engine::Prefs::Reload();
        CurrentUser::SetMain(nullptr);
    }

    std::string StoredProfile() const { return engine::Prefs::GetString("currentUser", "<none>"); }

    TempFolder data;
};
