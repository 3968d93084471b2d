/*
 * Builds a small UI tree for page and panel tests, with an inactive root that carries the
 * UIAssistant. A test first adds its panels and pages while nothing is awake, then calls StartUI
 * once to wake the root and let Start run. The clips are made in code, so their length and end
 * values are known exactly.
 */
#pragma once

#include "engine/EngineFixture.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "core/UI/CPanel.h"
#include "core/UI/UIAssistant.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <memory>
#include <string>
#include <vector>

// A UI root with panels below it. Panel clips: "In" scales x from 0 to 1 over 0.5 s,
// "Out" from 1 to 0 over 0.5 s, both in unscaled time.
class PageTest : public EngineTest {
protected:
    static constexpr float kClipLength = 0.5f;

    void SetUp() override {
        EngineTest::SetUp();
        // The recorded events are static, so those of an earlier test would otherwise be counted
        // in this one.
        NimboAnalytics::ClearRecorded();
        root = &engine::GameObject::Create("UI");
        // Switched off before the UIAssistant is added, so it does not wake until the test has set
        // up its panels.
        root->SetActive(false);
        ui = &root->AddComponent<UIAssistant>();
    }

    /// A panel below the UI root (or `parent`), active or not, with the two clips when `clips`.
    CPanel& AddPanel(const std::string& name, bool active, bool clips = true, engine::GameObject* parent = nullptr) {
        engine::GameObject& go = engine::GameObject::Create(name, (parent ? *parent : *root).transform());
        go.SetActive(active);
        if (clips) {
            auto& animation = go.AddComponent<engine::Animation>();
            // Otherwise the animation could start by itself on activation and disturb the scale
            // that tests read.
            animation.playAutomatically = false;
            animation.AddClip(MakeClip(0.0f, 1.0f), "In");
            animation.AddClip(MakeClip(1.0f, 0.0f), "Out");
        }
        auto& panel = go.AddComponent<CPanel>();
        // These names must match those the clips were added under. Without clips both keep their
        // defaults.
        if (clips) {
            panel.show = "In";
            panel.hide = "Out";
        }
        return panel;
    }

    // The change is linear over the clip, so halfway through a clip from 0 to 1, at 0.25 s, x is
    // 0.5.
    static std::shared_ptr<const engine::AnimationClip> MakeClip(float from, float to) {
        auto clip = std::make_shared<engine::AnimationClip>("clip");
        clip->SetCurve("", "Transform", "localScale.x", engine::AnimationCurve::Linear(0.0f, from, kClipLength, to));
        clip->SetLength(kClipLength);
        return clip;
    }

    // The page refers to the panels and does not own them; they belong to the scene.
    static UIAssistant::Page MakePage(std::string name, std::vector<CPanel*> shown, std::vector<CPanel*> ignored = {}) {
        UIAssistant::Page page;
        page.name = std::move(name);
        for (CPanel* p : shown)
            page.panels.emplace_back(p);
        for (CPanel* p : ignored)
            page.ignoring_panels.emplace_back(p);
        return page;
    }

    /// Wakes the UI root and runs its Start.
    void StartUI() {
        root->SetActive(true);
        // One frame is needed because activation alone wakes the components, while Start runs with
        // the next frame.
        RunFrames(1);
    }

    // Keeps the order of the history, so a test can compare the whole list at once.
    std::vector<std::string> HistoryNames() const {
        std::vector<std::string> names;
        for (const UIAssistant::Page& page : ui->history)
            names.push_back(page.name);
        return names;
    }

    static float ScaleX(const CPanel& panel) { return panel.gameObject().transform().localScale().x; }

    // Neither pointer owns its object; SetUp fills both again for each test.
    engine::GameObject* root = nullptr;
    UIAssistant* ui = nullptr;
};
