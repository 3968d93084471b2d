#pragma once

#include "engine/platform/AdNetwork.h"
#include "engine/platform/AppUpdate.h"
#include "engine/platform/Application.h"
#include "engine/platform/FakeAdNetwork.h"
#include "engine/platform/FakeRemoteConfig.h"
#include "engine/platform/LocalAppUpdate.h"
#include "engine/platform/RemoteConfig.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "services/AdsScripts/AdsManagerAdmob.h"
#include "tests/engine/UIFixture.h"

#include <algorithm>
#include <memory>
#include <string>

// The UI fixture with every platform service replaced by its scriptable fake, answering at the
// next frame, and an ad manager built in code with its overlay (LoadingPanel with a title and
// the LoaderText line under a canvas of its own).
class AdsTest : public UITest {
public: // table cases script the fakes from outside
    void SetUp() override {
        UITest::SetUp();
        network = engine::FakeAdNetwork::Create();
        engine::AdNetwork::SetInstance(network);
        config = engine::FakeRemoteConfig::Create();
        engine::RemoteConfig::SetInstance(config);
        engine::AppUpdateSettings quick;
        quick.checkDelay = 0.0;
        quick.flowDelay = 0.0;
        updates = engine::LocalAppUpdate::Create(quick);
        engine::AppUpdate::SetInstance(updates);
    }

    // `configure` runs on the manager before its start-up (the object is inactive until then).
    template <class Fn>
    AdsManagerAdmob& MakeManager(Fn configure, const std::string& name = "AdsManager") {
        engine::GameObject& root = engine::GameObject::Create(name);
        root.SetActive(false);
        AdsManagerAdmob& manager = root.AddComponent<AdsManagerAdmob>();
        engine::Canvas& canvas = MakeCanvas("LoadingCanvas");
        canvas.transform().SetParent(&root.transform(), false);
        engine::RectTransform& panelRect = MakeStretched(canvas, "LoadingPanel");
        engine::Image& panel = panelRect.gameObject().AddComponent<engine::Image>();
        panel.SetSprite("panel_dark");
        MakeRect(panelRect, "Title", 0, 1000, 1080, 200).gameObject().AddComponent<engine::Text>().SetText("Bistro");
        engine::Text& line =
            MakeRect(panelRect, "LoaderText", 0, 800, 1080, 120).gameObject().AddComponent<engine::Text>();
        manager.LoadingPanel = &panel;
        manager.LoaderText = &line;
        configure(manager);
        root.SetActive(true);
        return manager;
    }
    AdsManagerAdmob& MakeManager() {
        return MakeManager([](AdsManagerAdmob&) {});
    }

    // Runs frames until the start-up ad phase is over (at most 10 s of game time).
    void RunStartUp(AdsManagerAdmob& manager) {
        for (int i = 0; i < 600 && !manager.OpenAppShownInSession; ++i)
            RunFrames(1);
    }

    // A manager whose start-up is over, with the app-open ad skipped, ready for placements.
    AdsManagerAdmob& ReadyManager() {
        config->SetRemoteValues({{"OpenAppSkip", 1}});
        AdsManagerAdmob& manager = MakeManager();
        RunStartUp(manager);
        network->ClearCalls();
        return manager;
    }

    int CountCalls(const std::string& call, engine::AdFormat format) const {
        const auto& entries = network->Calls().Entries();
        return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const engine::AdCall& c) {
            return c.call == call && c.format == format;
        }));
    }

    std::shared_ptr<engine::FakeAdNetwork> network;
    std::shared_ptr<engine::FakeRemoteConfig> config;
    std::shared_ptr<engine::LocalAppUpdate> updates;
};
