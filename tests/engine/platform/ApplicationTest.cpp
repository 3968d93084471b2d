/*
 * Checks the static `Application` services: opening links, the system language, the network
 * reachability, the platform kind and quitting. Links go through a replaceable `LinkOpener`, so a
 * recording or failing one stands in for the system, and every request leaves an entry in
 * `linkRequests()` whether it was opened or not. Device state comes from the settings file until
 * code sets it. Since all of this is static, the order of calls within a test matters.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/runtime/Runtime.h"

#include "tests/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture shares ownership of the opener so that a test can read the recorded links
        // after handing it to `Application`.
        opener = std::make_shared<RecordingLinkOpener>();
        Application::SetLinkOpener(opener);
    }

    std::shared_ptr<RecordingLinkOpener> opener;
    LogRecorder log;
};

TEST_F(ApplicationTest, OnlyStoreAndHttpsLinksAreOpenedAndThenExactlyAsGiven) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"market://details?id=org.bistro.game", true},
        {"itms-apps://itunes.example.com/app/id123", true},
        // Shell metacharacters are ordinary URL bytes here: no shell ever sees them.
        {"https://example.org/a?b=1&c=$(reboot);`id`|x>y'\"", true},
        {"https://user@example.org:8443/p#frag", true},
        {"http://example.org/", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"data:text/html,<b>x</b>", false},
        {"//example.org/no-scheme", false},
        {"example.org", false},
        {"", false},
        {"https:", false},
        {"https://", false},
        {"https:example.org", false},
        {"https://:443/", false},
        {"market:", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nrm -rf", false},
        {"-https://example.org", false},
        {" https://example.org", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Without this the links of earlier cases would still be listed and the exact comparison
        // below would fail.
        opener->Clear();
        EXPECT_EQ(Application::OpenURL(c.url), c.opened);
        if (c.opened) {
            EXPECT_EQ(opener->Links(), (std::vector<std::string>{c.url}));
        } else {
            EXPECT_TRUE(opener->Links().empty());
        }
        // Refused links are recorded as well, with `opened` false, so the last entry belongs to
        // the current case either way.
        EXPECT_EQ(Application::linkRequests().back().url, c.url);
        EXPECT_EQ(Application::linkRequests().back().opened, c.opened);
    }
    // One entry per case, so this count has to be taken before the overlong link below adds
    // another.
    EXPECT_EQ(Application::linkRequests().size(), std::size(cases));
    EXPECT_TRUE(log.Contains("application: refused to open the link \"javascript:alert(1)\": only https:, market: "
                             "and itms-apps: links are opened"));
    // The prefix is 20 characters long, so this link exceeds the limit by 20 although its scheme
    // and host are fine.
    EXPECT_FALSE(Application::OpenURL("https://example.org/" + std::string(kMaxLinkLength, 'a')));
}

TEST_F(ApplicationTest, AnOpenerFailureIsReported) {
    struct Failing final : LinkOpener {
        // The https link passes the scheme check, so the failure can come from nowhere but the
        // opener. Its error text ends up in the request's `problem` and in the log, worded "could
        // not open" where a rejected scheme says "refused to open".
        bool Open(const std::string&, std::string& error) override {
            error = "no handler";
            return false;
        }
    };
    Application::SetLinkOpener(std::make_shared<Failing>());
    EXPECT_FALSE(Application::OpenURL("https://example.org/"));
    EXPECT_EQ(Application::linkRequests().back().problem, "no handler");
    EXPECT_TRUE(log.Contains("application: could not open the link \"https://example.org/\": no handler"));
}

TEST_F(ApplicationTest, LanguageComesFromTheLocaleName) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    // The codeset after the dot and the modifier after "@" have no influence: "pt_BR.utf8@euro" is
    // plain Portuguese. For Chinese a script tag outranks the region, so "zh-Hant-CN" is
    // traditional although "zh_CN" is simplified, and a bare "zh" decides neither. "iw" is the
    // older code for Hebrew.
    const Case cases[] = {
        {"de_DE.UTF-8", SystemLanguage::German},
        {"en_US", SystemLanguage::English},
        {"pt_BR.utf8@euro", SystemLanguage::Portuguese},
        {"nb_NO", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"iw_IL", SystemLanguage::Hebrew},
        {"zh", SystemLanguage::Chinese},
        {"zh_CN.GB2312", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified},
        {"C", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(Application::LanguageOfLocale(c.locale), c.language);
    }
    for (const auto& entry : kSystemLanguageNames) // the stored numbers are the declaration order
        EXPECT_EQ(kSystemLanguageTable.Parse(entry.name), entry.value);
    // Fixes two of the numbers themselves: an enumerator inserted before `English` would shift
    // both and change the meaning of stored values, which the name loop above would not notice.
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 43);
}

TEST_F(ApplicationTest, DeviceStateFollowsTheSettingsFileUntilSetInCode) {
    TempFolder data;
    DataFolder::SetOverride(data.Path());
    data.Write("platform.json", R"({"device": {"internetReachability": "NotReachable", "language": "French"}})");
    // The settings are read again here, after the folder has been redirected and the file written;
    // both have to come first for the new values to be seen.
    PlatformSettings::Reload();
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::French);
    // Values set in code win over the file, which still says "NotReachable" and "French" at this
    // point.
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    Application::SetSystemLanguage(SystemLanguage::Thai);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Thai);
}

TEST_F(ApplicationTest, PlatformKindAndQuit) {
    EXPECT_EQ(Application::platform(), PlatformKind::Desktop);
    EXPECT_TRUE(Application::isEditor());
    EXPECT_FALSE(Application::isMobilePlatform());
    struct Case {
        const char* text;
        std::optional<PlatformKind> kind;
        const char* folder;
    };
    // Names are matched without regard to case, and an unknown one gives an empty optional, so the
    // folder check below is skipped for "windows".
    const Case cases[] = {{"android", PlatformKind::Android, "android"},
                          {"IOS", PlatformKind::Ios, "ios"},
                          {"Desktop", PlatformKind::Desktop, "desktop"},
                          {"windows", std::nullopt, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePlatformKind(c.text), c.kind);
        if (c.kind) {
            EXPECT_EQ(PlatformFolderName(*c.kind), c.folder);
        }
    }
    // A mobile kind turns `isEditor()` off along with turning `isMobilePlatform()` on; the desktop
    // counts as the editor.
    Application::SetPlatform(PlatformKind::Android);
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_FALSE(Application::isEditor());

    EXPECT_FALSE(Runtime::IsQuitRequested());
    // Quitting just raises a request that can be polled; the process carries on, which is why the
    // test can still check the flag.
    Application::Quit();
    EXPECT_TRUE(Runtime::IsQuitRequested());
}

} // namespace
