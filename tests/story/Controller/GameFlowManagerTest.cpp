/*
 * Checks the story controller's state rules: which instance is the live one, how quests and tasks
 * advance, how coins and played flags are saved, what happens when the story data is unusable, and
 * how presses pair with releases. The tests write a story document first, then make a controller
 * that reads it, then call its methods and compare the result with the user data, the log or the
 * active scene. The live instance, the user data and the scene list are static state shared by all
 * of these steps, so tests that make several controllers destroy each one and run a frame before
 * the next. Taps go through injected input and a real camera, which needs a frame for the
 * controller to read each event.
 */
#include "story/Controller/GameFlowManager.h"

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "core/Assistants/StoryLink.h"
#include "story/StoryFixture.h"

#include <limits>
#include <string>

namespace {

using namespace story_test;

// Adds a two-quest story and a view of the saved user data to the common story fixture. It makes
// no controller itself, since tests must be able to change the story or the data file before one
// reads them.
class GameFlowManagerTest : public StoryTest {
protected:
    // Quest 1: tasks 10, 11, 12 in that order (listed out of order); quest 2 (Order 2): 20, 21.
    void WriteTwoQuests() const {
        WriteStory(Story({Quest(2, 2, {Task(21, 2, 5), Task(20, 1, 5)}),
                          Quest(1, 1, {Task(12, 3, 5), Task(10, 1, 5), Task(11, 2, 5)})}));
    }
    // Gives the in-memory user data as compact JSON for exact comparison. The loaded data is
    // dereferenced without a check, so something must have read or written a key first.
    static std::string File() { return UserDataHandler::ToJson(*UserDataHandler::Loaded()); }
};

TEST_F(GameFlowManagerTest, FirstInstanceWinsSurvivesLoadsAndIsTheStoryLink) {
    WriteTwoQuests();
    GameFlowManager& first = MakeController();
    EXPECT_EQ(GameFlowManager::instance.Get(), &first);
    EXPECT_EQ(first.gameObject().scene(), &engine::SceneManager::PersistentScene());
    EXPECT_TRUE(StoryLink::IsStoryActive());

    // Held by a Ref because the duplicate is destroyed during the next frame. A plain reference
    // would dangle by the time its validity is checked.
    const engine::Ref<GameFlowManager> second(MakeController());
    RunFrames(1);
    EXPECT_EQ(GameFlowManager::instance.Get(), &first);
    EXPECT_TRUE(StoryLink::IsStoryActive()); // the copy going away leaves the link alone
    EXPECT_FALSE(second.IsValid());

    // Destruction is deferred, so a frame has to pass before the instance and the story link are
    // cleared.
    engine::Destroy(first.gameObject());
    RunFrames(1);
    EXPECT_EQ(GameFlowManager::instance.Get(), nullptr);
    EXPECT_FALSE(StoryLink::IsStoryActive());
}

TEST_F(GameFlowManagerTest, CreationLogsTheRewardRowsThatHaveAnItem) {
    json story = Story({Quest(1, 1, {Task(1, 1, 0)})});
    story["RewardItems"] = json::array({{{"Id", 1}, {"Title", "Coins"}}, {{"Id", 2}, {"Title", "Gems"}}});
    // The title ties a reward row to its item: "Nothing" matches no item and gives no line. The
    // day 3 coins and, further down, the rank 2 gems do name an item but are also expected to stay
    // out of the log.
    story["DailyRewards"] =
        json::array({{{"Title", "Coins"}, {"Count", 20}, {"Duration", 0}, {"DayId", 2}},
                     {{"Title", "Nothing"}, {"Count", 1}, {"DayId", 2}},
                     {{"Title", "Gems"}, {"Count", 5}, {"Duration", 7}, {"DayId", 22}, {"SpecialPack", 1}},
                     {{"Title", "Coins"}, {"Count", 99}, {"DayId", 3}}});
    story["BamMeterRewards"] =
        json::array({{{"Title", "Gems"}, {"Count", 3}, {"Duration", 1}, {"AreaId", 1}, {"Rank", 3}},
                     {{"Title", "Gems"}, {"Count", 4}, {"AreaId", 1}, {"Rank", 2}}});
    WriteStory(story);
    MakeController();
    std::vector<std::string> lines;
    // Reward lines have the form title:count:duration with no space in them, so this filter drops
    // ordinary log messages. Daily rewards are expected before meter rewards.
    for (const auto& line : log.Lines())
        if (line.text.find(':') != std::string::npos && line.text.find(' ') == std::string::npos)
            lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Coins:20:0", "Gems:5:7", "Gems:3:1"}));
}

TEST_F(GameFlowManagerTest, SelectionAndProgress) {
    WriteTwoQuests();
    GameFlowManager& flow = MakeController();

    // A fresh read: the lowest quest and task ids, and both keys written with 0.
    EXPECT_EQ(flow.GetCurrentQuest()->Id, 1);
    EXPECT_EQ(flow.GetQuestCurrentTask()->Id, 10);
    // The exact text also proves that reading a missing key stores it, as no setter has been
    // called at this point.
    EXPECT_EQ(File(), R"({"BackingCollection":{"Quest":0,"Task":0}})");

    // A saved task of another quest selects the current quest's lowest task.
    GameFlowManager::SetTaskIndex(20);
    EXPECT_EQ(flow.GetQuestCurrentTask()->Id, 10);

    // A copy of the quest, so that the later progress values are all measured on the same quest
    // while the saved task moves on.
    const auto quest1 = *flow.GetCurrentQuest();
    // Puts back a task that belongs to quest 1; the saved id is still 20 from the step before.
    GameFlowManager::SetTaskIndex(10);
    EXPECT_FLOAT_EQ(flow.QuestProgress(quest1), 0.0f);
    flow.ProgressTaskNQuest(*flow.GetQuestCurrentTask());
    EXPECT_EQ(GameFlowManager::GetCurrentTaskIndex(), 11);
    // One of the three tasks, 10, now lies behind the current task 11, which gives 1/3.
    EXPECT_FLOAT_EQ(flow.QuestProgress(quest1), 1.0f / 3.0f);
    flow.ProgressTaskNQuest(*flow.GetQuestCurrentTask());
    EXPECT_EQ(GameFlowManager::GetCurrentTaskIndex(), 12);

    // The quest's last task moves to the next quest by Order and its first task by Order.
    flow.ProgressTaskNQuest(*flow.GetQuestCurrentTask());
    EXPECT_EQ(GameFlowManager::GetCurrentQuestIndex(), 2);
    EXPECT_EQ(GameFlowManager::GetCurrentTaskIndex(), 20);
    EXPECT_FALSE(GameFlowManager::IsStoryCompleted());

    // The last task of the last quest: progress stays, the story is completed.
    GameFlowManager::SetTaskIndex(21);
    // With no following task and no following quest, neither index may move. The completed mark is
    // the one thing that tells this state from a task still in progress.
    flow.ProgressTaskNQuest(*flow.GetQuestCurrentTask());
    EXPECT_EQ(GameFlowManager::GetCurrentQuestIndex(), 2);
    EXPECT_EQ(GameFlowManager::GetCurrentTaskIndex(), 21);
    EXPECT_TRUE(GameFlowManager::IsStoryCompleted());
}

TEST_F(GameFlowManagerTest, QuestProgressCountsTasksBelowTheCurrentOne) {
    WriteStory(Story({Quest(1, 1, {Task(4, 1, 0), Task(7, 2, 0), Task(9, 3, 0), Task(12, 4, 0)}), Quest(3, 2, {})}));
    GameFlowManager& flow = MakeController();
    // Of the tasks 4, 7, 9 and 12 just task 4 comes before the current one, so progress is 1 / 4 =
    // 0.25. The gaps in the ids show that tasks are counted and ids are not subtracted.
    GameFlowManager::SetTaskIndex(7);
    EXPECT_FLOAT_EQ(flow.QuestProgress(*flow.GetCurrentQuest()), 0.25f);

    // A quest without tasks must give 0. A plain 0 / 0 in floating point would give NaN and fail
    // the comparison.
    GameFlowManager::SetQuestIndex(3);
    const auto empty = *flow.GetCurrentQuest();
    EXPECT_EQ(empty.Id, 3);
    EXPECT_FLOAT_EQ(flow.QuestProgress(empty), 0.0f);
    EXPECT_FALSE(flow.GetQuestCurrentTask().has_value());
}

TEST_F(GameFlowManagerTest, NextQuestGoesByOrderAmongGreaterIds) {
    WriteStory(Story({Quest(5, 1, {Task(1, 1, 0)}), Quest(2, 2, {Task(1, 1, 0)}), Quest(9, 3, {Task(1, 1, 0)}),
                      Quest(7, 4, {Task(1, 1, 0)})}));
    GameFlowManager& flow = MakeController();
    // Indexes follow the order in the written document, not the Order field: 0 is quest 5, 1 is
    // quest 2, 2 is quest 9 and 3 is quest 7.
    const auto& quests = GameFlowManager::Data()->Quests;
    EXPECT_EQ(flow.GetNextQuest(quests[1])->Id, 5); // from 2: Order 1 comes first
    EXPECT_EQ(flow.GetNextQuest(quests[0])->Id, 9); // from 5: 2 is lower, 9 has Order 3
    // From quest 9 there is no greater id, so the search ends empty even though quest 7 has the
    // later Order 4.
    EXPECT_FALSE(flow.GetNextQuest(quests[2]).has_value());
}

TEST_F(GameFlowManagerTest, StoryKeysThatDoNotConvertReadAsDefaultsAndCoinsSaturate) {
    WriteTwoQuests();
    // 4294967296 is 2 to the power 32, which cut to 32 bits would also read as 0. The log check
    // below is therefore what shows that the value was rejected and not truncated.
    data.Write("Data/UserData.json", R"({"BackingCollection":{"COIN":"lots","Task":4294967296}})");
    MakeController();
    EXPECT_EQ(GameFlowManager::GetCointCount(), 0);
    EXPECT_EQ(GameFlowManager::GetCurrentTaskIndex(), 0);
    EXPECT_TRUE(log.Contains("'COIN'"));
    EXPECT_TRUE(log.Contains("'Task'"));

    // Starts 5 below the largest int, so adding 100 would overflow a signed int, which is
    // undefined in C++. The sum has to stop at the maximum.
    GameFlowManager::SetCointCount(std::numeric_limits<int>::max() - 5);
    GameFlowManager::AddCoin(100);
    EXPECT_EQ(GameFlowManager::GetCointCount(), std::numeric_limits<int>::max());
    GameFlowManager::SetCointCount(10);
    // 10 - 15 = -5: the count is not held at zero.
    GameFlowManager::AddCoin(-15);
    EXPECT_EQ(GameFlowManager::GetCointCount(), -5);
}

TEST_F(GameFlowManagerTest, PlayedFlagsUseTheirKeys) {
    json story = Story({Quest(1, 1, {Task(10, 1, 0, "Counter")})});
    story["Cutscenes"] = json::array({{{"id", 1}, {"name", "Intro"}}, {{"id", 2}, {"name", "Intro"}}});
    WriteStory(story);
    GameFlowManager& flow = MakeController();
    // The lookup ignores the blanks and the tab around the name, and of two scenes with the same
    // name the first one listed wins.
    EXPECT_EQ(flow.GetCutScene("  Intro\t")->id, 1);
    GameFlowManager::SetItemAnimPlayed("door");
    EXPECT_EQ(UserDataHandler::GetInt("doorItemAnim"), 1);
    EXPECT_TRUE(GameFlowManager::GetItemAnimPlayed("door"));
    GameFlowManager::SetTMEventPlayed("TM_1", 1);
    GameFlowManager::SetBMEventPlayed("2", 2); // only 1 counts as set
    EXPECT_TRUE(GameFlowManager::GetTMEventPlayed("TM_1"));
    EXPECT_FALSE(GameFlowManager::GetBMEventPlayed("2"));
    EXPECT_FALSE(GameFlowManager::GetPLEventPlayed("3"));

    // A special animation of the current task's item never reads as played.
    GameFlowManager::SetSpecialAnimPlayed("Counter-Shine");
    GameFlowManager::SetSpecialAnimPlayed("Lamp-Glow");
    // The flag was stored just above, yet it reads as unset because the current task's item is
    // "Counter". The upper-case argument shows that the item comparison ignores case.
    EXPECT_FALSE(flow.GetSpecialAnimPlayed("Counter-Shine", "COUNTER"));
    EXPECT_TRUE(flow.GetSpecialAnimPlayed("Lamp-Glow", "Lamp"));

    GameFlowManager::SetPlayerName("Zoë");
    GameFlowManager::SetBamMeterIndex(3);
    EXPECT_EQ(UserDataHandler::GetString("PlayerName"), "Zoë");
    EXPECT_EQ(UserDataHandler::GetInt("BamMeter"), 3);
    EXPECT_FALSE(flow.GetCutScene("missing").has_value());
}

// A negative level pays nothing even when won, and a lost level pays nothing either. Only the
// first case goes from 10 to 10 + 100 = 110.
TEST_F(GameFlowManagerTest, StartRestaurantAddsTheRewardOfAWonLevelOnly) {
    struct Case {
        int level;
        bool won;
        int expected;
    };
    for (const Case c : {Case{5, true, 110}, Case{-1, true, 10}, Case{5, false, 10}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.won ? " won" : " lost"));
        GameFlowManager::SetCointCount(10);
        // The first instance wins, so the static reference is emptied to let the controller made
        // below take its place.
        GameFlowManager::instance = nullptr;
        WriteTwoQuests();
        engine::SceneManager::SetBuildList({"Game 1", "Restaurant"});
        engine::SceneManager::RegisterBuilder("Restaurant", [](engine::Scene&) {});
        GameFlowManager& flow = MakeController();
        flow.StartRestaurant(c.level, c.won, 100);
        // Coins are credited inside the call, before any frame runs; the scene change needs the
        // frames that follow.
        EXPECT_EQ(GameFlowManager::GetCointCount(), c.expected);
        RunFrames(2);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Restaurant");
        // The controller lives in the persistent scene and would outlast the scene load, so it is
        // removed by hand before the next case.
        engine::Destroy(flow.gameObject());
        RunFrames(1);
    }
}

TEST_F(GameFlowManagerTest, TheStoryLinkReturnsThroughStartRestaurant) {
    WriteTwoQuests();
    engine::SceneManager::SetBuildList({"Restaurant"});
    engine::SceneManager::RegisterBuilder("Restaurant", [](engine::Scene&) {});
    MakeController();
    GameFlowManager::SetCointCount(3);
    // Coins go from 3 to 43, which shows that the link reaches the same reward path as a direct
    // call with a won level.
    EXPECT_TRUE(StoryLink::ReturnToStory(1, true, 40));
    EXPECT_EQ(GameFlowManager::GetCointCount(), 43);
}

TEST_F(GameFlowManagerTest, WithoutUsableDataTheScreenShowsTheBarsAndNoTask) {
    struct Case {
        const char* name;
        const char* document; // null: no resource at all
        const char* logged;
    };
    // The first two cases fail while loading and are expected to log the resource path. The last
    // two parse correctly but hold nothing playable, and their messages say what is absent.
    const Case cases[] = {
        {"missing", nullptr, "ZLT_StoryData/ZLTData"},
        {"not json", "{\"Quests\": [", "ZLT_StoryData/ZLTData"},
        {"no quests", "{\"Quests\": []}", "no quests"},
        {"quest without tasks", "{\"Quests\": [{\"Id\": 1, \"Tasks\": []}]}", "quest 1 has no tasks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.document)
            WriteStoryText(c.document);
        else
            std::filesystem::remove(assets.Path() / "Resources/ZLT_StoryData/ZLTData.json");
        // Cleared for each case, because the error count below must cover this controller and
        // screen alone.
        log.Clear();
        GameFlowManager& flow = MakeController();
        UIManager& ui = MakeScreen();
        RunFrames(2);
        EXPECT_TRUE(log.Contains(c.logged));
        // Exactly one error over creation and two frames: the problem is reported once and not
        // again on each frame.
        EXPECT_EQ(log.Count(engine::LogType::Error), 1);
        EXPECT_TRUE(Shown(ui.TopBar));
        EXPECT_TRUE(Shown(ui.BottomBar));
        EXPECT_FALSE(Shown(ui.TaskPanel));
        EXPECT_FALSE(flow.GetQuestCurrentTask().has_value());
        engine::Destroy(flow.gameObject());
        engine::Destroy(ui.gameObject());
        RunFrames(1);
    }
}

// Puts two figures with colliders in front of a main camera, so that a press at a figure's
// projected position hits it. Expectations compare the controller's stored collider with the
// figure's own.
class TapTest : public GameFlowManagerTest {
protected:
    void SetUp() override {
        GameFlowManagerTest::SetUp();
        WriteTwoQuests();
        MakeController();
        engine::GameObject& cam = engine::GameObject::Create("Main Camera");
        cam.tag = "MainCamera";
        camera = &cam.AddComponent<engine::Camera>();
        a = Figure("Nella", -2.0f);
        b = Figure("Dario", 2.0f);
        RunFrames(1);
    }
    // Projects the figure's centre to screen coordinates and drops the depth, so no test depends
    // on a fixed window size.
    engine::Vector2 ScreenOf(const engine::Ref<engine::GameObject>& figure) const {
        const engine::Vector3 p = camera->WorldToScreenPoint(figure->transform().position());
        return {p.x, p.y};
    }
    static engine::Ref<engine::GameObject> Figure(const char* name, float x) {
        engine::GameObject& go = engine::GameObject::Create(name);
        // Both figures stand 5 units along the z axis and 4 units apart in x, so their screen
        // positions differ and a ray through one centre does not meet the other.
        go.transform().SetPosition({x, 0.0f, 5.0f});
        go.AddComponent<engine::BoxCollider>();
        return engine::Ref<engine::GameObject>(go);
    }
    // The pointer is moved before the button changes, and one frame lets the controller read both
    // together. Release works the same way, which keeps press and release in separate frames.
    void Press(engine::Vector2 at) {
        engine::Input::InjectMouseMove(at);
        engine::Input::InjectMouseButton(0, true);
        RunFrames(1);
    }
    void Release(engine::Vector2 at) {
        engine::Input::InjectMouseMove(at);
        engine::Input::InjectMouseButton(0, false);
        RunFrames(1);
    }
    engine::Camera* camera = nullptr; // owned by its scene
    engine::Ref<engine::GameObject> a, b;
};

TEST_F(TapTest, APressIsMatchedWithItsRelease) {
    const engine::Vector2 empty{5.0f, 5.0f};
    Press(ScreenOf(a));
    EXPECT_EQ(GameFlowManager::instance->TapObject.Get(), a->GetComponent<engine::Collider>());
    EXPECT_TRUE(log.Contains("Nella"));

    // Released over nothing: the press is kept for the next release.
    Release(empty);
    EXPECT_EQ(GameFlowManager::instance->TapObject.Get(), a->GetComponent<engine::Collider>());

    // Released on another figure: logged, no match, the press is forgotten.
    log.Clear();
    // This press replaces the figure kept from the release over nothing, so the mismatch that
    // follows is between b and a.
    Press(ScreenOf(b));
    Release(ScreenOf(a));
    EXPECT_TRUE(log.Contains("Dario"));
    EXPECT_TRUE(log.Contains("Nella"));
    EXPECT_EQ(GameFlowManager::instance->TapObject.Get(), nullptr);
}

TEST_F(TapTest, TouchDevicesUseTheFirstTouch) {
    engine::Application::SetPlatform(engine::PlatformKind::Android);
    Press(ScreenOf(a)); // the mouse is not read there
    EXPECT_EQ(GameFlowManager::instance->TapObject.Get(), nullptr);
    Release(ScreenOf(a));
    // Began and Ended take the places of button down and button up: the first stores the collider,
    // the second on the same figure clears it.
    engine::Input::InjectTouch(0, engine::TouchPhase::Began, ScreenOf(b));
    RunFrames(1);
    EXPECT_EQ(GameFlowManager::instance->TapObject.Get(), b->GetComponent<engine::Collider>());
    engine::Input::InjectTouch(0, engine::TouchPhase::Ended, ScreenOf(b));
    RunFrames(1);
    EXPECT_EQ(GameFlowManager::instance->TapObject.Get(), nullptr);
    // The platform is static state that outlives the test, so it is set back for the tests that
    // run afterwards.
    engine::Application::SetPlatform(engine::PlatformKind::Desktop);
}

} // namespace
