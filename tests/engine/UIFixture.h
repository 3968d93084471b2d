#pragma once

#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include "tests/engine/EngineFixture.h"

#include <string>
#include <vector>

// A headless engine with a 1080x1920 screen and the UI toolkit: canvases, rectangles, images and
// pointer input driven through engine::Input, as the window backend and the driver drive it.
class UITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
        engine::Input::Install();
        engine::EventSystem::Install();
        engine::EventSystem::Reset();
    }

    // An overlay canvas with the 1080x1920 scaler (match `match`) and, unless told otherwise,
    // a GraphicRaycaster.
    engine::Canvas& MakeCanvas(const std::string& name = "Canvas", float match = 0.0f, bool raycaster = true) {
        engine::GameObject& go = engine::GameObject::Create(name);
        engine::CanvasScaler& scaler = go.AddComponent<engine::CanvasScaler>();
        scaler.matchWidthOrHeight = match;
        engine::Canvas& canvas = go.AddComponent<engine::Canvas>();
        if (raycaster)
            go.AddComponent<engine::GraphicRaycaster>();
        canvas.UpdateRoot();
        return canvas;
    }

    // A rectangle under `parent` with its anchors collapsed at the parent's lower-left corner and
    // the pivot there too, so `x, y, w, h` are its place in the parent's rectangle.
    static engine::RectTransform& MakeRect(engine::Component& parent, const std::string& name, float x, float y,
                                           float w, float h) {
        engine::GameObject& go = engine::GameObject::Create(name, parent.transform());
        engine::RectTransform& rt = go.AddComponent<engine::RectTransform>();
        rt.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rt.SetPivot({0.0f, 0.0f});
        rt.SetSizeDelta({w, h});
        rt.SetAnchoredPosition({x, y});
        return rt;
    }

    // A rectangle that fills its parent.
    static engine::RectTransform& MakeStretched(engine::Component& parent, const std::string& name) {
        engine::GameObject& go = engine::GameObject::Create(name, parent.transform());
        engine::RectTransform& rt = go.AddComponent<engine::RectTransform>();
        rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rt.SetSizeDelta({0.0f, 0.0f});
        rt.SetAnchoredPosition({0.0f, 0.0f});
        return rt;
    }

    static engine::Image& MakeImage(engine::Component& parent, const std::string& name, float x, float y, float w,
                                    float h) {
        return MakeRect(parent, name, x, y, w, h).gameObject().AddComponent<engine::Image>();
    }

    // The rectangle's centre in screen pixels (bottom-left origin).
    static engine::Vector2 Center(const engine::RectTransform& rt) {
        const auto c = rt.GetWorldCorners();
        const engine::Vector3 mid = (c[0] + c[2]) * 0.5f;
        return {mid.x, mid.y};
    }

    // Pointer down in one frame and up in the next, at a screen point (bottom-left origin).
    void Click(engine::Vector2 at) {
        engine::Input::InjectMouseMove(at);
        engine::Input::InjectMouseButton(0, true);
        engine::Input::InjectMouseButton(0, false);
        RunFrames(2);
    }

    // Down at `from`, moves spread over `steps` frames to `to`, up at the end.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps) {
        engine::Input::InjectMouseMove(from);
        engine::Input::InjectMouseButton(0, true);
        RunFrames(1);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            engine::Input::InjectMouseMove(from + (to - from) * t);
            RunFrames(1);
        }
        engine::Input::InjectMouseButton(0, false);
        RunFrames(1);
    }

    // The draw items of the last frame made by objects of this name.
    static std::vector<engine::DrawItem> ItemsOf(const std::string& objectName) {
        std::vector<engine::DrawItem> out;
        for (const engine::DrawItem& item : engine::DrawList::Items())
            if (item.objectName == objectName)
                out.push_back(item);
        return out;
    }

    // Object names of the UI items of the last frame, in draw order.
    static std::vector<std::string> UiDrawOrder() {
        std::vector<std::string> out;
        for (const engine::DrawItem& item : engine::DrawList::Items())
            if (item.kind == engine::DrawKind::UIImage || item.kind == engine::DrawKind::UIText)
                out.push_back(item.objectName);
        return out;
    }
};
