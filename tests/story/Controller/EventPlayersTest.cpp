/*
 * Drives the progress-meter and personal-life event players of the story controller against a
 * small written story and a hand-built screen. A test that starts a player passes an event id as a
 * string, raises button clicks in place of the user, advances frames and then reads the panels,
 * the list of running players and the saved played flag. Clicks change the panels at once, while
 * the run needs further frames to notice, so frames are advanced before the flag and the empty
 * list are checked.
 */
#include "engine/runtime/Runtime.h"

#include "story/Controller/GameFlowManager.h"
#include "story/StoryFixture.h"

#include <string>

namespace {

using namespace story_test;

// A story with meter rows 1 and 2 and personal-life events 1 and 3, a controller and a screen
// holding the meter screen (close control), the personal-life popup and the sticker board.
class EventPlayersTest : public StoryTest {
protected:
    // The story has to be written before the controller is made, because the load-time warnings
    // and the event rows come from it. Every panel and button is assigned before the two settling
    // frames, so the test bodies start with a fully wired screen.
    void SetUp() override {
        StoryTest::SetUp();
        UserDataHandler::Unload(); // the played flags come from this test's data folder
        json story = Story({Quest(1, 1, {Task(10, 1, 5)})});
        story["BamMeters"] = json::array({{{"Id", 1}, {"Title", "First guests"}}, {{"Id", 2}, {"Title", "Rush"}}});
        story["PersonalLives"] = json::array({{{"Id", 1}, {"Title", "A postcard"}, {"BoardPosition", 1}},
                                              {{"Id", 3}, {"Title", "A letter"}, {"BoardPosition", 3}}});
        WriteStory(story);
        controller = engine::Ref<GameFlowManager>(MakeController());
        UIManager& made = MakeScreen();
        ui = engine::Ref<UIManager>(made);
        engine::Transform& root = made.transform();
        engine::GameObject& meter = MakePanel("BamMeterDetailUI", root);
        made.BamMeterDetailUI = engine::Ref<engine::GameObject>(meter);
        close = engine::Ref<engine::Button>(MakeButton("Close", meter.transform()));
        // Wired by hand so that raising the click runs the real hide method. The popup and board
        // buttons below get no handler here.
        close->onClick.Set(made, &UIManager::HideBamMeterScreen);
        engine::GameObject& popup = MakePanel("PersonalLifeUIPopup", root);
        made.PersonalLifeUIPopup = engine::Ref<engine::GameObject>(popup);
        made.PersonalLifeUIPopupButton = engine::Ref<engine::Button>(MakeButton("Open", popup.transform()));
        engine::GameObject& board = MakePanel("PersonalLifeUIStickerBoard", root);
        made.PersonalLifeUIStickerBoard = engine::Ref<engine::GameObject>(board);
        made.PersonalLifeUIBoardButton = engine::Ref<engine::Button>(MakeButton("Done", board.transform()));
        RunFrames(2);
    }

    static bool Flag(const std::string& key) { return GameFlowManager::IsFlagSet(key); }

    engine::Ref<GameFlowManager> controller;
    engine::Ref<UIManager> ui;
    engine::Ref<engine::Button> close;
};

TEST_F(EventPlayersTest, PlayedOrRowlessEventsShowNothing) {
    GameFlowManager::SetPLEventPlayed("3", 1);
    controller->StartPersonLiveEventPlayer("3");
    EXPECT_TRUE(controller->RunningPlayers().empty()) << "a played event ends at once";
    EXPECT_FALSE(Shown(ui->PersonalLifeUIPopup));

    // No meter row has the id 42. The flag is set within the start call itself, yet the run stays
    // listed until later frames remove it, so its report can still be read here.
    controller->StartBamMeterPlayer("42");
    ASSERT_EQ(controller->RunningPlayers().size(), 1u);
    EXPECT_EQ(controller->RunningPlayers()[0].lastReport, GameFlowManager::kEventPlayerReport);
    EXPECT_TRUE(Flag("42"));
    RunFrames(2);
    EXPECT_TRUE(controller->RunningPlayers().empty());
    EXPECT_FALSE(Shown(ui->BamMeterDetailUI));
    EXPECT_FALSE(ui->BamMeterUIActive);
}

TEST_F(EventPlayersTest, MeterEventRunsUntilItsScreenIsClosed) {
    // Switched on first, so that finding it hidden afterwards proves that the start of the meter
    // event hid it.
    ui->DialoguePanel->SetActive(true);
    controller->StartBamMeterPlayer("2");
    EXPECT_TRUE(Shown(ui->BamMeterDetailUI));
    // The fixture assigns no heading, so this start also covers opening the meter screen with that
    // reference empty.
    EXPECT_EQ(ui->BamMeterDetailHeading.Get(), nullptr);
    EXPECT_FALSE(Shown(ui->DialoguePanel));
    RunFrames(5);
    ASSERT_EQ(controller->RunningPlayers().size(), 1u);
    EXPECT_EQ(controller->RunningPlayers()[0].kind, "bammeter");
    EXPECT_FALSE(Flag("2"));

    // The hide method clears the active mark and the panel synchronously. The run sees this in a
    // later frame, and the flag is set by then.
    close->onClick.Raise();
    EXPECT_FALSE(ui->BamMeterUIActive);
    EXPECT_FALSE(Shown(ui->BamMeterDetailUI));
    RunFrames(2);
    EXPECT_TRUE(controller->RunningPlayers().empty());
    EXPECT_TRUE(Flag("2"));

    controller->StartBamMeterPlayer("2"); // played: nothing again
    EXPECT_FALSE(Shown(ui->BamMeterDetailUI));
    EXPECT_TRUE(controller->RunningPlayers().empty());
}

TEST_F(EventPlayersTest, PersonalLifeEventRunsUntilTheStickerBoardCloses) {
    controller->StartPersonLiveEventPlayer("3");
    EXPECT_TRUE(Shown(ui->PersonalLifeUIPopup));
    ui->PersonalLifeUIPopupButton->onClick.Raise();
    EXPECT_TRUE(Shown(ui->PersonalLifeUIStickerBoard));
    RunFrames(3);
    EXPECT_FALSE(Flag("3"));
    ASSERT_EQ(controller->RunningPlayers().size(), 1u);
    EXPECT_EQ(controller->RunningPlayers()[0].id, "3");

    // Closing the board is what completes the event; opening it from the popup left the flag
    // unset.
    ui->PersonalLifeUIBoardButton->onClick.Raise();
    RunFrames(2);
    EXPECT_TRUE(Flag("3"));
    EXPECT_TRUE(controller->RunningPlayers().empty());
    EXPECT_FALSE(Flag("1")) << "flags are per id";
}

// Both players keep their played flag under the bare id: the loader names each id that a meter
// row and a personal-life event share, and only those.
TEST_F(EventPlayersTest, LoaderWarnsAboutIdsSharedByBothPlayers) {
    // Meter rows 1 and 2 against personal-life events 1 and 3 share just the id 1, so one pair is
    // named. The lines were logged during set-up.
    EXPECT_TRUE(log.Contains("progress-meter row 1 and personal-life event 1 share the id"));
    EXPECT_FALSE(log.Contains("progress-meter row 2 and"));
    EXPECT_FALSE(log.Contains("personal-life event 3 share"));
    GameFlowManager::SetBMEventPlayed("1", 1);
    EXPECT_TRUE(GameFlowManager::GetPLEventPlayed("1")) << "the keys keep their shared form";
}

} // namespace
