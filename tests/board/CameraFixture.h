#pragma once

#include "engine/EngineFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include "board/BoardFixture.h"
#include "board/BoardSession.h"
#include "board/FieldArea.h"
#include "board/GameCamera.h"
#include "core/UI/UIAssistant.h"

#include <gtest/gtest.h>

#include <string>

// A 1080x1920 screen with a canvas that is 1080 units wide (so 1920 high), a full-size page on
// it and a session playing a 9x9 area at (0, 0) with the cell spacing 0.7.
class CameraTest : public EngineTest {
protected:
    using int2 = Tavrik::GameCore::int2;

    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
        session.active = {{0, 0}, {9, 9}};
        BoardSession::SetCurrent(session);
        engine::GameObject& ui = engine::GameObject::Create("UI");
        ui.AddComponent<engine::CanvasScaler>().matchWidthOrHeight = 0.0f;
        ui.AddComponent<engine::Canvas>();
        ui.AddComponent<UIAssistant>();
        engine::GameObject& pageObject = engine::GameObject::Create("Page", ui.transform());
        page = &pageObject.AddComponent<engine::RectTransform>();
        page->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        page->SetSizeDelta({0.0f, 0.0f});
        page->SetAnchoredPosition({0.0f, 0.0f});
    }

    void TearDown() override {
        BoardSession::ClearCurrent(session);
        EngineTest::TearDown();
    }

    // A field area of `size` canvas units, anchored at the page's centre and moved by `at`, with a
    // guide image.
    FieldArea& MakeFieldArea(engine::Vector2 size, engine::Vector2 at) {
        engine::GameObject& go = engine::GameObject::Create("FieldArea", page->transform());
        engine::RectTransform& rt = go.AddComponent<engine::RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        go.AddComponent<engine::Image>();
        return go.AddComponent<FieldArea>();
    }

    GameCamera& MakeCamera(float extraFix = 0.0f) {
        engine::GameObject& go = engine::GameObject::Create("Main Camera");
        go.AddComponent<engine::Camera>();
        GameCamera& camera = go.AddComponent<GameCamera>();
        camera.ExtraFix = extraFix;
        return camera;
    }

    static engine::Vector3 Position(const GameCamera& camera) { return camera.transform().position(); }
    static float Size(const GameCamera& camera) { return camera.GetComponent<engine::Camera>()->orthographicSize; }

    TestSession session;
    engine::RectTransform* page = nullptr; // owned by its scene
};
