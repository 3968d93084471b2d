/*
 * Shows a banner in place of a placeholder image and takes it down again, with and without an ad
 * manager. The fixture builds a canvas with the image, a loader object and a percent label, and
 * the tests then let time run between showing and hiding. That timing matters because a timed hide
 * is measured from the moment the banner was served.
 */
#include "services/AdsScripts/BannerConroller.h"

#include "engine/runtime/Time.h"
#include "engine/ui/Slider.h"

#include "tests/services/AdsScripts/AdsFixture.h"

#include <gtest/gtest.h>

namespace {

class BannerConrollerTest : public AdsTest {
protected:
    // The three references are set before the frame runs, so the component has them when it
    // starts; after that frame the loader is off.
    BannerConroller& MakeController() {
        engine::Canvas& canvas = MakeCanvas("Layout");
        placeholder = &MakeImage(canvas, "Banner1", 0, 0, 1080, 150);
        loader = &MakeRect(canvas, "AdLoader", 0, 200, 200, 200).gameObject();
        percent = &MakeRect(canvas, "SliderText", 0, 400, 200, 60).gameObject().AddComponent<engine::Text>();
        BannerConroller& controller = canvas.gameObject().AddComponent<BannerConroller>();
        controller.Banner1 = placeholder->gameObject().GetComponent<engine::RectTransform>();
        controller.AdLoader = loader;
        controller.SliderText = percent;
        RunFrames(1);
        return controller;
    }

    // Non-owning pointers to parts of the canvas, null until MakeController has run.
    engine::Image* placeholder = nullptr;
    engine::GameObject* loader = nullptr;
    engine::Text* percent = nullptr;
};

TEST(BannerConrollerPercent, IsAWholePercentOfAtLeastTwoDigits) {
    EXPECT_EQ(BannerConroller::PercentText(0.0f), "00%");
    EXPECT_EQ(BannerConroller::PercentText(0.07f), "07%");
    EXPECT_EQ(BannerConroller::PercentText(0.5f), "50%");
    EXPECT_EQ(BannerConroller::PercentText(1.0f), "100%");
}

TEST_F(BannerConrollerTest, ShowsTheBannerOverItsSlotOnAndroid) {
    engine::Application::SetPlatform(engine::PlatformKind::Android);
    AdsManagerAdmob& manager = ReadyManager();
    BannerConroller& controller = MakeController();
    EXPECT_FALSE(loader->activeSelf());
    controller.ShowAdsOnDemand();
    // The image gives way as soon as the request is made, before any frame has brought the banner.
    EXPECT_FALSE(placeholder->enabled());
    EXPECT_TRUE(controller.adsRequested);
    EXPECT_EQ(percent->text(), "00%");
    RunFrames(3);
    EXPECT_TRUE(controller.AnyRequestServed);
    EXPECT_EQ(manager.bannerShown, 1);
    EXPECT_NEAR(controller.TimeAdShownAt[0], engine::Time::realtimeSinceStartup(), 0.1f);
    controller.HideAdsFromUI(true);
    EXPECT_FALSE(manager.AdaptiveBannerView);
}

TEST_F(BannerConrollerTest, ATimedHideKeepsTheBannerUpItsMinimumTime) {
    engine::Application::SetPlatform(engine::PlatformKind::Android);
    AdsManagerAdmob& manager = ReadyManager();
    BannerConroller& controller = MakeController();
    controller.ShowAds();
    RunFrames(3);
    ASSERT_TRUE(manager.AdaptiveBannerView);
    int calls = 0;
    // The hide is asked for only three frames after the show, so nearly all of the minimum time is
    // still to run. After 2 s nothing has changed; by 3.2 s the banner is gone and the callback
    // has run once.
    controller.HideAds([&] { ++calls; }, true);
    EXPECT_TRUE(loader->activeSelf());
    RunFor(2.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(manager.AdaptiveBannerView);
    RunFor(1.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager.AdaptiveBannerView);
    EXPECT_FALSE(loader->activeSelf());
    EXPECT_FALSE(controller.adsRequested);
    EXPECT_EQ(percent->text(), "100%");
}

// A refusal still counts as served, but with a show time in the past, so the hide finds its wait
// already over and ends within two frames.
TEST_F(BannerConrollerTest, ARefusedBannerIsDatedBackSoATimedHideEndsAtOnce) {
    BannerConroller& controller = MakeController(); // the desktop, and no ad manager either
    RunFor(6.0f); // later than the long time: the other entry (0, the start) is old enough too
    controller.ShowAds();
    EXPECT_TRUE(controller.AnyRequestServed);
    int calls = 0;
    controller.HideAds([&] { ++calls; }, false);
    RunFrames(2);
    EXPECT_EQ(calls, 1);
}

} // namespace
