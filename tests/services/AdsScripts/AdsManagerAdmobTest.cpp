/*
 * Runs the ad manager's launch against a scripted network, config and update service and checks
 * where it ends: the app-open gate open, the overlay hidden and the ad calls counted. The scripts
 * go in first, then MakeManager, then RunStartUp, because the launch reads what was scripted while
 * it runs. Two parameterised suites feed tables of endings through one body each. The other tests
 * cover remote number conversion, the looks of the overlay and a second manager that has to give
 * way.
 */
#include "services/AdsScripts/AdsManagerAdmob.h"

#include "engine/platform/Device.h"
#include "engine/platform/RemoteConfig.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"

#include "tests/services/AdsScripts/AdsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Source = engine::ConfigValue::Source;

using AdsManagerAdmobTest = AdsTest;

// The second argument is the fallback. Truncation goes toward zero, so 2.9 gives 2 and -0.9 gives
// 0, and values past the int range stop at its limits, since a plain cast of such a double is
// undefined. The switch looks at the raw double, not at the truncated number: 0.5 is 0 as an int
// and still true as a bool.
TEST(AdsRemoteValues, NumbersAreTruncatedAndClampedAndSwitchesAreAboveZero) {
    struct Case {
        double value;
        int asInt;
        bool asBool;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {2.9, 2, true},
        {0.5, 0, true},
        {0.0, 0, false},
        {-5.0, -5, false},
        {-0.9, 0, false},
        {1e12, std::numeric_limits<int>::max(), true},
        {-1e12, std::numeric_limits<int>::min(), false},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max(), true},
        {nan, 7, true}, // NaN keeps what was there (7, true)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(AdsManagerAdmob::RemoteInt(c.value, 7), c.asInt);
        EXPECT_EQ(AdsManagerAdmob::RemoteBool(c.value, true), c.asBool);
    }
}

// The results agree with the conversion tested above: 2.9 becomes a cap of 2 and 0.5 turns the
// switch on. The banner cap and OpenAppSkip are absent from the fetch and stay at 100 and false.
TEST_F(AdsManagerAdmobTest, FetchedValuesReplaceTheCapsAndMissingKeysKeepTheirDefaults) {
    config->SetRemoteValues({{"IntPerSession", 2.9}, {"InterstitialSkip", 0.5}, {"RewPerSession", "nan"}});
    AdsManagerAdmob& manager = MakeManager();
    RunStartUp(manager);
    EXPECT_EQ(manager.InterstitialPerSession, 2);
    EXPECT_TRUE(manager.InterstitialSkip);
    EXPECT_EQ(manager.RewardedPerSession, 100); // NaN keeps the default
    EXPECT_EQ(manager.BannerPerSession, 100);
    EXPECT_FALSE(manager.OpenAppSkip);
    // Defaults go in ahead of the other config calls, so a fetch that fails or lacks a key still
    // leaves a value to read.
    EXPECT_EQ(config->Calls().front(), "SetDefaults 5");
}

// The scripted values would show if they leaked through: the cap would be 3 instead of 100, and
// OpenAppSkip would bring the show count down to 0.
TEST_F(AdsManagerAdmobTest, AFailedFetchKeepsTheDefaultsAndTheLaunchGoesOn) {
    config->SetRemoteValues({{"IntPerSession", 3}, {"OpenAppSkip", 1}});
    config->FailNextFetch();
    AdsManagerAdmob& manager = MakeManager();
    RunStartUp(manager);
    EXPECT_TRUE(manager.OpenAppShownInSession);
    EXPECT_EQ(manager.InterstitialPerSession, 100);
    EXPECT_FALSE(manager.OpenAppSkip);
    EXPECT_EQ(CountCalls("Show", engine::AdFormat::AppOpen), 1); // the default: the ad is offered
}

// One way the launch can end. The script runs before the manager exists, so it can only change the
// fixture's fakes and global engine state. The two numbers are the app-open calls expected once
// the launch is over.
struct Ending {
    const char* name;
    void (*script)(AdsTest&);
    int loads;
    int shows;
};

class StartUpEndingTest : public AdsTest, public ::testing::WithParamInterface<Ending> {};

// OpenAppShownInSession means the app-open phase is over, not that an ad was seen: it has to be
// true even in the rows with 0 shows.
TEST_P(StartUpEndingTest, OpensTheGateAndHidesTheOverlay) {
    const Ending& c = GetParam();
    c.script(*this);
    AdsManagerAdmob& manager = MakeManager();
    EXPECT_EQ(manager.OverlayState(), "loading");
    RunStartUp(manager);
    EXPECT_TRUE(manager.OpenAppShownInSession);
    EXPECT_TRUE(manager.IsInitialized);
    EXPECT_EQ(manager.OverlayState(), "hidden");
    EXPECT_EQ(CountCalls("Load", engine::AdFormat::AppOpen), c.loads);
    EXPECT_EQ(CountCalls("Show", engine::AdFormat::AppOpen), c.shows);
    EXPECT_FALSE(manager.isOpenAppShowingAd);
}

void NoScript(AdsTest&) {}
void SkipRemotely(AdsTest& fx) { fx.config->SetRemoteValues({{"OpenAppSkip", 1}}); }
void NoInternet(AdsTest&) { engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable); }
void NoFill(AdsTest& fx) { fx.network->FailNextLoad(engine::AdFormat::AppOpen); }
// The load succeeds but the ad reports that it cannot be shown, so the launch has to ask before
// calling Show: one load, no show.
void NotShowable(AdsTest& fx) {
    fx.network->QueueLoad(engine::AdFormat::AppOpen, engine::AdLoadPlan{.canShow = false});
}
// Show is still called and counted here, hence 1 and 1 in the table, while NoFill stops after its
// load with 1 and 0.
void FailsToShow(AdsTest& fx) { fx.network->FailNextShow(engine::AdFormat::AppOpen); }

// Zero loads means the launch gave up before asking the network: the remote switch and the missing
// connection are both checked ahead of the load.
const Ending kEndings[] = {
    {"ShownAndClosed", &NoScript, 1, 1}, {"SkippedRemotely", &SkipRemotely, 0, 0}, {"NoInternet", &NoInternet, 0, 0},
    {"NoFill", &NoFill, 1, 0},           {"NotShowable", &NotShowable, 1, 0},      {"FailedToShow", &FailsToShow, 1, 1},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Ending.
// Without it a failure prints the raw bytes of the struct.
void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

// The text becomes part of the test's name, so each row needs a unique one made of letters, digits
// or underscores.
std::string EndingName(const ::testing::TestParamInfo<Ending>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(AdsManagerAdmob, StartUpEndingTest, ::testing::ValuesIn(kEndings), &EndingName);

TEST_F(AdsManagerAdmobTest, TheStartUpKeepsRunningInTheBackgroundAndTheScreenAwake) {
    AdsManagerAdmob& manager = MakeManager();
    EXPECT_TRUE(engine::Application::runInBackground());
    EXPECT_TRUE(engine::Device::keepsScreenAwake());
    EXPECT_EQ(manager.loaderSprite, "panel_dark");
    EXPECT_EQ(manager.LoaderText->text(), "Please Wait");
    EXPECT_FALSE(manager.LoaderText->gameObject().activeSelf());
    EXPECT_EQ(manager.gameObject().scene(), &engine::SceneManager::PersistentScene());
}

TEST_F(AdsManagerAdmobTest, TheAdLookIsOnBeforeTheAppOpenAdShows) {
    AdsManagerAdmob& manager = MakeManager();
    std::string lookAtShow;
    // Goes frame by frame because the look at the moment of the show is gone once the ad closes.
    // If no show comes within 120 frames, lookAtShow stays empty and the check below fails.
    for (int i = 0; i < 120 && lookAtShow.empty(); ++i) {
        RunFrames(1);
        if (CountCalls("Show", engine::AdFormat::AppOpen) == 1)
            lookAtShow = manager.OverlayState();
    }
    EXPECT_EQ(lookAtShow, "ad");
    EXPECT_EQ(manager.LoadingPanel->sprite(), "");
    EXPECT_EQ(manager.LoadingPanel->color(), engine::Color::Black());
    EXPECT_FALSE(manager.LoaderText->gameObject().activeSelf());
    RunStartUp(manager);
    EXPECT_EQ(network->Calls().Calls(0).back(), "Destroy"); // the closed ad is dropped
}

// Skipped means that the update service gets no call at all, not that its answer is ignored.
TEST_F(AdsManagerAdmobTest, TheDesktopSkipsTheUpdateCheck) {
    AdsManagerAdmob& manager = MakeManager();
    RunStartUp(manager);
    EXPECT_EQ(manager.updateCheck, "skipped");
    EXPECT_TRUE(updates->Calls().empty());
}

struct UpdateCase {
    const char* name;
    bool available;
    bool checkFails;
    const char* outcome;
    int appOpenShows;
};

class UpdateCheckTest : public AdsTest, public ::testing::WithParamInterface<UpdateCase> {};

// The platform and the settings are in place before MakeManager, as the launch reads them on its
// way. An update flow costs the app-open ad (0 shows), while no update and a failed check both go
// on to show it (1).
TEST_P(UpdateCheckTest, RunsOnADeviceBeforeTheNetworkStarts) {
    const UpdateCase& c = GetParam();
    engine::Application::SetPlatform(engine::PlatformKind::Android);
    // Copied, changed and written back, so the settings a row does not name keep their values.
    engine::AppUpdateSettings s = updates->Settings();
    s.updateAvailable = c.available;
    s.checkFails = c.checkFails;
    updates->SetSettings(s);
    AdsManagerAdmob& manager = MakeManager();
    RunStartUp(manager);
    RunFrames(10);
    EXPECT_TRUE(manager.OpenAppShownInSession);
    EXPECT_EQ(manager.updateCheck, c.outcome);
    EXPECT_TRUE(manager.IsInitialized); // the network starts after the check either way
    EXPECT_EQ(CountCalls("Show", engine::AdFormat::AppOpen), c.appOpenShows);
    EXPECT_EQ(manager.OverlayState(), "hidden");
    EXPECT_EQ(updates->Calls().front(), "GetAppUpdateInfo");
    EXPECT_EQ(updates->Calls().back(), c.available ? "StartUpdate Immediate" : "GetAppUpdateInfo");
}

const UpdateCase kUpdateCases[] = {
    {"FlowEnded", true, false, "flow ended", 0},
    {"NoUpdate", false, false, "no update", 1},
    {"CheckFailed", false, true, "failed", 1},
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

std::string UpdateName(const ::testing::TestParamInfo<UpdateCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(AdsManagerAdmob, UpdateCheckTest, ::testing::ValuesIn(kUpdateCases), &UpdateName);

TEST_F(AdsManagerAdmobTest, ASecondManagerDestroysItselfAndLeavesTheFirstInCharge) {
    AdsManagerAdmob& first = MakeManager();
    RunStartUp(first);
    const int initCalls = network->Calls().Count("Initialize");
    // Held by a Ref because the object is destroyed in the next frames; the Ref then tests false,
    // where a plain reference would dangle.
    engine::Ref<AdsManagerAdmob> second(&MakeManager([](AdsManagerAdmob&) {}, "AdsManager 2"));
    RunFrames(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(AdsManagerAdmob::Instance.Get(), &first);
    EXPECT_EQ(network->Calls().Count("Initialize"), initCalls);
    EXPECT_EQ(engine::GameObject::Find("AdsManager 2"), nullptr);
}

TEST_F(AdsManagerAdmobTest, TheOverlayLooksAndTheirMessageLine) {
    AdsManagerAdmob& manager = MakeManager();
    manager.ShowLoadingScreen();
    EXPECT_EQ(manager.OverlayState(), "loading");
    EXPECT_EQ(manager.LoaderText->text(), "Loading ADs");
    EXPECT_TRUE(manager.LoaderText->gameObject().activeSelf());
    manager.ResetLoaderText();
    EXPECT_EQ(manager.LoaderText->text(), "Please Wait");
    EXPECT_FALSE(manager.LoaderText->gameObject().activeSelf());
    manager.HideLoadingScreen();
    EXPECT_EQ(manager.OverlayState(), "hidden");
    EXPECT_FALSE(manager.LoadingPanel->gameObject().activeSelf());

    // Without an overlay every look is a no-op.
    manager.LoadingPanel = nullptr;
    manager.LoaderText = nullptr;
    manager.ShowLoadingScreen();
    manager.HideLoadingScreen();
    // With no panel the state reads as hidden, the same answer as after a normal hide.
    EXPECT_EQ(manager.OverlayState(), "hidden");
}

} // namespace
