/*
 * Exercises the page framework from its start to its destruction. A page names the panels it shows
 * and those it leaves alone; showing it starts clips on the panels that change, adds it to the
 * history, reports it to listeners and analytics, and may switch the music. CPanel::uiAnimation
 * counts the running clips, and while it is above zero further page changes are refused. Tests
 * therefore either pass true to switch without clips or let FinishClips run before the next
 * change. Pages are set up before StartUI, which collects the panels and shows the default page.
 */
#include "core/UI/UIAssistant.h"

#include "engine/TempFolder.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

#include "PageFixture.h"
#include "core/Assistants/AudioAssistant.h"
#include "core/UI/CPanel.h"
#include "core/UI/PageDump.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Three pages over three panels: "Main" (default) shows main, "Settings" shows settings,
// "Pause" shows pause and leaves settings as it is.
class UIAssistantTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        main = &AddPanel("Main", false);
        settings = &AddPanel("Settings", false);
        pause = &AddPanel("Pause", false, false);
        UIAssistant::Page first = MakePage("Main", {main});
        first.default_page = true;
        // The spaces and the capital are deliberate: tags are trimmed and compared without regard
        // to case, so " menu " answers to "MENU".
        first.tags = {" menu ", "Start"};
        // The last list given to "Pause" holds the panels it neither shows nor hides.
        ui->pages = {first, MakePage("Settings", {settings}), MakePage("Pause", {pause}, {settings})};
    }

    bool Visible(const CPanel* panel) const { return panel->gameObject().activeSelf(); }
    // Slightly longer than a clip, so that rounding of the frame times can't leave one still
    // running.
    void FinishClips() { RunFor(kClipLength + 0.05f); }

    CPanel* main = nullptr;
    CPanel* settings = nullptr;
    CPanel* pause = nullptr;
};

TEST_F(UIAssistantTest, TheDefaultPageIsShownImmediatelyWhenTheSceneStarts) {
    StartUI();
    EXPECT_EQ(ui->panels.size(), 3u);
    EXPECT_TRUE(Visible(main));
    // No clip is counted, so the first page appears without animation and a page change is
    // possible straight away.
    EXPECT_EQ(CPanel::uiAnimation, 0);
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"Main"}));
    EXPECT_EQ(UIAssistant::CurrentPageName(), "Main");
    EXPECT_TRUE(ui->GetPage("Main")->HasTag("MENU"));
    EXPECT_TRUE(ui->GetPage("Main")->HasTag("start"));
    EXPECT_FALSE(ui->GetPage("Settings")->HasTag("menu"));
}

TEST_F(UIAssistantTest, ShowingAPageShowsItsPanelsHidesTheOthersAndReportsIt) {
    StartUI();
    std::vector<std::string> heard;
    // Added after StartUI, so this listener misses the default page and hears only "Settings".
    // Analytics has recorded both, which is why two events are expected below.
    UIAssistant::onShowPage.Add([&](const UIAssistant::Page& page) { heard.push_back(page.name); });
    // Stopped on purpose: the time scale of 1 checked further down can then only come from showing
    // the page.
    engine::Time::SetTimeScale(0.0f);

    ui->ShowPage("Settings");
    EXPECT_TRUE(Visible(settings));
    EXPECT_EQ(CPanel::uiAnimation, 2); // main hides and settings shows, both with clips
    FinishClips();
    EXPECT_FALSE(Visible(main));
    EXPECT_EQ(heard, (std::vector<std::string>{"Settings"}));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    const auto shows = NimboAnalytics::RecordedNamed("Show Page");
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0].keys, (std::vector<std::string>{"Page Name:Main"}));
    EXPECT_EQ(shows[1].keys, (std::vector<std::string>{"Page Name:Settings"}));

    // "Pause" ignores settings: it stays up.
    ui->ShowPage("Pause", true);
    EXPECT_TRUE(Visible(pause));
    EXPECT_TRUE(Visible(settings));
}

// Both the named page and the step back are refused while clips run, and neither is made up for
// later. They leave no entry in the history and send no event, so the two events are those of Main
// and Settings.
TEST_F(UIAssistantTest, APageChangeDuringAClipIsLostNotQueued) {
    StartUI();
    ui->ShowPage("Settings");
    ASSERT_GT(CPanel::uiAnimation, 0);
    ui->ShowPage("Pause");
    ui->ShowPreviousPage();
    FinishClips();
    EXPECT_FALSE(Visible(pause));
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"Main", "Settings"}));
    EXPECT_EQ(NimboAnalytics::RecordedNamed("Show Page").size(), 2u);
}

TEST_F(UIAssistantTest, HistoryKeepsRepeatsAndTheBackActionReturnsToThePageBefore) {
    StartUI();
    // Passing true switches without clips, so the calls can follow each other with no frames
    // between them.
    ui->ShowPage("Settings", true);
    ui->ShowPage("Settings", true);
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"Main", "Settings", "Settings"}));

    // Starts the history afresh as Main, Settings, Pause. Going back removes Pause and shows
    // Settings again without adding a second Settings entry.
    ui->history.clear();
    ui->ShowPage("Main", true);
    ui->ShowPage("Settings", true);
    ui->ShowPage("Pause", true);
    ui->ShowPreviousPage();
    FinishClips();
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"Main", "Settings"}));
    EXPECT_TRUE(Visible(settings));
    // The hidden pause panel is the real evidence of the step back, since "Pause" had left
    // settings up anyway.
    EXPECT_FALSE(Visible(pause));

    // The step before this one played clips. Without the FinishClips above, this call would be
    // lost.
    ui->ShowPreviousPage();
    FinishClips();
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"Main"}));
    ui->ShowPreviousPage(); // fewer than two entries: nothing
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"Main"}));
}

TEST_F(UIAssistantTest, HistoryHoldsTheNewestHundredPages) {
    StartUI();
    // With Main from the start, 121 pages are shown and the oldest 21 fall off. What is left is i
    // = 20 to 119, so the front is an even step, "Pause", and the back an odd one, "Settings".
    for (int i = 0; i < 120; ++i)
        ui->ShowPage(i % 2 ? "Settings" : "Pause", true);
    ASSERT_EQ(ui->history.size(), UIAssistant::kHistoryLimit);
    EXPECT_EQ(ui->history.back().name, "Settings");
    EXPECT_EQ(ui->history.front().name, "Pause");
}

// Freezing protects a panel only from being hidden by a change of page. HidePage hides it all the
// same, and activating its object again clears the flag, so the next page change hides it as
// usual.
TEST_F(UIAssistantTest, FrozenPanelsStayUpUntilTheirObjectIsEnabledAgain) {
    StartUI();
    ui->FreezPanel("Main", true);
    ui->ShowPage("Settings", true);
    EXPECT_TRUE(Visible(main));
    ui->HidePage("Main");
    EXPECT_FALSE(Visible(main));
    main->gameObject().SetActive(true);
    EXPECT_FALSE(main->freez);
    ui->ShowPage("Pause", true);
    EXPECT_FALSE(Visible(main));
}

// A name that matches nothing is ignored without stopping the game. "Store" has an answer of its
// own, a log line, and it too leaves the history and the clip count untouched.
TEST_F(UIAssistantTest, UnknownNamesAndTheStoreDoNothing) {
    StartUI();
    ui->ShowPage("Nowhere");
    ui->ShowPage("Store");
    ui->SetPanelVisible("Nothing", true);
    ui->FreezPanel("Nothing", true);
    ui->HidePage("Nowhere");
    EXPECT_TRUE(log.Contains("Store Not Present"));
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"Main"}));
    EXPECT_EQ(CPanel::uiAnimation, 0);
}

TEST_F(UIAssistantTest, PanelsOfModulesBelongToTheFrameworkToo) {
    // The module has no parent, so its panel isn't found below the UI root. It counts only because
    // the module is listed in UImodules, and that has to happen before StartUI collects the
    // panels.
    engine::GameObject& module = engine::GameObject::Create("Module");
    CPanel& extra = AddPanel("Extra", false, false, &module);
    ui->UImodules = {engine::Ref<engine::GameObject>(module)};
    ui->pages.push_back(MakePage("Extra", {&extra}));
    StartUI();
    ASSERT_EQ(ui->panels.size(), 4u);
    // Panels of modules come after those of the root.
    EXPECT_EQ(ui->panels.back().Get(), &extra);
    ui->ShowPage("Extra", true);
    EXPECT_TRUE(Visible(&extra));
    ui->HideAll(true);
    EXPECT_FALSE(Visible(&extra));
}

TEST_F(UIAssistantTest, ListenersGoWithTheAssistantAndResizesAreNoticed) {
    StartUI();
    int resizes = 0;
    int shows = 0;
    UIAssistant::onScreenResize.Add([&] { ++resizes; });
    UIAssistant::onShowPage.Add([&](const UIAssistant::Page&) { ++shows; });
    // A frame at an unchanged size must stay silent; the resize is noticed by comparing sizes in a
    // frame, not at the call to SetSize.
    RunFrames(1);
    EXPECT_EQ(resizes, 0);
    engine::Screen::SetSize(800, 600);
    RunFrames(1);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(ui->screenSize.x, 800.0f);

    // Destroying takes effect with the next frame. The events are then raised by hand: they are
    // static and outlive the assistant, so unchanged counts prove that its end cleared the
    // listeners. Lambdas holding references to a test's locals would otherwise be called after
    // that test is over.
    engine::Destroy(*root);
    RunFrames(1);
    UIAssistant::onShowPage.Raise(UIAssistant::Page{});
    UIAssistant::onScreenResize.Raise();
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(resizes, 1);
}

TEST_F(UIAssistantTest, APageWithASoundtrackSwitchesTheMusic) {
    TempFolder temp;
    engine::DataFolder::SetOverride(temp / "data");
    engine::Prefs::Reload();
    engine::GameObject& audioObject = engine::GameObject::Create("Audio");
    // Kept inactive until both audio sources are attached, so the audio assistant finds them when
    // it wakes.
    audioObject.SetActive(false);
    audioObject.AddComponent<engine::AudioSource>();
    audioObject.AddComponent<engine::AudioSource>();
    audioObject.AddComponent<AudioAssistant>();
    audioObject.SetActive(true);
    // Index 1 is "Settings". The other pages keep their default soundtrack.
    ui->pages[1].soundtrack = "Menu";
    StartUI();
    EXPECT_EQ(AudioAssistant::main->currentTrack, ""); // "-" keeps the music
    ui->ShowPage("Settings", true);
    EXPECT_EQ(AudioAssistant::main->currentTrack, "Menu");
    // Reset before the temporary folder goes out of scope at the end of this body.
    engine::DataFolder::SetOverride({});
}

TEST_F(UIAssistantTest, ThePageDumpShowsTheCurrentPageAndTheHistory) {
    // Before anything is shown the current page is the default one.
    EXPECT_EQ(DumpPage().dump(), R"({"current":"Main","history":[],"uiAnimation":0})");
    StartUI();
    ui->ShowPage("Settings");
    // Dumped in the middle of the change: the page is already current and in the history while the
    // clips of both panels are still counted.
    EXPECT_EQ(DumpPage().dump(), R"({"current":"Settings","history":["Main","Settings"],"uiAnimation":2})");
}

} // namespace
