/*
 * Checks the screen's size, safe area, orientation and resize notice, and the naming and ordering
 * of sorting layers. The screen tests are sequences: each expectation depends on the calls before
 * it, so the steps cannot be reordered freely.
 */
#include "engine/render/Screen.h"

#include "engine/render/SortingLayers.h"

#include "tests/engine/EngineFixture.h"

#include <stdexcept>

using namespace engine;

namespace {

// Adds nothing to the base fixture; it gives these tests their own suite name.
class ScreenTest : public EngineTest {};

} // namespace

TEST_F(ScreenTest, ResizeNoticeSafeAreaAndOrientation) {
    int notices = 0;
    Screen::resized().Add([&] { ++notices; });
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_FLOAT_EQ(Screen::dpi(), 0.0f) << "unknown until a display says";
    Screen::SetSafeArea(Rect(0.0f, 60.0f, 1080.0f, 1800.0f));
    EXPECT_EQ(Screen::safeArea(), Rect(0.0f, 60.0f, 1080.0f, 1800.0f));
    Screen::SetSize(1080, 1920);
    EXPECT_EQ(notices, 0) << "same size, no notice";
    Screen::SetSize(1280, 800);
    EXPECT_EQ(notices, 1);
    // Derived from the size: 1280 is wider than 800. An explicit orientation overrides this until
    // it is reset.
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::safeArea(), Rect(0.0f, 0.0f, 1280.0f, 800.0f)) << "a new size resets the safe area";
    Screen::SetOrientation(ScreenOrientation::PortraitUpsideDown);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::PortraitUpsideDown);
    Screen::ResetOrientation();
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    Screen::SetDpi(-3.0f);
    EXPECT_FLOAT_EQ(Screen::dpi(), 0.0f);
    // Zero and negative sizes are raised to 1, so code that divides by the width or height never
    // meets a zero.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
}

TEST_F(ScreenTest, AThrowingResizeListenerIsLoggedWhereTheNoticeIsRaised) {
    Screen::resized().Add([] { throw std::runtime_error("layout broke"); });
    EXPECT_NO_THROW(Screen::SetSize(720, 1280));
    EXPECT_TRUE(log.Contains("Exception in a listener of Screen.resized: layout broke"));
    // The new size stays in force although the listener threw.
    EXPECT_EQ(Screen::width(), 720);
}

TEST_F(ScreenTest, SortingLayersHaveNamesIdsAndAnOrder) {
    EXPECT_EQ(SortingLayers::IdOf("Default"), 0);
    const int chips = SortingLayers::Add("Chips");
    const int ui = SortingLayers::Add("UI");
    // Added last but placed ahead of Default: an id identifies a layer, while ValueOf gives its
    // place in the order, so ids must not be compared for sorting.
    const int back = SortingLayers::AddBack("Background");
    EXPECT_EQ(SortingLayers::Add("Chips"), chips) << "adding again keeps the layer";
    EXPECT_EQ(SortingLayers::Add(""), -1);
    EXPECT_EQ(SortingLayers::Names(), (std::vector<std::string>{"Background", "Default", "Chips", "UI"}));
    EXPECT_LT(SortingLayers::ValueOf(back), SortingLayers::ValueOf(0));
    EXPECT_LT(SortingLayers::ValueOf(chips), SortingLayers::ValueOf(ui));
    EXPECT_EQ(SortingLayers::NameOf(ui), "UI");
    EXPECT_EQ(SortingLayers::NameOf(42), "");
    EXPECT_EQ(SortingLayers::IdOf("Missing"), -1);
    EXPECT_FALSE(SortingLayers::IsValid(42));
    // An id with no layer still gets a usable sort value, while IsValid and the empty name tell it
    // apart from Default.
    EXPECT_EQ(SortingLayers::ValueOf(42), SortingLayers::ValueOf(0)) << "unknown ids sort as Default";
}
