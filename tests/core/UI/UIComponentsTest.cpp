/*
 * Covers three small UI helpers, each on objects of its own. The back button component turns a
 * press of Escape into a click of the button beside it, the safe area component turns a pixel
 * rectangle into anchors when its object is activated, and the property setters tell a caller
 * whether a value really changed.
 */
#include "engine/EngineFixture.h"
#include "engine/base/Math.h"
#include "engine/base/Rect.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include "core/UI/AndroidBackButton.h"
#include "core/UI/PinToSafeArea.h"
#include "core/UI/SetPropertyUtility.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using UIComponentsTest = EngineTest;

TEST_F(UIComponentsTest, TheBackKeyClicksTheButtonOnItsObject) {
    // Must come before the first injected key. An injected key stays down until it is injected
    // again with false.
    engine::Input::Install();
    engine::GameObject& go = engine::GameObject::Create("Back");
    auto& button = go.AddComponent<engine::Button>();
    go.AddComponent<AndroidBackButton>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });

    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
    RunFrames(1); // held: no new press
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    // Escape is released and another key pressed in the same step, so neither a release nor a
    // foreign key may count as a click.
    engine::Input::InjectKey(engine::KeyCode::Space, true);
    RunFrames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIComponentsTest, PinToSafeAreaSetsTheAnchorsToTheSafeAreaFractions) {
    struct Case {
        bool conformX, conformY;
        engine::Vector2 min, max;
    };
    engine::Screen::SetSize(1000, 2000);
    engine::Screen::SetSafeArea(engine::Rect(100, 200, 800, 1600));
    // Anchors are the edges of the safe area divided by the screen size: x runs from 100 / 1000 =
    // 0.1 to (100 + 800) / 1000 = 0.9, and y from 200 / 2000 = 0.1 to 1800 / 2000 = 0.9. An axis
    // that doesn't conform spans the whole screen, 0 to 1.
    const Case cases[] = {
        {true, true, {0.1f, 0.1f}, {0.9f, 0.9f}},
        {false, true, {0.0f, 0.1f}, {1.0f, 0.9f}},
        {true, false, {0.1f, 0.0f}, {0.9f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.conformX) + std::to_string(c.conformY));
        engine::GameObject& go = engine::GameObject::Create("Safe");
        auto& rect = go.AddComponent<engine::RectTransform>();
        // The anchors are set on activation, so the object is switched off until the conform flags
        // are filled in. Added to an active object, the component would apply its defaults first.
        go.SetActive(false);
        auto& pin = go.AddComponent<PinToSafeArea>();
        pin.ConformX = c.conformX;
        pin.ConformY = c.conformY;
        go.SetActive(true);
        EXPECT_FLOAT_EQ(rect.anchorMin().x, c.min.x);
        EXPECT_FLOAT_EQ(rect.anchorMin().y, c.min.y);
        EXPECT_FLOAT_EQ(rect.anchorMax().x, c.max.x);
        EXPECT_FLOAT_EQ(rect.anchorMax().y, c.max.y);
    }
}

// The message is compared word for word, with the object's name and whole pixel numbers, so a
// change of its format has to be made here too.
TEST_F(UIComponentsTest, PinToSafeAreaLogsWhatItApplied) {
    engine::Screen::SetSize(1000, 2000);
    engine::Screen::SetSafeArea(engine::Rect(0, 100, 1000, 1800));
    engine::GameObject& go = engine::GameObject::Create("Top");
    go.AddComponent<engine::RectTransform>();
    go.SetActive(false);
    go.AddComponent<PinToSafeArea>().Logging = true;
    go.SetActive(true);
    EXPECT_TRUE(
        log.Contains("New safe area applied to Top: x=0, y=100, w=1000, h=1800 on full extents w=1000, h=2000"));
}

// The result tells the caller whether anything needs refreshing: an equal value returns false, a
// different one is stored and returns true. For colours a difference in some channels is enough.
TEST(SetPropertyUtilityTest, AssignsAndReportsOnlyRealChanges) {
    int value = 3;
    EXPECT_FALSE(SetPropertyUtility::SetStruct(value, 3));
    EXPECT_TRUE(SetPropertyUtility::SetStruct(value, 4));
    EXPECT_EQ(value, 4);
    std::string text = "a";
    EXPECT_FALSE(SetPropertyUtility::SetClass(text, std::string("a")));
    EXPECT_TRUE(SetPropertyUtility::SetClass(text, std::string("b")));
    EXPECT_EQ(text, "b");
    engine::Color color{1, 1, 1, 1};
    EXPECT_FALSE(SetPropertyUtility::SetColor(color, engine::Color{1, 1, 1, 1}));
    EXPECT_TRUE(SetPropertyUtility::SetColor(color, engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(color.g, 0.0f);
}

} // namespace
