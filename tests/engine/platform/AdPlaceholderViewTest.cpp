#include "engine/platform/AdPlaceholderView.h"

#include "engine/platform/FakeAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIQuery.h"

#include "tests/engine/UIFixture.h"

using namespace engine;

namespace {

class AdPlaceholderViewTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        ads = FakeAdNetwork::Create();
        AdNetwork::SetInstance(ads);
        // The start-up completes at the next frame, so one frame has to run before a test may load
        // an ad.
        ads->Initialize(nullptr);
        RunFrames(1);
        view = &AdPlaceholderView::Create();
    }

    std::shared_ptr<FullScreenAd> LoadRewarded() {
        std::shared_ptr<FullScreenAd> ad;
        // The callback writes to a local by reference, so its answer has to arrive within the one
        // frame run here. Without an answer the result stays null, which callers check with
        // ASSERT_TRUE.
        ads->LoadRewardedAd("unit", {}, [&ad](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = a; });
        RunFrames(1);
        return ad;
    }

    RectTransform& CloseRect() const {
        const auto found = UIQuery::FindMatching("AdClose");
        // ASSERT_EQ cannot be used in a function that returns a value, so this check does not stop
        // the test. Callers make sure first that the button exists.
        EXPECT_EQ(found.size(), 1u);
        return *found.front().control->gameObject().GetComponent<RectTransform>();
    }

    std::shared_ptr<FakeAdNetwork> ads;
    AdPlaceholderView* view = nullptr;
};

TEST_F(AdPlaceholderViewTest, TheCardShowsTheRewardAndItsCloseButtonClosesTheAd) {
    // A game button under the card: the card must take its clicks.
    Canvas& game = MakeCanvas("Game");
    Image& under = MakeImage(game, "Play", 0, 0, 1080, 1920);
    int gameClicks = 0;
    under.gameObject().AddComponent<Button>().onClick.Add([&gameClicks] { ++gameClicks; });

    AdShowPlan plan;
    plan.openDelay = 2.0 / 60.0; // on screen at the next frame, open one frame later
    plan.rewardAfter = 0.5;
    plan.closeAfter = 30.0;
    plan.reward = AdReward{"coins", 5.0};
    ads->QueueShow(AdFormat::Rewarded, plan);
    auto ad = LoadRewarded();
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    ad->OnAdFullScreenContentClosed.Add([&events] { events.push_back("closed"); });
    ad->Show([&events](const AdReward&) { events.push_back("reward"); });
    EXPECT_FALSE(view->cardShown());
    RunFrames(1);
    EXPECT_TRUE(view->cardShown());
    EXPECT_EQ(view->rewardLine(), "Watch to earn: 5 coins");
    EXPECT_TRUE(UIQuery::FindClickable("AdClose").empty()) << "not open yet: nothing to close";

    // The reward falls due half a second after the opening, about 0.53 s after the show. One frame
    // plus 0.6 s is past that and far from the 30 s at which the ad would close by itself, so the
    // click below is what closes it.
    RunFor(0.6f);
    EXPECT_EQ(view->rewardLine(), "Reward earned: 5 coins");
    ASSERT_EQ(UIQuery::FindClickable("AdClose").size(), 1u);
    Click(Center(CloseRect()));
    RunFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
    EXPECT_FALSE(view->cardShown());
    // The button underneath fills the whole 1080 x 1920 canvas, so a click passing through the
    // card anywhere would have been counted.
    EXPECT_EQ(gameClicks, 0);

    Click(Center(*under.rectTransform())); // the card has gone: the game gets clicks again
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(AdPlaceholderViewTest, InterstitialCardsHaveNoRewardLine) {
    std::shared_ptr<FullScreenAd> ad;
    ads->LoadInterstitialAd("unit", {}, [&ad](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = a; });
    RunFrames(1);
    AdShowPlan plan;
    plan.openDelay = 0.0;
    plan.closeAfter = 1.0;
    ads->QueueShow(AdFormat::Interstitial, plan);
    ad->Show();
    RunFrames(2);
    EXPECT_TRUE(view->cardShown());
    EXPECT_EQ(view->rewardLine(), "");
    // The ad opened at the first of the two frames above, so its one second ends within this run.
    RunFor(1.0f);
    EXPECT_FALSE(view->cardShown()) << "closes by itself when nobody presses close";
}

TEST_F(AdPlaceholderViewTest, VisibleBannersGetAStripAtTheirPlace) {
    Screen::SetDpi(320.0f); // 2 pixels per dp; the canvas is 1080 units wide on 1080 pixels
    // At 2 pixels per dp the offset of 20, 100 dp becomes 40, 200 pixels and the size 600 x 100.
    // The offset counts from the top left, while world corners count from the bottom, hence the
    // subtractions from 1920 below.
    auto banner = ads->CreateBannerView("unit", AdSize{300, 50}, 20, 100);
    banner->LoadAd({});
    RunFrames(2);
    EXPECT_EQ(view->bannerStripCount(), 0) << "loaded but not shown";
    banner->Show();
    RunFrames(1);
    ASSERT_EQ(view->bannerStripCount(), 1);
    RectTransform* strip = nullptr;
    // The view has other images too, so the strip is picked out by its object name.
    for (Image* image : view->gameObject().GetComponentsInChildren<Image>())
        if (image->gameObject().GetName() == "AdBanner")
            strip = image->rectTransform();
    ASSERT_NE(strip, nullptr);
    const auto corners = strip->GetWorldCorners(); // screen pixels, bottom-left origin
    EXPECT_FLOAT_EQ(corners[1].x, 40.0f);          // top-left: 20 dp in
    EXPECT_FLOAT_EQ(corners[1].y, 1920.0f - 200.0f);
    EXPECT_FLOAT_EQ(corners[3].x, 40.0f + 600.0f); // bottom-right: 300 x 50 dp
    EXPECT_FLOAT_EQ(corners[3].y, 1920.0f - 200.0f - 100.0f);

    banner->Destroy();
    RunFrames(1);
    EXPECT_EQ(view->bannerStripCount(), 0);
}

} // namespace
