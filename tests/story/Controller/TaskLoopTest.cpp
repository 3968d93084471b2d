/*
 * Drives the story's task loop end to end through the screen's own handlers: a task is offered as
 * a row, paid for, carried out on a furnishing item, and saved, which moves the story on. Start
 * writes the story and builds controller, item and screen; Row, Children and RunUntil then read
 * the result or step the simulated clock. Nothing waits in real time, so delays are checked to
 * within a few hundredths of a second. Controller, stored values and item list are static state,
 * so a test that runs Start repeatedly must reset them itself.
 */
#include "engine/audio/AudioBackend.h"
#include "engine/data/StreamingAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"

#include "story/Controller/GameFlowManager.h"
#include "story/StoryFixture.h"

#include <string>
#include <vector>

namespace {

using namespace story_test;

// A controller, a screen and one renovation item "Counter" of quest 1 whose option bundles
// op0..op6 lie in the streaming-assets folder.
class TaskLoopTest : public StoryTest {
protected:
    // Seven bundles are enough because the largest index used is an ExtraOption of 3 plus option
    // 3, which is op6. The folder name is lower case although the item's id is "Counter".
    void SetUp() override {
        StoryTest::SetUp();
        engine::StreamingAssets::SetRoot(assets.Path());
        for (int n = 0; n <= 6; ++n) {
            const std::string op = "op" + std::to_string(n);
            // For n = 2 this writes {"bundle": "op2", "assets": {"op2": {"components": [{"type":
            // "ItemOption"}]}}}, so bundle and asset share one name.
            assets.Write("StreamingAssets/desktop/areas/area1/counter/" + op,
                         R"({"bundle": ")" + op + R"(", "assets": {")" + op +
                             R"(": {"components": [{"type": "ItemOption"}]}}})");
        }
        engine::SceneManager::SetBuildList({"Restaurant", "Game 1"});
        // An empty builder is enough: the tests check only that the scene becomes the active one.
        engine::SceneManager::RegisterBuilder("Game 1", [](engine::Scene&) {});
    }

    // The order matters: story and coins are in place before the controller is made, and the item
    // has its id, quest and icons before the first frame runs. All tasks go into quest 1, the
    // quest the item belongs to.
    void Start(const std::vector<json>& tasks, int coins, int extraOption = 0) {
        WriteStory(Story({Quest(1, 1, tasks)}));
        GameFlowManager::SetCointCount(coins);
        MakeController();
        engine::GameObject& go = engine::GameObject::Create("Counter");
        item = engine::Ref<TaskItemUpgration>(go.AddComponent<TaskItemUpgration>());
        item->id = "Counter";
        item->QuestID = 1;
        item->ExtraOption = extraOption;
        item->OptionIcons = {"icon_star", "icon_gem", "icon_coin"};
        ui = engine::Ref<UIManager>(MakeScreen());
        RunFrames(3); // the screen starts the cycle: the panel shows the first task
    }

    // Looks the row up anew at each call, because finishing a task replaces it; a reference kept
    // across that point would be stale. EXPECT is used since ASSERT cannot appear in a function
    // that returns a value. Call it only while the panel holds a row.
    TaskItemUI& Row() {
        std::vector<TaskItemUI*> rows = Rows(*ui);
        EXPECT_EQ(rows.size(), 1u);
        return *rows.front();
    }

    // Skips children already marked for destruction, which may still be attached, so a replaced
    // option is not counted beside its successor.
    std::vector<std::string> Children() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < item->gameObject().ChildCount(); ++i)
            if (!item->gameObject().GetChild(i).IsDestroying())
                names.push_back(item->gameObject().GetChild(i).GetName());
        return names;
    }

    // Takes an absolute game time, not a duration. The small tolerance keeps float rounding in the
    // summed frame times from costing one frame too many.
    static void RunUntil(float gameTime) {
        while (engine::Time::time() < gameTime - 1e-4f)
            engine::Runtime::Step();
    }

    static bool CoinPlayed() {
        for (const auto& r : engine::Audio::Records())
            if (r.clip == "Main/Coin")
                return true;
        return false;
    }

    engine::Ref<TaskItemUpgration> item;
    engine::Ref<UIManager> ui;
};

// Fixes the timeline after payment: the task starts at about 1.7 s, the preview appears at 2.2 s
// and the popup at 3.7 s. Each step is checked 0.02 s before and 0.02 s after it is due.
TEST_F(TaskLoopTest, APaidTaskRunsOnTheClock) {
    Start({Task(1, 1, 50, "Counter")}, 50);
    ASSERT_TRUE(Shown(ui->TaskPanel));
    TaskItemUI& row = Row();
    EXPECT_EQ(row.CoinCountText->text(), "50");
    // Read before the press, so that all later checkpoints count from the moment of payment.
    const float paid = engine::Time::time();
    row.OnDoIT();
    // The charge, the coin text and the disabled button are checked with no frame in between: they
    // must change inside OnDoIT itself, so a second press finds the button off.
    EXPECT_EQ(GameFlowManager::GetCointCount(), 0);
    EXPECT_EQ(ui->CoinText->text(), "0");
    EXPECT_FALSE(row.DoItBtn->interactable());
    EXPECT_TRUE(Shown(ui->StarAnimation));
    EXPECT_TRUE(CoinPlayed());

    RunUntil(paid + 1.68f);
    EXPECT_TRUE(Shown(ui->TopBar)); // the task has not started
    RunUntil(paid + 1.72f);
    EXPECT_FALSE(Shown(ui->TopBar)); // DoAndPlay hid the game-play interface
    EXPECT_FALSE(Shown(ui->StarAnimation));

    RunUntil(paid + 2.18f);
    // Up to the preview the item still shows its unrenovated state, op0.
    EXPECT_EQ(Children(), std::vector<std::string>{"op0"});
    RunUntil(paid + 2.22f);
    EXPECT_EQ(Children(), std::vector<std::string>{"op1"}); // the preview of option 1
    EXPECT_FALSE(Shown(ui->OptionSelectionPopup));

    // The popup follows the preview by 1.5 s, which leaves the player time to see the option
    // first.
    RunUntil(paid + 3.68f);
    EXPECT_FALSE(Shown(ui->OptionSelectionPopup));
    RunUntil(paid + 3.72f);
    EXPECT_TRUE(Shown(ui->OptionSelectionPopup));
    EXPECT_TRUE(ui->OptionSelectionUIActive);
    EXPECT_EQ(ui->selectedIndex, 1);
}

TEST_F(TaskLoopTest, ChoosingAndSavingAnOptionCompletesTheTask) {
    Start({Task(1, 1, 0, "Counter"), Task(2, 2, 500)}, 0);
    Row().OnDoIT();
    // 3.8 s lies just past the 3.7 s at which the popup opens; the other tests use the same wait.
    RunUntil(engine::Time::time() + 3.8f);
    ASSERT_TRUE(ui->OptionSelectionUIActive);
    ui->BtnOption2->Press();
    // No frame is run after the press, so the preview must be swapped at once.
    EXPECT_EQ(Children().back(), "op2");
    ui->BtnSave->Press();
    RunFrames(3);
    // The choice is stored under the item's id followed by "_OPT".
    EXPECT_EQ(UserDataHandler::GetInt("Counter_OPT"), 2);
    EXPECT_EQ(GameFlowManager::GetCurrentTaskIndex(), 2);
    ASSERT_TRUE(Shown(ui->TaskPanel));
    EXPECT_EQ(Row().CoinCountText->text(), "500");
    EXPECT_EQ(ui->PlayBtnLevelNoText->text(), "2");
    auto* panel = ui->TaskPanel->GetComponent<TaskPanelUI>();
    EXPECT_EQ(panel->DayText->text(), "Area 1");
    // One of the quest's two tasks is done, hence 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(panel->DayProgressFill->fillAmount(), 0.5f);
    EXPECT_EQ(Rows(*ui).size(), 1u); // the old row was replaced
}

// With 40 coins against a price of 50 the press must leave the balance alone, whichever way the
// popup is left: closing it brings the bars back, OK leads to the game scene.
TEST_F(TaskLoopTest, TooFewCoinsOpenTheOutOfCoinsPopupAndChargeNothing) {
    Start({Task(1, 1, 50, "Counter")}, 40);
    Row().OnDoIT();
    EXPECT_EQ(GameFlowManager::GetCointCount(), 40);
    EXPECT_TRUE(Shown(ui->OutOfCoinsUIPopup));
    EXPECT_FALSE(Shown(ui->TopBar));

    ui->OutOfCoinsUIPopupCloseButton->Press();
    EXPECT_FALSE(Shown(ui->OutOfCoinsUIPopup));
    EXPECT_TRUE(Shown(ui->TopBar));

    Row().OnDoIT();
    ui->OutOfCoinsUIPopupOkButton->Press();
    EXPECT_TRUE(Shown(ui->Loader));
    // The item list must be empty as soon as OK is pressed, before the frames that bring in the
    // new scene.
    EXPECT_TRUE(TaskItemUpgration::AllItemsInGame.empty());
    RunFrames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Game 1");
    EXPECT_EQ(GameFlowManager::GetCointCount(), 40);
}

// Payment is taken at the press, so the work has to follow even if the panel is hidden during the
// wait.
TEST_F(TaskLoopTest, AChargedTaskIsCarriedOutWhenItsRowGoesAway) {
    Start({Task(1, 1, 10, "Counter"), Task(2, 2, 10)}, 20);
    Row().OnDoIT();
    ui->ShowHideTaskPanel(false); // the row's object stops: the wait is not the row's
    RunUntil(engine::Time::time() + 3.8f);
    EXPECT_TRUE(ui->OptionSelectionUIActive);
}

// Only the exact text "Repair" makes a repair; "repair", an empty text and an unknown word all
// fall back to Change. A repair shows no popup and stores its option directly: 1 for an
// ExtraOption of 0, and 2 for an ExtraOption of 2.
TEST_F(TaskLoopTest, TheTaskDecidesTheItemKind) {
    struct Case {
        const char* params;
        int extraOption;
        bool popup;       // Change: preview and popup
        int storedOption; // Repair: chosen at once
    };
    const Case cases[] = {{"Change", 0, true, 0}, {"", 0, true, 0},        {"Paint", 0, true, 0},
                          {"repair", 0, true, 0}, {"Repair", 0, false, 1}, {"Repair", 2, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("TaskParameters '") + c.params + "', ExtraOption " + std::to_string(c.extraOption));
        // Without this reset, the option and task index saved by the previous case would carry
        // over and the story would not begin at task 1.
        UserDataHandler::DeleteAll();
        GameFlowManager::instance = nullptr;
        Start({Task(1, 1, 0, "Counter", c.params), Task(2, 2, 99)}, 0, c.extraOption);
        Row().OnDoIT();
        RunUntil(engine::Time::time() + 3.8f);
        EXPECT_EQ(ui->OptionSelectionUIActive, c.popup);
        if (c.popup) {
            EXPECT_EQ(item->itemType, TaskItemUpgration::ItemType::Change);
        } else {
            EXPECT_EQ(item->itemType, TaskItemUpgration::ItemType::Repair);
            EXPECT_EQ(UserDataHandler::GetInt("Counter_OPT"), c.storedOption);
            EXPECT_EQ(GameFlowManager::GetCurrentTaskIndex(), 2);
        }
        // Destroy takes effect with the frame that follows, so the list is cleared only after that
        // frame; the next case then starts with no item of this one.
        engine::Destroy(GameFlowManager::instance->gameObject());
        engine::Destroy(item->gameObject());
        engine::Destroy(ui->gameObject());
        RunFrames(1);
        TaskItemUpgration::AllItemsInGame.clear();
    }
}

// The bundle index is ExtraOption plus the option number, so buttons 1 to 3 show op4 to op6 here,
// while selectedIndex stays the plain 1 to 3.
TEST_F(TaskLoopTest, OptionButtonsPreviewWithTheItemsOffset) {
    Start({Task(1, 1, 0, "Counter")}, 0, 3);
    Row().OnDoIT();
    RunUntil(engine::Time::time() + 3.8f);
    ASSERT_TRUE(ui->OptionSelectionUIActive);
    EXPECT_EQ(Children().back(), "op4"); // option 1 previewed
    const engine::Ref<engine::Button> buttons[] = {ui->BtnOption1, ui->BtnOption2, ui->BtnOption3};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->Press();
        RunFrames(1);
        EXPECT_EQ(Children().back(), "op" + std::to_string(4 + i));
        EXPECT_EQ(ui->selectedIndex, i + 1);
    }
}

TEST_F(TaskLoopTest, AnOptionWithoutAnIconIsNotOffered) {
    Start({Task(1, 1, 0, "Counter")}, 0);
    // Covers both ways to lack an icon: option 2 has an empty name and option 3 has no entry. The
    // list can still be changed after Start because the popup has not been filled yet.
    item->OptionIcons = {"icon_star", ""};
    Row().OnDoIT();
    RunUntil(engine::Time::time() + 3.8f);
    ASSERT_TRUE(ui->OptionSelectionUIActive);
    EXPECT_TRUE(ui->BtnOption1->gameObject().activeSelf());
    EXPECT_EQ(ui->BtnOption1->GetComponent<engine::Image>()->sprite(), "icon_star");
    EXPECT_FALSE(ui->BtnOption2->gameObject().activeSelf());
    EXPECT_FALSE(ui->BtnOption3->gameObject().activeSelf());
}

// The panel stays up for about 1 s after the close button, and the story counts as idle only once
// it is gone.
TEST_F(TaskLoopTest, ClosingTheTaskPanelMakesTheStoryIdle) {
    Start({Task(1, 1, 0, "Counter")}, 0);
    GameFlowManager& flow = *GameFlowManager::instance;
    EXPECT_FALSE(flow.GameIdeling);
    ui->TaskPanel->GetComponent<TaskPanelUI>()->OnCloseBtn();
    const float closed = engine::Time::time();
    RunUntil(closed + 0.98f);
    EXPECT_TRUE(Shown(ui->TaskPanel));
    EXPECT_FALSE(flow.GameIdeling);
    RunUntil(closed + 1.02f);
    EXPECT_FALSE(Shown(ui->TaskPanel));
    EXPECT_TRUE(flow.GameIdeling);
    ui->ShowTaskPanel(); // the play button: the row again
    // Showing the panel again must not add a second row beside the first.
    EXPECT_EQ(Rows(*ui).size(), 1u);
}

// The items belong to quest 2 and so start in the disabled colour while quest 1 runs. Finishing
// quest 1's only task moves the story to quest 2 and its first task, 5.
TEST_F(TaskLoopTest, ANewQuestRefreshesOneItemPerFrame) {
    std::vector<engine::Ref<TaskItemUpgration>> later;
    for (const char* id : {"A", "B", "C"}) {
        // Adding 32 turns an ASCII capital into its small letter: 'A' (65) becomes 'a' (97),
        // giving the lower-case folder name.
        assets.Write(std::string("StreamingAssets/desktop/areas/area2/") + static_cast<char>(id[0] + 32) + "/op0",
                     R"({"bundle": "op0", "assets": {"op0": {"components": [{"type": "SpriteRenderer"}]}}})");
        engine::GameObject& go = engine::GameObject::Create(id);
        auto& made = go.AddComponent<TaskItemUpgration>();
        made.id = id;
        made.QuestID = 2;
        later.emplace_back(made);
    }
    WriteStory(Story({Quest(1, 1, {Task(1, 1, 0)}), Quest(2, 2, {Task(5, 1, 0)})}));
    GameFlowManager& flow = MakeController();
    RunFrames(2);
    // Fetches child and renderer at each call, so the colour is the current one.
    const auto tint = [&later](int i) {
        return later[i]->gameObject().GetChild(0).GetComponent<engine::SpriteRenderer>()->color;
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tint(i), TaskItemUpgration::DisabledColor);

    flow.ProgressTaskNQuest(*flow.GetQuestCurrentTask());
    EXPECT_EQ(GameFlowManager::GetCurrentQuestIndex(), 2);
    EXPECT_EQ(GameFlowManager::GetCurrentTaskIndex(), 5);
    // The check comes before the frame is run: item 0 is white straight after the quest change,
    // item 1 one frame later and item 2 after two, in the order of creation.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(tint(i) == engine::Color::White(), i <= frame) << "item " << i;
        RunFrames(1);
    }
}

// The keys are removed, not set to zero, so this covers a document that lacks them. Both gaps are
// logged, the price counts as 0, the 3 coins stay, and the task still reaches its popup.
TEST_F(TaskLoopTest, ATaskWithoutPriceOrDialoguesCostsNothingAndIsNamed) {
    json task = Task(7, 1, 0, "Counter");
    task.erase("Price");
    task.erase("dialogues");
    Start({task, Task(8, 2, 5)}, 3);
    EXPECT_TRUE(log.Contains("Quest 1 task 7 has no Price"));
    EXPECT_TRUE(log.Contains("Quest 1 task 7 has no dialogues"));
    EXPECT_EQ(Row().CoinCountText->text(), "0");
    Row().OnDoIT();
    EXPECT_EQ(GameFlowManager::GetCointCount(), 3);
    RunUntil(engine::Time::time() + 3.8f);
    EXPECT_TRUE(ui->OptionSelectionUIActive);
}

TEST_F(TaskLoopTest, TheLastTaskEndsTheStory) {
    Start({Task(1, 1, 0, "Counter")}, 0);
    Row().OnDoIT();
    RunUntil(engine::Time::time() + 3.8f);
    ui->BtnOption3->Press();
    ui->BtnSave->Press();
    RunFrames(3);
    EXPECT_TRUE(GameFlowManager::IsStoryCompleted());
    EXPECT_EQ(UserDataHandler::GetInt("Counter_OPT"), 3);
    // With no task left the index goes back to 0, and the completion popup takes the place of the
    // task panel.
    EXPECT_EQ(GameFlowManager::GetCurrentTaskIndex(), 0);
    EXPECT_TRUE(Shown(ui->CompletionPopup));
    EXPECT_TRUE(Shown(ui->TopBar));
    EXPECT_FALSE(Shown(ui->TaskPanel));
    ui->CompletionPopupClosed();
    EXPECT_FALSE(Shown(ui->CompletionPopup));

    // The next start of the story scene shows the bars and no task.
    GameFlowManager::instance->PlayPreSceneForCurrentTask();
    RunFrames(2);
    EXPECT_TRUE(Shown(ui->BottomBar));
    EXPECT_FALSE(Shown(ui->TaskPanel));
    EXPECT_FALSE(Shown(ui->CompletionPopup));
}

} // namespace
