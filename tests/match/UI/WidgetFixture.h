#pragma once

#include "engine/TempFolder.h"
#include "engine/data/DataFolder.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Text.h"

#include "match/GoalFixture.h"
#include "profile/Profile/CurrentUser.h"

#include <memory>
#include <string>

// Goal-test sessions plus a loaded profile in a fresh data folder (profile saves land there) on
// a fixed wall clock.
class WidgetTest : public GoalTest {
protected:
    // 2024-03-01 12:00:00 UTC.
    static constexpr std::int64_t kWallStart = 638448912000000000;

    void SetUp() override {
        GoalTest::SetUp();
        fixedClock->SetWallStart(kWallStart);
        engine::DataFolder::SetOverride(data.Path());
        CurrentUser::SetMain(CurrentUser::Create());
    }
    void TearDown() override {
        CurrentUser::SetMain(nullptr);
        GoalTest::TearDown();
        engine::DataFolder::SetOverride({});
    }

    static CurrentUser& User() { return *CurrentUser::main(); }

    // A label on its own object, so it outlives a widget that writes to it.
    static engine::Text& Label(const std::string& name, const std::string& shown = "(none)") {
        engine::Text& text = engine::GameObject::Create(name).AddComponent<engine::Text>();
        text.SetText(shown);
        return text;
    }

    TempFolder data;
};
