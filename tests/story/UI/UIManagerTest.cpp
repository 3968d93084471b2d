/*
 * Drives the story screen through its public methods and its buttons, then checks texts,
 * visibility and stored values. Each test starts with a one-task story, a controller and a running
 * screen. Tests of further panels build them by hand and set the references on the screen before
 * the call that uses them. Screen and tests share state through the static GameFlowManager
 * accessors, so a test can set a value there and then ask the screen to show it.
 */
#include "story/UI/UIManager.h"

#include "engine/anim/Animator.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/InputField.h"

#include "story/StoryFixture.h"

#include <string>
#include <vector>

namespace {

using namespace story_test;

class UIManagerTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        json story = Story({Quest(1, 1, {Task(1, 1, 0)})});
        // The ranges run downwards, with StartTask as the upper end: 5 to 2, 9 to 6 and 12 to 10.
        // They do not overlap, and 13 lies in none of them, which the meter test relies on.
        story["BamMeters"] = json::array({{{"Id", 1}, {"Title", "First"}, {"StartTask", 5}, {"EndTask", 2}},
                                          {{"Id", 2}, {"Title", "Second"}, {"StartTask", 9}, {"EndTask", 6}},
                                          {{"Id", 3}, {"Title", "Third"}, {"StartTask", 12}, {"EndTask", 10}}});
        WriteStory(story);
        // The story is on disk by now, so it is there for the controller to load, and the
        // controller exists before the screen does.
        MakeController();
        ui = engine::Ref<UIManager>(MakeScreen());
        // The screen's Start runs during these frames; without them a test would see the state
        // MakeScreen left.
        RunFrames(2);
    }
    engine::Ref<UIManager> ui;
};

TEST_F(UIManagerTest, CountersShowCoinsAndAtLeastTaskOne) {
    EXPECT_EQ(ui->PlayBtnLevelNoText->text(), "1"); // saved "Task" 0
    GameFlowManager::SetCointCount(75);
    GameFlowManager::SetTaskIndex(12);
    ui->RefreshUIValues();
    EXPECT_EQ(ui->CoinText->text(), "75");
    EXPECT_EQ(ui->PlayBtnLevelNoText->text(), "12");
}

// The screen makes one row per meter entry and paints the entry it was opened with blue, the
// others grey.
TEST_F(UIManagerTest, TheMeterScreenColoursTheRowShown) {
    engine::Transform& root = ui->transform();
    engine::GameObject& screen = MakePanel("Meter", root);
    ui->BamMeterDetailUI = engine::Ref<engine::GameObject>(screen);
    ui->BamMeterDetailHeading = engine::Ref<engine::Text>(MakeText("Heading", screen.transform()));
    ui->BamMeterDetailButton = engine::Ref<engine::Button>(MakeButton("Detail", screen.transform()));
    ui->BamMeterDetailScrollContent =
        engine::Ref<engine::Transform>(MakePanel("Content", screen.transform(), true).transform());
    // The template hangs under the screen and not under the content, so the later count of three
    // covers copies only.
    engine::Button& rowTemplate = MakeButton("Row", screen.transform());
    MakeText("Label", rowTemplate.transform());
    rowTemplate.gameObject().SetActive(false);
    ui->BamMeterDetailItemButtonTemplate = engine::Ref<engine::GameObject>(rowTemplate.gameObject());
    ui->BamMeterBtn = engine::Ref<engine::Button>(MakeButton("MeterButton", root));

    const auto& rows = GameFlowManager::Data()->BamMeters;
    ui->ShowBamMeterScreen(rows[1]);
    ui->ShowBamMeterScreen(rows[1]); // the second opening replaces the rows
    // Lets the rows of the first opening finish being destroyed; until then they could still count
    // as children beside the new ones.
    RunFrames(1);
    EXPECT_TRUE(ui->BamMeterUIActive);
    EXPECT_EQ(ui->BamMeterDetailHeading->text(), "Second");
    engine::Transform& content = *ui->BamMeterDetailScrollContent;
    ASSERT_EQ(content.childCount(), 3);
    const engine::Color blue(0, 0, 1, 1), grey(0.5f, 0.5f, 0.5f, 1);
    const engine::Color expected[] = {grey, blue, grey};
    const char* titles[] = {"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i) {
        auto* label = content.GetChild(i).gameObject().GetComponentInChildren<engine::Text>();
        EXPECT_EQ(label->text(), titles[i]);
        EXPECT_EQ(label->color(), expected[i]);
    }
    // Emptied so that the line found next can only come from this press.
    log.Clear();
    content.GetChild(2).gameObject().GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(log.Contains("Third Clicked"));

    ui->BamMeterDetailButton->Press();
    // The press stores 2, which is the Id of the row shown.
    EXPECT_EQ(GameFlowManager::GetBamMeterIndex(), 2);
    EXPECT_TRUE(ui->BamMeterBtn->gameObject().activeSelf());
    // The button's own test: StartTask >= m >= EndTask for "BamMeter" 2 holds for row 1 only.
    GameFlowManager::SetBamMeterIndex(7);
    // 7 lies in the second range, 9 >= 7 >= 6, so the button stays.
    ui->ResetBamMeterBtn();
    EXPECT_TRUE(ui->BamMeterBtn->gameObject().activeSelf());
    GameFlowManager::SetBamMeterIndex(13);
    // 13 is above the highest StartTask, 12, so no row holds it and the button goes away.
    ui->ResetBamMeterBtn();
    EXPECT_FALSE(ui->BamMeterBtn->gameObject().activeSelf());
}

TEST_F(UIManagerTest, TheStickerBoardFillsPlacesUpToTheEvent) {
    engine::GameObject& board = MakePanel("Board", ui->transform());
    ui->PersonalLifeUIStickerBoard = engine::Ref<engine::GameObject>(board);
    ui->PersonalLifeUIBoardButton = engine::Ref<engine::Button>(MakeButton("Close", board.transform()));
    for (int i = 0; i < 6; ++i) {
        engine::GameObject& place = MakePanel("Place" + std::to_string(i + 1), board.transform(), true);
        engine::Animator& animator = place.AddComponent<engine::Animator>();
        // Places start active with their animators off, so a hidden place or a running animator
        // must be the work of the call under test.
        animator.SetEnabled(false);
        ui->AchivementImg.emplace_back(animator);
    }
    ZLTData::Final::PersonalLife event;
    event.Id = 1;
    event.BoardPosition = 3;
    // Set by hand because the test enters at the board; closing the board has to clear it.
    ui->PersonalLifeUIActive = true;
    ui->ShowPersonalLifeUIStickerBoard(event);
    // BoardPosition counts from 1: position 3 shows the places at index 0 to 2, and only the
    // newest one, index 2, is animated.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("place " + std::to_string(i + 1));
        EXPECT_EQ(ui->AchivementImg[i]->gameObject().activeSelf(), i < 3);
        EXPECT_EQ(ui->AchivementImg[i]->enabled(), i == 2);
    }
    ui->PersonalLifeUIBoardButton->Press();
    EXPECT_FALSE(board.activeSelf());
    EXPECT_FALSE(ui->PersonalLifeUIActive);
}

TEST_F(UIManagerTest, NameEntryKeepsTheNameAsTyped) {
    engine::GameObject& popup = MakePanel("Name", ui->transform());
    ui->EnterNamePopUp = engine::Ref<engine::GameObject>(popup);
    engine::GameObject& fieldObject = MakePanel("Field", popup.transform(), true);
    engine::InputField& field = fieldObject.AddComponent<engine::InputField>();

    ui->ShowPlayerNamePopup();
    EXPECT_TRUE(ui->EnterNamePopupShown);
    EXPECT_TRUE(popup.activeSelf());
    // The top bar makes way while the popup is open and comes back once a name has been accepted.
    EXPECT_FALSE(Shown(ui->TopBar));

    ui->UpdatePlayerName(field); // empty: ignored, the popup stays
    EXPECT_TRUE(popup.activeSelf());
    // Holds markup and a letter outside ASCII, so stripped tags or altered bytes would show in the
    // stored name.
    field.SetText("<b>Zoë</b>");
    ui->SubmitPlayerName();
    EXPECT_EQ(GameFlowManager::GetPlayerName(), "<b>Zoë</b>");
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_FALSE(ui->EnterNamePopupShown);
    EXPECT_TRUE(Shown(ui->TopBar));

    ui->ShowPlayerNamePopup(); // a name is known: nothing opens
    EXPECT_FALSE(ui->EnterNamePopupShown);
    EXPECT_FALSE(popup.activeSelf());
}

TEST_F(UIManagerTest, ResetDeletesTheStoryAndLoadsTheFirstScene) {
    // "Launch" comes first in the list and is therefore the scene a reset goes to; its builder
    // adds nothing.
    engine::SceneManager::SetBuildList({"Launch", "Restaurant"});
    engine::SceneManager::RegisterBuilder("Launch", [](engine::Scene&) {});
    // The coins and the flag give the reset something to delete.
    GameFlowManager::SetCointCount(40);
    UserDataHandler::SetInt("StoryCompleted", 1);
    engine::GameObject& go = engine::GameObject::Create("Counter");
    go.AddComponent<TaskItemUpgration>().id = "Counter";
    GameFlowManager::instance->CharactersOnScene.emplace_back(go);
    // The item has entered itself in the static list; without this check the later test for an
    // empty list would prove nothing.
    ASSERT_EQ(TaskItemUpgration::AllItemsInGame.size(), 1u);

    ui->btnReset->Press();
    // Compared as raw text, so leftover keys and changes in formatting both fail. File and lists
    // are checked before any frame runs: the press itself clears them, while the scene change is
    // checked after two frames.
    EXPECT_EQ(data.Read("Data/UserData.json"), R"({"BackingCollection":{}})");
    EXPECT_TRUE(TaskItemUpgration::AllItemsInGame.empty());
    EXPECT_TRUE(GameFlowManager::instance->CharactersOnScene.empty());
    RunFrames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Launch");
    EXPECT_TRUE(GameFlowManager::instance.IsValid()); // it survives the load
}

TEST_F(UIManagerTest, TheCompletionActionRunsOnce) {
    int runs = 0;
    ui->ShowHideCompletionPopup(false, [&runs] { ++runs; });
    EXPECT_FALSE(Shown(ui->CompletionPopup)); // false leaves the popup as it was
    // The first close runs the stored action and uses it up, so the second finds nothing to run.
    ui->CompletionPopupClosed();
    ui->CompletionPopupClosed();
    EXPECT_EQ(runs, 1);
}

TEST_F(UIManagerTest, TheServingResultCardShowsItsNumbersAndFinishesOnce) {
    engine::GameObject& card = MakePanel("TmCompletion", ui->transform());
    ui->TmCompletionCard = engine::Ref<engine::GameObject>(card);
    ui->TmCompletionBtn = engine::Ref<engine::Button>(MakeButton("TmCompletionBtn", card.transform()));
    ui->TmServedText = engine::Ref<engine::Text>(MakeText("Served", card.transform()));
    ui->TmScoreText = engine::Ref<engine::Text>(MakeText("Score", card.transform()));
    // No text for "left": that number is skipped, the others still show.
    int finished = 0;
    // The arguments are the numbers served, left and scored, followed by the action for the end.
    ui->ShowTimeManagmentRewards(2, 1, 140, [&finished] { ++finished; });
    EXPECT_TRUE(Shown(ui->TmCompletionCard));
    EXPECT_EQ(ui->TmServedText->text(), "2");
    EXPECT_EQ(ui->TmScoreText->text(), "140");
    ui->TmCompletionBtn->onClick.Raise();
    // This click arrives when the card has already closed, and it must not run the action again.
    ui->TmCompletionBtn->onClick.Raise();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Shown(ui->TmCompletionCard));
}

} // namespace
