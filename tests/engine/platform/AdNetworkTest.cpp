/*
 * Checks how banner sizes are worked out in dp, which ad network the game gets, and what the call
 * log keeps. The size tests go through `AdSize` and the static `Screen` state, which has to be set
 * before dp can be related to pixels. The network test follows a settings file into
 * `AdNetwork::Instance()` and then swaps that shared instance for a fake and back.
 */
#include "engine/platform/AdNetwork.h"

#include "engine/data/DataFolder.h"
#include "engine/platform/FakeAdNetwork.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/render/Screen.h"

#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempFolder.h"

using namespace engine;

namespace {

class AdNetworkTest : public EngineTest {};

TEST_F(AdNetworkTest, AdaptiveBannerHeightFollowsTheWidthInDp) {
    struct Case {
        int widthDp;
        int heightDp;
    };
    // Between the limits the height is width * 50 / 320, rounded: 468 gives 73.125, so 73, and 576
    // gives exactly 90. For 200 the ratio yields 31.25 and for 728 it yields 113.75, so both
    // limits are exercised.
    const Case cases[] = {
        {200, 50},                       // never below 50
        {320, 50},                       // a phone banner
        {400, 63},                       // 62.5 rounds up
        {468, 73}, {576, 90}, {728, 90}, // never above 90
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widthDp);
        EXPECT_EQ(AdSize::AdaptiveHeightDp(c.widthDp), c.heightDp);
        EXPECT_EQ(AdSize::AnchoredAdaptive(c.widthDp), (AdSize{c.widthDp, c.heightDp}));
    }
}

TEST_F(AdNetworkTest, DpUseTheScreenDensityOrPixelsWhenItIsUnknown) {
    Screen::SetSize(1080, 1920);
    Screen::SetDpi(0.0f);
    EXPECT_EQ(AdSize::PixelsPerDp(), 1.0f);
    EXPECT_EQ(AdSize::ScreenWidthDp(), 1080);
    EXPECT_EQ(AdSize::AdaptiveHeightDp(AdSize::kFullWidth), 90);
    // At 160 dots per inch one dp is one pixel, so 480 gives 3. The 1080 pixels are then 360 dp,
    // and 360 * 50 / 320 = 56.25 becomes 56. The size keeps the full-width marker instead of the
    // resolved 360.
    Screen::SetDpi(480.0f);
    EXPECT_EQ(AdSize::PixelsPerDp(), 3.0f);
    EXPECT_EQ(AdSize::ScreenWidthDp(), 360);
    EXPECT_EQ(AdSize::AnchoredAdaptive(0), (AdSize{AdSize::kFullWidth, 56}));
}

TEST_F(AdNetworkTest, TheDefaultNetworkIsTheLocalStandInOfThePlatformSettings) {
    TempFolder data;
    DataFolder::SetOverride(data.Path());
    // The reward has no type here, so the "coins" expected below proves that a partial object
    // keeps the defaults of the fields it omits.
    data.Write(PlatformSettings::kFileName, R"({"ads": {"initDelay": 0.25, "rewarded": {"reward": {"amount": 3}}}})");
    PlatformSettings::Reload();

    auto* local = dynamic_cast<LocalAdNetwork*>(&AdNetwork::Instance());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->Settings().initDelay, 0.25);
    EXPECT_EQ(local->Settings().rewarded.show.reward->amount, 3.0);
    EXPECT_EQ(local->Settings().rewarded.show.reward->type, "coins");

    auto fake = FakeAdNetwork::Create();
    AdNetwork::SetInstance(fake);
    EXPECT_EQ(&AdNetwork::Instance(), fake.get());
    // `fake` still owns its network, so the address compared next cannot have been reused by
    // another instance.
    AdNetwork::SetInstance(nullptr);
    EXPECT_NE(&AdNetwork::Instance(), fake.get());
}

TEST_F(AdNetworkTest, CallLogFiltersByAdAndCounts) {
    AdCallLog calls;
    calls.Add("Initialize");
    calls.Add("Load", AdFormat::Interstitial, 1, "unit");
    // The byte 0xff cannot occur in UTF-8; the dump replaces it with U+FFFD, which is ef bf bd.
    calls.Add("Load", AdFormat::Rewarded, 2, "unit \xff");
    calls.Add("Loaded", AdFormat::Interstitial, 1);
    EXPECT_EQ(calls.Calls(1), (std::vector<std::string>{"Load", "Loaded"}));
    EXPECT_EQ(calls.Calls().size(), 4u);
    EXPECT_EQ(calls.Count("Load"), 2);
    // Bad bytes from a settings file never break the dump.
    EXPECT_NE(calls.ToJson().find("\"detail\":\"unit \xef\xbf\xbd\""), std::string::npos) << calls.ToJson();
}

} // namespace
