#pragma once

#include "engine/data/DataFolder.h"
#include "engine/data/StreamingAssets.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformKind.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "profile/UserData/UserDataHandler.h"
#include "story/Items/TaskItemUpgration.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempFolder.h"

#include <string>

// A headless engine with a fresh data folder and a streaming-assets folder of its own, where
// tests write the bundles of their items.
class ItemsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(data.Path());
        UserDataHandler::Unload();
        engine::StreamingAssets::SetRoot(assets.Path());
        engine::Application::SetPlatform(engine::PlatformKind::Desktop);
        TaskItemUpgration::ClearAllItems();
    }
    void TearDown() override {
        EngineTest::TearDown();
        TaskItemUpgration::ClearAllItems();
        engine::StreamingAssets::SetRoot({});
        engine::Application::SetPlatform(engine::PlatformKind::Desktop);
        UserDataHandler::Unload();
    }

    /// A bundle whose one asset is `asset`: an option object with an `ItemOption` and a sprite
    /// named after the asset, plus `extra` components (JSON text) when given.
    static std::string OptionBundle(const std::string& asset, const std::string& extra = "") {
        return R"({"bundle": ")" + asset + R"(", "assets": {")" + asset +
               R"(": {"components": [{"type": "ItemOption"}, {"type": "SpriteRenderer", "sprite": ")" + asset +
               R"("})" + (extra.empty() ? "" : ", " + extra) + "]}}}";
    }

    /// Writes option `option` of item `id` of `quest` for `platform` ("desktop", "android").
    void WriteOption(int quest, const std::string& id, int option, const std::string& platform = "desktop") {
        const std::string asset = "op" + std::to_string(option);
        assets.Write("StreamingAssets/" + platform + "/areas/area" + std::to_string(quest) + "/" + id + "/" + asset,
                     OptionBundle(asset));
    }

    /// A new item object named `name` (not started: its first frame loads its saved option).
    TaskItemUpgration& MakeItem(const std::string& name, const std::string& id, int quest) {
        engine::GameObject& go = engine::GameObject::Create(name);
        auto& item = go.AddComponent<TaskItemUpgration>();
        item.id = id;
        item.QuestID = quest;
        return item;
    }

    /// The names of the item's children that are not being destroyed, "a b".
    static std::string Children(const TaskItemUpgration& item) {
        std::string names;
        const engine::GameObject& go = item.gameObject();
        for (std::size_t i = 0; i < go.ChildCount(); ++i)
            if (!go.GetChild(i).IsDestroying())
                names += (names.empty() ? "" : " ") + go.GetChild(i).GetName();
        return names;
    }

    TempFolder data;
    TempFolder assets;
};
