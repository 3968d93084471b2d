/*
 * Drives rewarded, interstitial and banner requests through a started manager and counts the
 * callbacks each one makes. A test scripts the network or the manager, calls a Show method with
 * lambdas that bump counters, then runs frames, because loads, shows and closes come in later
 * frames while refusals answer inside the call. The shared rule is one answer for each request,
 * however it ends; a rewarded request replaced by a newer one is the exception and gets none. The
 * manager's shown counts add up across the requests of a test.
 */
#include "engine/base/Rect.h"
#include "engine/render/Screen.h"

#include "match/SessionAssistant.h"
#include "services/AdsScripts/AdsManagerAdmob.h"
#include "tests/services/AdsScripts/AdsFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using AdsPlacementsTest = AdsTest;

// ---- rewarded ----

struct RewardedCase {
    const char* name;
    // Runs once the manager is ready, so it may change the manager's own fields as well as the
    // network.
    void (*script)(AdsTest&, AdsManagerAdmob&);
    bool rewarded;
    // Counts shows that were tried: a failed show still gives 1, while a refusal or a failed load
    // gives 0.
    int shownCount;
};

class RewardedOutcomeTest : public AdsTest, public ::testing::WithParamInterface<RewardedCase> {};

// ShowRewarded takes the failure callback first and the reward callback second. For AmountOne
// failed ends at 0 and rewarded at 1; for the other seven rows it is the reverse.
TEST_P(RewardedOutcomeTest, CallsExactlyOneCallbackOnceAndHidesTheOverlay) {
    const RewardedCase& c = GetParam();
    AdsManagerAdmob& manager = ReadyManager();
    c.script(*this, manager);
    int failed = 0;
    int rewarded = 0;
    manager.ShowRewarded([&] { ++failed; }, [&] { ++rewarded; });
    RunFor(4.0f); // a scripted show keeps the stand-in's timing: closed after 2 s
    EXPECT_EQ(failed, c.rewarded ? 0 : 1);
    EXPECT_EQ(rewarded, c.rewarded ? 1 : 0);
    EXPECT_EQ(manager.IsRewarded, c.rewarded);
    EXPECT_EQ(manager.rewardedShownCount, c.shownCount);
    EXPECT_EQ(manager.OverlayState(), "hidden");
}

// Only the reward is set and the rest of the plan keeps its defaults, so the zero and one cases
// differ in nothing but the amount.
engine::AdShowPlan PaysAmount(double amount) {
    engine::AdShowPlan plan;
    plan.reward = engine::AdReward{"coins", amount};
    return plan;
}

void NoInternet(AdsTest&, AdsManagerAdmob&) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
}
void NotInitialised(AdsTest&, AdsManagerAdmob& m) { m.IsInitialized = false; }
// A cap of 0 is reached before the first ad, so no ad has to be played to fill it.
void CapReached(AdsTest&, AdsManagerAdmob& m) { m.RewardedPerSession = 0; }
void NoFill(AdsTest& fx, AdsManagerAdmob&) { fx.network->FailNextLoad(engine::AdFormat::Rewarded); }
// An amount of 0 counts as no reward: the ad is shown and counted, yet the failure callback runs.
void PaysZero(AdsTest& fx, AdsManagerAdmob&) { fx.network->QueueShow(engine::AdFormat::Rewarded, PaysAmount(0)); }
void PaysOne(AdsTest& fx, AdsManagerAdmob&) { fx.network->QueueShow(engine::AdFormat::Rewarded, PaysAmount(1)); }
// The ad loads, shows and closes without a reward. The failure answer has to come from the close,
// as no earlier step failed.
void ClosedEarly(AdsTest& fx, AdsManagerAdmob&) {
    fx.network->QueueShow(engine::AdFormat::Rewarded, engine::AdShowPlan{.reward = std::nullopt});
}
void FailsToShow(AdsTest& fx, AdsManagerAdmob&) { fx.network->FailNextShow(engine::AdFormat::Rewarded); }

// The first four rows stop before a show and the last four reach it, which is where the expected
// count goes from 0 to 1.
const RewardedCase kRewardedCases[] = {
    {"NoInternet", &NoInternet, false, 0},   {"NotInitialised", &NotInitialised, false, 0},
    {"CapReached", &CapReached, false, 0},   {"NoFill", &NoFill, false, 0},
    {"AmountZero", &PaysZero, false, 1},     {"AmountOne", &PaysOne, true, 1},
    {"ClosedEarly", &ClosedEarly, false, 1}, {"FailedToShow", &FailsToShow, false, 1},
};

void PrintTo(const RewardedCase& c, std::ostream* os) { *os << c.name; }

std::string RewardedName(const ::testing::TestParamInfo<RewardedCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(AdsPlacements, RewardedOutcomeTest, ::testing::ValuesIn(kRewardedCases), &RewardedName);

// The second request comes before any frame has run, so the first is still pending. The weights
// tell the callbacks apart: a failure adds 100 and a reward adds 1, so 0 means neither ran and 1
// means one reward and no failure.
TEST_F(AdsPlacementsTest, AnswersToAReplacedRewardedRequestAreDropped) {
    AdsManagerAdmob& manager = ReadyManager();
    int first = 0;
    int second = 0;
    manager.ShowRewarded([&] { first += 100; }, [&] { ++first; });
    manager.ShowRewarded([&] { second += 100; }, [&] { ++second; });
    RunFrames(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(manager.rewardedShownCount, 1);
}

// ---- interstitial ----

TEST_F(AdsPlacementsTest, TheCadenceAsksAtTheFourthSixthAndEighthOpportunityWithinTheCap) {
    // Eight opportunities meet a cap of 2. The first two asks show an ad and raise the count to 1
    // and then 2; the third ask, at step 8, is refused by the cap, so it asks without loading.
    AdsManagerAdmob& manager = ReadyManager();
    manager.InterstitialPerSession = 2;
    struct Step {
        const char* caller;
        bool asks;  // the rule asks the manager
        bool loads; // an ad is requested (not refused by the cap)
        // A running total for the session, not the step's own share.
        int shownAfter;
    };
    const Step steps[] = {
        {"start", false, false, 0}, {"next", false, false, 0}, {"start", false, false, 0}, {"next", true, true, 1},
        {"start", false, false, 1}, {"start", true, true, 2},  {"next", false, false, 2},  {"start", true, false, 2},
    };
    std::vector<std::string> continued;
    for (int i = 0; i < 8; ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(i + 1);
        // The call log grows over all the steps, so a step's own loads are the difference from
        // this mark.
        const int loadsBefore = CountCalls("Load", engine::AdFormat::Interstitial);
        int ran = 0;
        // Holds this step's locals by reference, so it has to run before the step ends; the 30
        // frames below give the ad time to close.
        auto then = [&] {
            ++ran;
            continued.push_back(s.caller);
        };
        // What the level start and the next level both do: count, then ask or go on.
        const bool asks = SessionAssistant::CountInterstitial();
        EXPECT_EQ(asks, s.asks);
        if (asks)
            AdsManagerAdmob::ShowInterstitialOrContinue(then, 0.01f);
        else
            then();
        EXPECT_EQ(ran, s.loads ? 0 : 1); // without an ad it goes on inside the call
        RunFrames(30);
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(manager.interstitialShown, s.shownAfter);
        EXPECT_EQ(CountCalls("Load", engine::AdFormat::Interstitial) - loadsBefore, s.loads ? 1 : 0);
        EXPECT_EQ(manager.OverlayState(), "hidden");
    }
    // Each opportunity moves the counter, whether it asks or not, hence 8 and not 3.
    EXPECT_EQ(SessionAssistant::adshowdown, 8);
    EXPECT_EQ(continued.size(), 8u);
}

// All cases share one manager, so the two switches are put back after each case and the shown
// count is compared as a difference.
TEST_F(AdsPlacementsTest, AnInterstitialCallsItsContinuationOnceOnEveryPath) {
    struct Case {
        const char* name;
        void (*script)(AdsTest&, AdsManagerAdmob&);
        int shown;
    };
    // A show that was tried adds 1 even if it fails, as a closed ad does. The two switches and a
    // failed load add 0.
    const Case cases[] = {
        {"closed", [](AdsTest&, AdsManagerAdmob&) {}, 1},
        {"skip switch", [](AdsTest&, AdsManagerAdmob& m) { m.InterstitialSkip = true; }, 0},
        {"ads removed", [](AdsTest&, AdsManagerAdmob& m) { m.RemoveAds = true; }, 0},
        {"no fill", [](AdsTest& t, AdsManagerAdmob&) { t.network->FailNextLoad(engine::AdFormat::Interstitial); }, 0},
        {"failed to show",
         [](AdsTest& t, AdsManagerAdmob&) { t.network->FailNextShow(engine::AdFormat::Interstitial); }, 1},
        {"no overlay",
         [](AdsTest&, AdsManagerAdmob& m) {
             // This case has to stay last: nothing puts the panel and the text back after it.
             m.LoadingPanel = nullptr;
             m.LoaderText = nullptr;
         },
         1},
    };
    AdsManagerAdmob& manager = ReadyManager();
    int shownBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(*this, manager);
        int calls = 0;
        manager.ShowInterstitial([&] { ++calls; }, 0.25f);
        RunFrames(60);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(manager.interstitialShown - shownBefore, c.shown);
        EXPECT_FLOAT_EQ(manager.DelayAfterInterstitial, 0.25f);
        EXPECT_EQ(manager.OverlayState(), "hidden");
        shownBefore = manager.interstitialShown;
        manager.InterstitialSkip = false;
        manager.RemoveAds = false;
    }
}

// The continuation runs at the close, while the overlay is still up. The hiding is a separate
// delayed call, which is why IsInvoking can see it.
TEST_F(AdsPlacementsTest, TheOverlayStaysForTheDelayAfterAnInterstitialCloses) {
    AdsManagerAdmob& manager = ReadyManager();
    bool closed = false;
    manager.ShowInterstitial([&] { closed = true; }, 0.5f);
    // Stops on the frame in which the ad closes, because the half second starts there and a fixed
    // run of frames could go past it.
    for (int i = 0; i < 60 && !closed; ++i)
        RunFrames(1);
    ASSERT_TRUE(closed);
    EXPECT_NE(manager.OverlayState(), "hidden");
    EXPECT_TRUE(manager.IsInvoking("HideLoadingScreen"));
    RunFor(0.6f);
    EXPECT_EQ(manager.OverlayState(), "hidden");
}

// No manager is made here, so the static entry point has to run the continuation itself, inside
// the call, and accept an empty one.
TEST_F(AdsPlacementsTest, WithoutAManagerAnInterstitialGoesOnAtOnce) {
    int ran = 0;
    AdsManagerAdmob::ShowInterstitialOrContinue([&] { ++ran; }, 0.01f);
    EXPECT_EQ(ran, 1);
    AdsManagerAdmob::ShowInterstitialOrContinue(nullptr, 0.01f); // nothing to run, nothing breaks
}

// ---- banner ----

TEST_F(AdsPlacementsTest, ABannerSlotBecomesItsScreenBoxInDensityIndependentUnits) {
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& slot = MakeStretched(canvas, "Banner1");
    // The anchors span the full width at the bottom, so a width delta of 0 means full width. With
    // the pivot in the middle, a y of 75 puts a slot 150 high flush with the bottom edge.
    slot.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    slot.SetPivot({0.5f, 0.5f});
    slot.SetSizeDelta({0.0f, 150.0f});
    slot.SetAnchoredPosition({0.0f, 75.0f});
    RunFrames(1);
    const engine::Rect box = AdsManagerAdmob::RectTransformToScreenSpace(slot);
    EXPECT_FLOAT_EQ(box.x, 0.0f);
    // The box is measured from the top edge down: 1770 + 150 = 1920, the bottom of the screen.
    EXPECT_FLOAT_EQ(box.y, 1770.0f);
    EXPECT_FLOAT_EQ(box.width, 1080.0f);
    EXPECT_FLOAT_EQ(box.height, 150.0f);

    struct Case {
        float dpi;
        float px;
        float dp;
    };
    // The scale is dpi / 160, so 480 dpi divides by 3 and 300 px become 100. At 0.5 and 0 dpi the
    // pixels come back unchanged: dividing by such a scale would give 96000 for 300 px in the
    // first case and no usable number in the second.
    for (const Case& c :
         {Case{480, 300, 100}, Case{480, 1080, 360}, Case{160, 150, 150}, Case{0.5f, 300, 300}, Case{0, 42, 42}}) {
        engine::Screen::SetDpi(c.dpi);
        EXPECT_FLOAT_EQ(AdsManagerAdmob::convertPixelsToDp(c.px), c.dp) << c.dpi << " dpi, " << c.px << " px";
    }

    engine::Application::SetPlatform(engine::PlatformKind::Android);
    engine::Screen::SetDpi(480);
    AdsManagerAdmob& manager = ReadyManager();
    std::vector<bool> answers;
    manager.ShowAdaptiveBanner(&slot, [&](bool shown) { answers.push_back(shown); });
    RunFrames(3);
    ASSERT_EQ(answers, std::vector<bool>{true});
    ASSERT_TRUE(manager.AdaptiveBannerView);
    // At scale 3 the slot's 1080 by 150 px become 360 by 50, and its top at 1770 px becomes 590.
    EXPECT_EQ(manager.AdaptiveBannerView->size(), (engine::AdSize{360, 50}));
    EXPECT_EQ(manager.AdaptiveBannerView->xDp(), 0);
    EXPECT_EQ(manager.AdaptiveBannerView->yDp(), 590);
    EXPECT_TRUE(manager.BannerLoaded);

    // With stretched anchors the delta is added to the parent's width, so -1080 leaves 0.
    slot.SetSizeDelta({-1080.0f, 150.0f}); // no width on screen: the full width is asked for
    manager.ShowAdaptiveBanner(&slot, [&](bool shown) { answers.push_back(shown); });
    RunFrames(3);
    EXPECT_EQ(manager.AdaptiveBannerView->size().width, engine::AdSize::kFullWidth);
    EXPECT_EQ(network->VisibleBanners().size(), 1u); // the first was hidden and destroyed
}

TEST_F(AdsPlacementsTest, ABannerIsCountedOnceAndRefusedAtOnceOffAndroid) {
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& slot = MakeRect(canvas, "Banner1", 0, 0, 1080, 150);
    AdsManagerAdmob& manager = ReadyManager();
    std::vector<bool> answers;
    manager.ShowAdaptiveBanner(&slot, [&](bool shown) { answers.push_back(shown); });
    EXPECT_EQ(answers, std::vector<bool>{false}); // the desktop: refused inside the call
    EXPECT_EQ(network->Calls().Count("CreateBanner"), 0);

    engine::Application::SetPlatform(engine::PlatformKind::Android);
    engine::AdSettings settings = network->Settings();
    // A refresh every 0.1 s brings several load events within the second run below. Only the first
    // may answer the caller and raise the count.
    settings.banner.refreshSeconds = 0.1;
    network->SetSettings(settings);
    answers.clear();
    manager.ShowAdaptiveBanner(&slot, [&](bool shown) { answers.push_back(shown); });
    RunFor(1.0f);
    // Proves that a refresh did happen; with a single load the two checks after it would say
    // nothing about repeats.
    EXPECT_GE(network->Calls().Count("BannerLoaded"), 2);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(manager.bannerShown, 1);

    answers.clear();
    manager.ShowAdaptiveBanner(nullptr, [&](bool shown) { answers.push_back(shown); });
    // One banner has been shown by now, so a cap of 1 is already full. This refusal and the one
    // for the null slot both come inside the call, as no frame runs before the check.
    manager.BannerPerSession = 1;
    manager.ShowAdaptiveBanner(&slot, [&](bool shown) { answers.push_back(shown); });
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

// The failed load is answered a few frames later and leaves bannerShown alone, so it uses up
// nothing of the session's cap.
TEST_F(AdsPlacementsTest, AFailedBannerReportsFalseOnce) {
    engine::Application::SetPlatform(engine::PlatformKind::Android);
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& slot = MakeRect(canvas, "Banner1", 0, 0, 1080, 150);
    AdsManagerAdmob& manager = ReadyManager();
    network->FailNextLoad(engine::AdFormat::Banner);
    std::vector<bool> answers;
    manager.ShowAdaptiveBanner(&slot, [&](bool shown) { answers.push_back(shown); });
    RunFrames(5);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(manager.bannerShown, 0);
}

} // namespace
