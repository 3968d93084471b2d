/*
 * Checks the timing and order of what a local ad network reports, mostly through `FakeAdNetwork`
 * and once through `LocalAdNetwork` with its defaults. Nothing is answered inside a call:
 * start-up, loads, shows and failures report at a later frame, so each test acts, steps frames and
 * then compares a journal of events stamped with frame numbers. Plans queued per ad format script
 * the next load or show. A network has to be started before it loads ads, and a full-screen ad can
 * be shown once.
 */
#include "engine/platform/LocalAdNetwork.h"

#include "engine/platform/Application.h"
#include "engine/platform/FakeAdNetwork.h"
#include "engine/render/Screen.h"

#include "tests/engine/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class LocalAdNetworkTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ads = FakeAdNetwork::Create();
    }

    void StartUp() {
        // Starting up takes one frame, which shifts the numbers in the journal: a load made right
        // afterwards is made at frame 1 and answered at frame 2.
        ads->Initialize(nullptr);
        RunFrames(1);
        // A failure here leaves this helper but not the calling test, as is usual for ASSERT
        // macros in a subroutine.
        ASSERT_TRUE(ads->IsInitialized());
    }

    // The frame number in each entry lets a test check order and timing with one comparison, for
    // example "loaded@2".
    void Note(const std::string& what) { journal.push_back(what + "@" + std::to_string(Time::frameCount())); }

    /// Loads one ad of `format`; the journal gets the answer.
    void Load(AdFormat format, const std::string& unit = "unit") {
        const auto onLoaded = [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            // Assigned on failure too, so a refused load does not leave the previous ad behind if
            // the answer carries none.
            loaded = ad;
            if (error)
                Note("load failed " + std::string(kAdErrorCodeTable.ToString(error->code)));
            else
                Note("loaded");
        };
        switch (format) {
        case AdFormat::AppOpen:
            ads->LoadAppOpenAd(unit, ScreenOrientation::Portrait, AdRequest{}, onLoaded);
            break;
        case AdFormat::Interstitial:
            ads->LoadInterstitialAd(unit, AdRequest{}, onLoaded);
            break;
        case AdFormat::Rewarded:
            ads->LoadRewardedAd(unit, AdRequest{}, onLoaded);
            break;
        // Banners are loaded through their own view and not through a load callback, so nothing
        // happens here.
        case AdFormat::Banner:
            break;
        }
    }

    void Listen(FullScreenAd& ad) {
        // Handlers add up, so an ad should be listened to once; a second call for the same ad
        // would put its events in the journal twice.
        ad.OnAdFullScreenContentOpened.Add([this] { Note("opened"); });
        ad.OnAdFullScreenContentClosed.Add([this] { Note("closed"); });
        ad.OnAdFullScreenContentFailed.Add(
            [this](AdError e) { Note("failed " + std::string(kAdErrorCodeTable.ToString(e.code))); });
    }
    std::function<void(const AdReward&)> RewardNote() {
        // `std::to_string` prints a double with six decimals, so an amount of 2.5 appears as
        // "2.500000" in the expected entries.
        return [this](const AdReward& r) { Note("reward " + r.type + " " + std::to_string(r.amount)); };
    }

    std::shared_ptr<FakeAdNetwork> ads;
    std::shared_ptr<FullScreenAd> loaded;
    std::vector<std::string> journal;
};

TEST_F(LocalAdNetworkTest, StartUpCompletesAfterItsDelayForEveryCallerAtTimeScaleZero) {
    AdSettings settings = AdSettings::Immediate();
    // Half a second is 30 frames of 1/60 s. The second caller joins at frame 10 and is still
    // answered at frame 30, not 30 frames after its own call. The time scale of zero shows that
    // the delay runs on unscaled time.
    settings.initDelay = 0.5;
    ads->SetSettings(settings);
    Time::SetTimeScale(0.0f);

    ads->Initialize([this](const AdInitStatus&) { Note(ads->IsInitialized() ? "first ready" : "first early"); });
    EXPECT_FALSE(ads->IsInitialized());
    RunFrames(10);
    ads->Initialize([this](const AdInitStatus&) { Note("second"); }); // joins the running start-up
    // This makes 29 frames in all, one short of the delay, so neither caller may have been
    // answered yet.
    RunFrames(19);
    EXPECT_TRUE(journal.empty());
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first ready@30", "second@30"}));

    ads->Initialize([this](const AdInitStatus&) { Note("after"); }); // already up: next frame
    EXPECT_EQ(journal.size(), 2u);
    RunFrames(1);
    EXPECT_EQ(journal.back(), "after@31");
    // Three calls to `Initialize` lead to a single completed start-up.
    EXPECT_EQ(ads->Calls().Count("Initialized"), 1);
}

TEST_F(LocalAdNetworkTest, FullScreenAdsLoadOpenPayAndCloseInOrderEachEventOnce) {
    StartUp();
    for (const AdFormat format : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded}) {
        SCOPED_TRACE(kAdFormatTable.ToString(format));
        journal.clear();
        loaded.reset();
        AdShowPlan plan;
        plan.openDelay = 0.0;
        // Both times count from the opening, not from the show. With the load at frame S the ad is
        // loaded at S+1 and shown at once, opens at S+2, pays at S+3 and closes at S+4.
        plan.rewardAfter = 1.0 / 60.0;
        plan.closeAfter = 2.0 / 60.0;
        // The same reward is planned for all three formats, but the journal may list it for the
        // rewarded one alone.
        plan.reward = AdReward{"gems", 2.5};
        ads->QueueShow(format, plan);
        const int start = Time::frameCount();

        Load(format);
        EXPECT_TRUE(journal.empty()) << "answered inside the load call";
        RunFrames(1);
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(loaded->CanShowAd());
        Listen(*loaded);
        loaded->Show(RewardNote());
        EXPECT_FALSE(loaded->CanShowAd()) << "a shown ad is used up at once";
        // One frame ran before the show and five run here, so the second show below happens at S+6
        // and its failure is reported at S+7.
        RunFrames(5);

        const auto at = [start](const char* what, int frame) {
            return what + std::string("@") + std::to_string(start + frame);
        };
        std::vector<std::string> expected = {at("loaded", 1), at("opened", 2)};
        if (format == AdFormat::Rewarded)
            expected.push_back(at("reward gems 2.500000", 3));
        expected.push_back(at("closed", 4));
        EXPECT_EQ(journal, expected);

        // A second show of the used ad fails once, and raises nothing else.
        journal.clear();
        loaded->Show(RewardNote());
        RunFrames(3);
        EXPECT_EQ(journal, (std::vector<std::string>{"failed AlreadyShown@" + std::to_string(start + 7)}));
    }
}

TEST_F(LocalAdNetworkTest, RewardedAdClosedBeforeItsRewardPaysNothing) {
    StartUp();
    struct Case {
        const char* name;
        std::optional<AdReward> reward;
        int closeByViewerAtFrame; // 0: the ad closes by itself
        std::vector<std::string> expected;
    };
    // The ad opens at frame 1 of the loop and the reward is due at frame 3. Closing at frame 1 is
    // therefore too early to be paid, and closing at frame 4 is late enough.
    const Case cases[] = {
        {"no reward planned", std::nullopt, 0, {"opened", "closed"}},
        {"closed by the viewer first", AdReward{"coins", 1.0}, 1, {"opened", "closed"}},
        {"closed by the viewer after the reward",
         AdReward{"coins", 1.0},
         4,
         {"opened", "reward coins 1.000000", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdShowPlan plan;
        plan.openDelay = 0.0;
        plan.rewardAfter = 2.0 / 60.0;
        plan.closeAfter = 10.0 / 60.0;
        plan.reward = c.reward;
        ads->QueueShow(AdFormat::Rewarded, plan);
        Load(AdFormat::Rewarded);
        RunFrames(1);
        ASSERT_TRUE(loaded);
        // Drops the "loaded" entry so that the list starts with the opening.
        journal.clear();
        Listen(*loaded);
        loaded->Show(RewardNote());
        // Left alone the ad closes at frame 11, ten frames after opening, so twelve frames cover
        // that case too. Counting from 1 means that a `closeByViewerAtFrame` of 0 never matches.
        for (int frame = 1; frame <= 12; ++frame) {
            RunFrames(1);
            if (frame == c.closeByViewerAtFrame) {
                EXPECT_TRUE(ads->CloseShowingAd());
                EXPECT_FALSE(ads->CloseShowingAd()) << "one close per show";
            }
        }
        std::vector<std::string> names;
        for (const std::string& j : journal)
            names.push_back(j.substr(0, j.find('@')));
        EXPECT_EQ(names, c.expected);
        EXPECT_FALSE(ads->Showing());
    }
}

TEST_F(LocalAdNetworkTest, RefusedLoadsAnswerOnceWithTheirErrorAtTheNextFrame) {
    struct Case {
        const char* name;
        bool started;
        std::string unit;
        NetworkReachability reach;
        bool scriptedNoFill;
        const char* expected;
    };
    const Case cases[] = {
        {"before the start-up", false, "unit", NetworkReachability::ReachableViaLocalAreaNetwork, false,
         "load failed NotInitialized"},
        {"empty ad-unit id", true, "", NetworkReachability::ReachableViaLocalAreaNetwork, false,
         "load failed InvalidRequest"},
        {"no internet", true, "unit", NetworkReachability::NotReachable, false, "load failed NetworkError"},
        {"no fill", true, "unit", NetworkReachability::ReachableViaCarrierDataNetwork, true, "load failed NoFill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new network per case keeps start-up state and scripted failures from reaching the next
        // one. The frame counter runs on, so the expected frame is taken relative to `frame`.
        ads = FakeAdNetwork::Create();
        if (c.started)
            StartUp();
        // Set after the start-up, so the missing connection meets the load alone. The carrier
        // network in the last case shows that mobile data is not itself a reason for a network
        // error.
        Application::SetInternetReachability(c.reach);
        if (c.scriptedNoFill)
            ads->FailNextLoad(AdFormat::Interstitial);
        journal.clear();
        loaded.reset();
        const int frame = Time::frameCount();
        Load(AdFormat::Interstitial, c.unit);
        EXPECT_TRUE(journal.empty());
        // The answer is due at the first of these frames; the other two would reveal a second
        // answer.
        RunFrames(3);
        EXPECT_EQ(journal, (std::vector<std::string>{c.expected + std::string("@") + std::to_string(frame + 1)}));
        EXPECT_FALSE(loaded);
    }
    // Reachability is static state of `Application` and outlives the network objects, so it is put
    // back for the tests that follow.
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(LocalAdNetworkTest, ShowRefusalsFailToShowWithoutOpening) {
    StartUp();
    // Expired: loads, but cannot be shown.
    ads->QueueLoad(AdFormat::Interstitial, AdLoadPlan{.delay = 0.0, .canShow = false});
    Load(AdFormat::Interstitial);
    RunFrames(1);
    ASSERT_TRUE(loaded);
    // `loaded` is overwritten by the next load, so each ad this test still needs gets its own
    // pointer.
    auto expired = loaded;
    EXPECT_FALSE(expired->CanShowAd());
    Listen(*expired);
    expired->Show();

    // One full-screen ad at a time: the second waits its turn by failing.
    AdShowPlan longShow;
    longShow.openDelay = 0.0;
    // A full second keeps the first ad up well beyond the single frame in which the second one is
    // refused.
    longShow.closeAfter = 1.0;
    ads->QueueShow(AdFormat::AppOpen, longShow);
    Load(AdFormat::AppOpen);
    RunFrames(1);
    auto first = loaded;
    Load(AdFormat::Interstitial);
    RunFrames(1);
    auto second = loaded;
    Listen(*first);
    Listen(*second);
    first->Show();
    // Asked in the same frame, before the first ad has opened, and refused all the same. Both
    // results arrive together at frame 5, in the order of the calls.
    second->Show();
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded@2", "failed Expired@3", "loaded@3", "loaded@4", "opened@5",
                                                 "failed AnotherAdShowing@5"}));
}

TEST_F(LocalAdNetworkTest, DestroyDropsPendingEventsAndTakesTheAdOffTheScreen) {
    StartUp();
    AdShowPlan plan;
    plan.openDelay = 0.0;
    plan.rewardAfter = 0.5;
    plan.closeAfter = 1.0;
    plan.reward = AdReward{"coins", 1.0};
    ads->QueueShow(AdFormat::Rewarded, plan);
    Load(AdFormat::Rewarded);
    RunFrames(1);
    ASSERT_TRUE(loaded);
    journal.clear();
    Listen(*loaded);
    loaded->Show(RewardNote());
    RunFrames(1);
    ASSERT_TRUE(ads->Showing());
    EXPECT_EQ(ads->Showing()->reward->amount, 1.0);
    // The ad leaves the screen within this call, without waiting for a frame.
    loaded->Destroy();
    EXPECT_FALSE(ads->Showing());
    // Long enough for both the reward at 0.5 s and the closing at 1 s to have been raised, had
    // they not been dropped.
    RunFor(1.5f);
    EXPECT_EQ(journal.size(), 1u) << "only 'opened' before the destroy";
    // A destroyed ad still answers a show, with a failure at the next frame, and its listeners are
    // still attached to hear it.
    loaded->Show();
    RunFrames(1);
    EXPECT_EQ(journal.back().substr(0, journal.back().find('@')), "failed Destroyed");
}

TEST_F(LocalAdNetworkTest, BannersLoadRefreshShowAndMeasureInPixels) {
    Screen::SetSize(1080, 1920);
    Screen::SetDpi(480.0f); // 3 pixels per dp
    AdSettings settings = AdSettings::Immediate();
    // The refresh interval is 30 frames, and the settings are in place before the start-up and the
    // first load.
    settings.banner.refreshSeconds = 0.5;
    ads->SetSettings(settings);
    StartUp();

    auto banner = ads->CreateBannerView("banner-unit", AdSize{100, 50}, 10, 20);
    // A full-width banner resolves to the screen: 1080 pixels at 3 per dp are 360 dp, which gives
    // 56 dp or 168 pixels in height.
    auto full = ads->CreateBannerView("banner-unit", AdSize::AnchoredAdaptive(AdSize::kFullWidth), 0, 0);
    EXPECT_FLOAT_EQ(banner->GetWidthInPixels(), 300.0f);
    EXPECT_FLOAT_EQ(banner->GetHeightInPixels(), 150.0f);
    EXPECT_FLOAT_EQ(full->GetWidthInPixels(), 1080.0f);
    EXPECT_FLOAT_EQ(full->GetHeightInPixels(), 56.0f * 3.0f); // 360 dp wide: 56 dp high

    int loads = 0;
    banner->OnBannerAdLoaded.Add([&loads] { ++loads; });
    banner->Show(); // shown before it loaded: appears once it has
    banner->LoadAd(AdRequest{});
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(ads->VisibleBanners().empty());
    RunFrames(1);
    EXPECT_EQ(loads, 1);
    ASSERT_EQ(ads->VisibleBanners().size(), 1u);
    banner->Hide();
    EXPECT_TRUE(ads->VisibleBanners().empty());

    // The banner is hidden by now, so this also shows that hiding does not stop the refresh.
    RunFrames(30); // one refresh: loaded again
    EXPECT_EQ(loads, 2);
    banner->Destroy();
    // Time for four more refreshes if the banner were still alive.
    RunFor(2.0f);
    EXPECT_EQ(loads, 2) << "a destroyed banner stops refreshing";

    // The failure is scripted for the format and not for one banner. The refreshing banner was
    // destroyed above, so its next load cannot use up the failure meant for `full`.
    ads->FailNextLoad(AdFormat::Banner);
    std::vector<std::string> failures;
    full->OnBannerAdLoadFailed.Add([&failures](AdError e) { failures.push_back(e.message); });
    full->LoadAd(AdRequest{});
    RunFrames(1);
    EXPECT_EQ(failures, (std::vector<std::string>{"No fill."}));
}

TEST_F(LocalAdNetworkTest, EveryCallAndAnswerIsRecorded) {
    // Called before the start-up so that it becomes the first entry of the log, as checked below.
    ads->SetRaiseAdEventsOnMainThread(true);
    StartUp();
    Load(AdFormat::Rewarded, "rewarded-unit");
    RunFrames(1);
    // The result does not matter here; the query itself must appear in the log.
    loaded->CanShowAd();
    loaded->Show(RewardNote());
    RunFrames(3);
    loaded->Destroy();
    // The id can still be read after the destroy and selects this ad's entries from the whole log.
    const int id = loaded->id();
    EXPECT_EQ(ads->Calls().Calls(id), (std::vector<std::string>{"Load", "Loaded", "CanShowAd", "Show", "Opened",
                                                                "Reward", "Closed", "Destroy"}));
    EXPECT_EQ(ads->Calls().Entries().front().call, "SetRaiseAdEventsOnMainThread");
    const std::string json = ads->Calls().ToJson();
    // The load was made at frame 1, right after the one-frame start-up, and the ad is the first of
    // this network, hence the 1 in both fields.
    EXPECT_NE(json.find(R"({"frame":1,"call":"Load","format":"Rewarded","ad":1,"detail":"rewarded-unit"})"),
              std::string::npos)
        << json;
}

TEST_F(LocalAdNetworkTest, TheLocalStandInFollowsItsSettings) {
    auto local = LocalAdNetwork::Create(); // the defaults of a run without a settings file
    local->Initialize(nullptr);
    // The default delays are not zero, unlike those the fake uses in the other tests, so time is
    // run here instead of single frames. Half a second is enough for the start-up and, below, for
    // the load.
    RunFor(0.5f);
    ASSERT_TRUE(local->IsInitialized());
    std::shared_ptr<FullScreenAd> ad;
    local->LoadRewardedAd("unit", AdRequest{},
                          [&ad](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = a; });
    RunFor(0.5f);
    ASSERT_TRUE(ad);
    std::optional<AdReward> paid;
    ad->Show([&paid](const AdReward& r) { paid = r; });
    // Opening and closing add up to 2.1 s, so the run leaves a tenth of a second to spare before
    // "Closed" is expected as the last entry.
    RunFor(2.2f); // opens after 0.1 s, pays after 1 s, closes after 2 s
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->type, "coins");
    EXPECT_EQ(paid->amount, 1.0);
    EXPECT_EQ(local->Calls().Calls(ad->id()).back(), "Closed");
}

} // namespace
