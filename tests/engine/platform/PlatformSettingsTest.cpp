/*
 * Checks how the JSON text of the platform settings becomes a typed structure for the device, ads,
 * remote config and app updates. The rule behind most tests is that parsing always yields usable
 * settings: a bad value costs one warning with its path and leaves the default in place. The last
 * test covers the way from file to settings, where a file in the data folder is read on first use
 * and kept until a reload or a new path.
 */
#include "engine/platform/PlatformSettings.h"

#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/platform/ServiceDispatcher.h"

#include "tests/engine/DeepJson.h"
#include "tests/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

class PlatformSettingsTest : public ::testing::Test {
protected:
    // Catches the warnings, which are the only sign of a rejected value, as Parse returns settings
    // either way.
    LogRecorder log;
};

TEST_F(PlatformSettingsTest, ReadsEverySection) {
    // Each section differs from the others in what it sets, so a value stored under the wrong ad
    // format would show in the checks below.
    const PlatformSettingsData s = PlatformSettings::Parse(R"({
        "device": {"internetReachability": "NotReachable", "language": "German"},
        "ads": {
            "initDelay": 0.1,
            "appOpen": {"load": "no-fill", "loadDelay": 0.2},
            "interstitial": {"show": "fail", "showError": "blocked", "canShow": false, "openDelay": 0.3},
            "rewarded": {"reward": {"type": "gems", "amount": 2.5}, "rewardAfter": 0.4, "closeAfter": 0.6},
            "banner": {"load": "error", "loadError": "offline", "refreshSeconds": 30}
        },
        "remoteConfig": {"file": "rc.json", "fetchDelay": 1.5, "fail": true, "failMessage": "down"},
        "appUpdate": {"updateAvailable": true, "availableVersionCode": 42, "flowResult": "succeeded", "flowDelay": 2}
    })",
                                                           "platform.json");
    // No warning means that every key was known and every value accepted.
    EXPECT_EQ(log.Count(LogType::Warning), 0);
    EXPECT_EQ(s.device.internetReachability, NetworkReachability::NotReachable);
    EXPECT_EQ(s.device.language, SystemLanguage::German);
    EXPECT_EQ(s.ads.initDelay, 0.1);
    // The one word "no-fill" sets two things: no ad is delivered, and the error gets the matching
    // code.
    EXPECT_FALSE(s.ads.appOpen.load.fill);
    EXPECT_EQ(s.ads.appOpen.load.error.code, AdErrorCode::NoFill);
    EXPECT_EQ(s.ads.appOpen.load.delay, 0.2);
    EXPECT_TRUE(s.ads.interstitial.show.fail);
    EXPECT_EQ(s.ads.interstitial.show.error.message, "blocked");
    // The key canShow stands beside the show settings in the JSON but is kept with the load
    // settings.
    EXPECT_FALSE(s.ads.interstitial.load.canShow);
    EXPECT_EQ(s.ads.interstitial.show.openDelay, 0.3);
    // Stops the test here if there is no reward, because the next lines dereference it.
    ASSERT_TRUE(s.ads.rewarded.show.reward);
    EXPECT_EQ(s.ads.rewarded.show.reward->type, "gems");
    EXPECT_EQ(s.ads.rewarded.show.reward->amount, 2.5);
    EXPECT_EQ(s.ads.rewarded.show.rewardAfter, 0.4);
    EXPECT_EQ(s.ads.rewarded.show.closeAfter, 0.6);
    EXPECT_FALSE(s.ads.banner.load.fill);
    EXPECT_EQ(s.ads.banner.load.error.message, "offline");
    EXPECT_EQ(s.ads.banner.refreshSeconds, 30.0);
    EXPECT_EQ(s.remoteConfig.file, "rc.json");
    EXPECT_EQ(s.remoteConfig.fetchDelay, 1.5);
    EXPECT_TRUE(s.remoteConfig.fail);
    EXPECT_EQ(s.remoteConfig.failMessage, "down");
    EXPECT_TRUE(s.appUpdate.updateAvailable);
    EXPECT_EQ(s.appUpdate.availableVersionCode, 42);
    // The words in the file are lower case; "Succeeded" is rejected in the next test.
    EXPECT_EQ(s.appUpdate.flowResult, AppUpdateFlowResult::Succeeded);
    EXPECT_EQ(s.appUpdate.flowDelay, 2.0);
}

TEST_F(PlatformSettingsTest, ABadValueIsNamedAndKeepsItsDefault) {
    struct Case {
        // A string rather than a pointer, because the deeply nested text is built at run time.
        std::string json;
        const char* warning;
    };
    // The rows cover wrong types, numbers out of range, unknown words and keys, a key that belongs
    // to another ad format, text cut short and a root that is no object. The warnings are matched
    // as parts of a line, so a long list of allowed names can be cut off.
    const Case cases[] = {
        {R"({"ads": {"initDelay": -1}})", "platform.json: /ads/initDelay: expected a number of seconds, 0 or more"},
        {R"({"ads": {"initDelay": "soon"}})", "/ads/initDelay: expected a number of seconds"},
        {R"({"ads": {"rewarded": {"load": "maybe"}}})",
         "/ads/rewarded/load: expected \"fill\", \"no-fill\" or \"error\""},
        {R"({"ads": {"banner": {"closeAfter": 1}}})", "/ads/banner/closeAfter: unknown setting; ignored"},
        {R"({"device": {"language": "Klingon"}})", "/device/language: expected one of Afrikaans, Arabic"},
        {R"({"appUpdate": {"flowResult": "Succeeded"}})",
         "/appUpdate/flowResult: expected one of succeeded, canceled, failed"},
        {R"({"adds": {}})", "platform.json: /adds: unknown setting; ignored"},
        {R"({"remoteConfig": []})", "/remoteConfig: expected an object"},
        {R"({"ads": )", "platform settings: platform.json:"},
        {R"([])", "platform.json: expected an object"},
        {DeepJson(), "platform.json: arrays and objects are nested more than 64 deep"},
    };
    const PlatformSettingsData defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        log.Clear();
        const PlatformSettingsData s = PlatformSettings::Parse(c.json, "platform.json");
        EXPECT_TRUE(log.Contains(c.warning)) << (log.Lines().empty() ? "no warning" : log.Lines().front().text);
        // These checks run for every row, including rows that concern another section, so a bad
        // value must not disturb its neighbours either.
        EXPECT_EQ(s.ads.initDelay, defaults.ads.initDelay);
        EXPECT_TRUE(s.ads.rewarded.load.fill);
        EXPECT_FALSE(s.device.language);
        EXPECT_EQ(s.appUpdate.flowResult, defaults.appUpdate.flowResult);
        EXPECT_TRUE(s.remoteConfig.file.empty());
    }
}

TEST_F(PlatformSettingsTest, DelaysAreCutToTheLongestAndARewardCanBeLeftOut) {
    const PlatformSettingsData s = PlatformSettings::Parse(
        R"({"ads": {"rewarded": {"reward": null, "closeAfter": 1e9}}, "device": {"internetReachability": false}})",
        "platform.json");
    EXPECT_FALSE(s.ads.rewarded.show.reward);
    // The 1e9 s become 60 s. Unlike a negative delay, which falls back to the default, one that is
    // too long is cut to the limit.
    EXPECT_EQ(s.ads.rewarded.show.closeAfter, ServiceDispatcher::kMaxDelaySeconds);
    EXPECT_TRUE(log.Contains("/ads/rewarded/closeAfter: is longer than the longest delay; cut to 60 s"));
    EXPECT_EQ(s.device.internetReachability, NetworkReachability::NotReachable);
}

TEST_F(PlatformSettingsTest, TheFileLivesInTheDataFolderAndIsReadOnce) {
    TempFolder data;
    DataFolder::SetOverride(data.Path());
    // The settings are kept for the whole process, so whatever an earlier test loaded has to be
    // dropped before the new folder counts.
    PlatformSettings::Reload();
    EXPECT_EQ(PlatformSettings::Path(), data / "platform.json");
    EXPECT_EQ(PlatformSettings::Current().ads.initDelay, AdSettings{}.initDelay) << "no file: the defaults";
    // A missing file is a normal state and gives no warning.
    EXPECT_EQ(log.Count(LogType::Warning), 0);

    data.Write("platform.json", R"({"ads": {"initDelay": 0}})");
    // The file now says 0, so any other value proves that the copy from before is still in use.
    // This works because the default is not 0.
    EXPECT_NE(PlatformSettings::Current().ads.initDelay, 0.0) << "read once per run";
    PlatformSettings::Reload();
    EXPECT_EQ(PlatformSettings::Current().ads.initDelay, 0.0);

    data.Write("elsewhere.json", R"({"ads": {"initDelay": 0.125}})");
    // A new path takes effect at the next Current, with no Reload in between.
    PlatformSettings::SetPath(data / "elsewhere.json");
    EXPECT_EQ(PlatformSettings::Current().ads.initDelay, 0.125);
}

} // namespace
