/*
 * Plays whole restaurant serving events through the story controller, from the start popup to the
 * closed result card. The helpers stand in for the player: they close the popup, tap a customer
 * who asks to order, wait until the dish is being prepared and hand it over. Customers, the cook's
 * queue and the patience rings advance with frames, so the tests run until a condition holds and
 * set a time limit to turn a stuck event into a failure. Results are read from the controller's
 * serving rows, from the log and from the card's texts. An event is marked as played after its
 * card is closed, not when the last customer is finished.
 */
#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

#include "story/Characters/CharacterController.h"
#include "story/Characters/FoodCalloutAnimator.h"
#include "story/Controller/GameFlowManager.h"
#include "tests/story/Characters/CharactersFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using story_test::json;

// One customer row of an event. The time limit is a string because the data holds it as text,
// which lets a case pass something that is not a number.
json Row(int id, const std::string& person, const std::string& table, const std::string& limit = "30",
         const std::string& event = "TM1") {
    return {{"Id", id},           {"Person", person}, {"FormatedId", event}, {"SitLocator", table},
            {"TimeLimit", limit}, {"Chef", "Dario"},  {"Server", "Corvin"},  {"SpawnLocator", "Door"}};
}

// Takes the row by value, so changing the cook leaves the caller's row as it was.
json WithChef(json row, const std::string& chef) {
    row["Chef"] = chef;
    return row;
}

// The restaurant's world (Nella, Dario and Corvin, tables Table_A and Table_B), the customer
// bundles of the shipped assets, a story screen with the start popup and the result card, and a
// controller whose random waits take their least value.
class ServingTest : public CharactersTest {
protected:
    void SetUp() override {
        CharactersTest::SetUp();
        UserDataHandler::Unload(); // the played flags come from this test's data folder
        // The callback captures this and writes to a member, so it must be unsubscribed before the
        // fixture goes away. That is why TearDown removes it first, ahead of the base class.
        logToken = engine::Log::Subscribe([this](engine::LogType, const std::string& line) { log.push_back(line); });
    }

    void TearDown() override {
        engine::Log::Unsubscribe(logToken);
        CharactersTest::TearDown();
    }

    // The story is written before the world and the controller exist, and the screen parts are
    // assigned before the first frames. Waits are fixed right after creation, before any frame
    // could use a random one.
    void Start(const json& rows) {
        json doc = story_test::Story({story_test::Quest(1, 1, {story_test::Task(10, 1, 0)})});
        doc["TimeManagements"] = rows;
        WriteStory(doc);
        MakeWorld();
        GameFlowManager& made = MakeController();
        made.ServingRandomWaits = false;
        flow = engine::Ref<GameFlowManager>(made);
        UIManager& screen = MakeScreen();
        ui = engine::Ref<UIManager>(screen);
        engine::GameObject& popup = MakePanel("TMStartPopup", screen.transform());
        screen.TMStartPopup = engine::Ref<engine::GameObject>(popup);
        screen.TMStartCloseBtn = engine::Ref<engine::Button>(MakeButton("TMStartClose", popup.transform()));
        engine::GameObject& card = MakePanel("TmCompletion", screen.transform());
        screen.TmCompletionCard = engine::Ref<engine::GameObject>(card);
        screen.TmCompletionBtn = engine::Ref<engine::Button>(MakeButton("TmCompletionBtn", card.transform()));
        screen.TmServedText = engine::Ref<engine::Text>(MakeText("Served", card.transform()));
        screen.TmLeftText = engine::Ref<engine::Text>(MakeText("Left", card.transform()));
        screen.TmScoreText = engine::Ref<engine::Text>(MakeText("Score", card.transform()));
        RunFrames(2);
    }

    /// Starts the event and closes its start popup.
    void Play(const std::string& id) {
        // The event holds at the popup until it is closed. A failed assertion in here leaves just
        // this helper, so the calling test continues.
        flow->StartTimeManagementPlayer(id);
        ASSERT_TRUE(Shown(ui->TMStartPopup));
        ui->TMStartCloseBtn->onClick.Raise();
    }

    /// Runs frames until `done` holds, at most `seconds` of game time; false on a time-out.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        // The limit is measured in game time, not in frames. The condition is tested before the
        // first frame, so one that already holds returns true without advancing the game.
        const float end = engine::Time::time() + seconds;
        while (!done()) {
            if (engine::Time::time() > end)
                return false;
            RunFrames(1);
        }
        return true;
    }

    // Looked up by name on every call and not cached, because customers are created and destroyed
    // during an event. Null means there is no such object or it has no controller.
    static CharacterController* Character(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<CharacterController>() : nullptr;
    }

    static bool Demanding(const std::string& name) {
        const CharacterController* c = Character(name);
        return c && c->FoodDemandCallout.Get() && c->FoodDemandCallout->activeSelf();
    }

    bool Waiting(const std::string& name) const {
        // The queue can still hold a reference to a destroyed customer, so each one is checked
        // before its name is read.
        for (const engine::Ref<CharacterController>& c : flow->CustomerWaitingOrderReady)
            if (c.IsValid() && c->gameObject().GetName() == name)
                return true;
        return false;
    }

    /// Takes the order of `name` by a tap and runs until its dish is being prepared.
    void TakeOrder(const std::string& name) {
        // The long limit leaves room for the customer to appear, walk and ask. After the tap the
        // order has one second to reach the waiting list, which assumes a free cook.
        ASSERT_TRUE(RunUntil([name] { return Demanding(name); }, 40.0f)) << name << " never asked to order";
        flow->OnItemTap(Character(name)->gameObject());
        ASSERT_TRUE(RunUntil([this, name] { return Waiting(name); }, 1.0f))
            << name << "'s order never reached the cook";
    }

    /// Hands over the dish of `name` with the patience ring stopped at `progress`.
    void Serve(const std::string& name, float progress) {
        // Stopping the ring and setting its progress makes the result independent of frame timing:
        // 0.2 of the patience used gives 80, and 0.4 gives 60.
        FoodCalloutAnimator* ring = Character(name)->OrderWaitingLoader.Get();
        ring->IsWaiting = false;
        ring->progress = progress;
        flow->OnFoodItemClickedFromChefTable(name, true);
    }

    std::vector<int> Results() const {
        std::vector<int> out;
        for (const GameFlowManager::ServingRow& r : flow->ServingRows)
            out.push_back(r.result ? *r.result : 999);
        return out;
    }

    // Compares whole lines, so an expected text must match exactly and not merely occur inside a
    // longer message.
    bool Logged(const std::string& line) const {
        for (const std::string& l : log)
            if (l == line)
                return true;
        return false;
    }

    // Gives -1 when no player is running, so a comparison fails cleanly instead of reading the
    // front of an empty list.
    double LastReport() {
        const std::vector<GameFlowManager::PlayerRun> runs = flow->RunningPlayers();
        return runs.empty() ? -1.0 : runs.front().lastReport;
    }

    engine::Ref<GameFlowManager> flow;
    engine::Ref<UIManager> ui;
    std::vector<std::string> log;
    int logToken = 0;
};

TEST_F(ServingTest, ThreeCustomersTwoServedOneFailed) {
    Start(json::array({Row(1, "Nella", "Table_A"), Row(2, "Odessa", "Table_A"), Row(3, "Orrin", "Table_B")}));
    flow->StartTimeManagementPlayer("TM1");
    EXPECT_TRUE(Shown(ui->TMStartPopup));
    RunFrames(3);
    // Starting alone is not enough: the run reports that it is waiting, and the event stays
    // inactive until the popup's button is raised.
    EXPECT_EQ(LastReport(), GameFlowManager::kServingWaitReport) << "waiting for the start popup";
    EXPECT_FALSE(flow->IsTimeManagementActive);
    ui->TMStartCloseBtn->onClick.Raise();
    RunFrames(1);
    ASSERT_TRUE(flow->IsTimeManagementActive);

    TakeOrder("Nella");
    ASSERT_NE(Character("Odessa"), nullptr) << "made from its bundle";
    EXPECT_EQ(LastReport(), GameFlowManager::kServingRunReport);
    EXPECT_FALSE(flow->GameIdelingForMe("Dario")) << "the cook of the event does not idle";
    EXPECT_FALSE(flow->GameIdelingForMe("Corvin")) << "nor its server";
    EXPECT_TRUE(flow->GameIdelingForMe("Fixer"));
    TakeOrder("Odessa");
    TakeOrder("Orrin");
    // Orders are taken from all three before two dishes are handed over. The third is left
    // untouched on purpose, so that it ends as the failed one.
    Serve("Nella", 0.2f);
    Serve("Odessa", 0.4f);
    // Orrin's patience of 30 s of real time runs out while its dish is prepared.
    ASSERT_TRUE(RunUntil([this] { return flow->TmRewardPopup; }, 60.0f));

    EXPECT_EQ(Results(), (std::vector<int>{80, 60, GameFlowManager::kFailedOrder}));
    // The reward is 80 + 60 - 25 = 115, where the failed order costs 25. The score text further
    // down shows 80 + 60 = 140, without that deduction.
    EXPECT_TRUE(Logged("TM_REWARD: 115"));
    EXPECT_TRUE(Shown(ui->TmCompletionCard));
    EXPECT_EQ(ui->TmServedText->text(), "2");
    EXPECT_EQ(ui->TmLeftText->text(), "1");
    EXPECT_EQ(ui->TmScoreText->text(), "140");
    RunFrames(2);
    EXPECT_EQ(LastReport(), GameFlowManager::kServingResultReport);
    EXPECT_NE(Character("Nella"), nullptr) << "Nella stays in the restaurant";
    EXPECT_EQ(Character("Odessa"), nullptr);
    EXPECT_EQ(Character("Orrin"), nullptr);
    // The flag must still be unset while the card is open; closing it and running a few frames
    // sets it.
    EXPECT_FALSE(GameFlowManager::IsFlagSet("TM1"));

    ui->TmCompletionBtn->onClick.Raise();
    EXPECT_FALSE(Shown(ui->TmCompletionCard));
    RunFrames(4);
    EXPECT_TRUE(GameFlowManager::IsFlagSet("TM1"));
    EXPECT_FALSE(flow->IsTimeManagementActive);
    EXPECT_TRUE(flow->RunningPlayers().empty());

    flow->StartTimeManagementPlayer("TM1"); // played: nothing again
    EXPECT_FALSE(Shown(ui->TMStartPopup));
    EXPECT_TRUE(flow->RunningPlayers().empty());
}

TEST_F(ServingTest, RingRunningOutBeforeTheCookTakesTheOrderDoesNotFailIt) {
    Start(json::array({Row(1, "Nella", "Table_A", "10")}));
    Play("TM1");
    ASSERT_TRUE(RunUntil([] { return Demanding("Nella"); }, 40.0f));
    flow->OnItemTap(Character("Nella")->gameObject());
    // The ring runs out while the order still waits in the cook's queue.
    flow->ChefBusy = true;
    // The ring is given 10 seconds by the row, and the wait allows 12. The extra frames afterwards
    // give a wrong failure time to show up.
    ASSERT_TRUE(RunUntil([] { return !Character("Nella")->OrderWaitingLoader->IsWaiting; }, 12.0f));
    RunFrames(5);
    EXPECT_EQ(flow->TimeManagementCustomerQuoue.size(), 1u);
    EXPECT_EQ(Results(), (std::vector<int>{999})) << "no result while the order waits for the cook";

    flow->ChefBusy = false;
    ASSERT_TRUE(RunUntil([this] { return Waiting("Nella"); }, 1.0f));
    // Called directly and not through Serve, which would overwrite the progress of the ring that
    // has just run out. With the patience used up the score is close to 0, so 0 or 1 is accepted.
    flow->OnFoodItemClickedFromChefTable("Nella", true);
    ASSERT_TRUE(RunUntil([this] { return flow->TmRewardPopup; }, 30.0f));
    ASSERT_EQ(flow->ServingRows.size(), 1u);
    EXPECT_GE(*flow->ServingRows[0].result, 0) << "served, with the mood of a used-up patience";
    EXPECT_LE(*flow->ServingRows[0].result, 1);
}

// Rows the event cannot wait for are left out; customers that ask to order where they stand
// (a table that is missing or without seats) are still served. Each event ends.
struct SkipCase {
    // Also becomes the last part of the generated test name, so it has to be unique and made of
    // letters and digits.
    const char* name;
    json rows;
    // Lines that must occur in the log; other lines may appear as well.
    std::vector<std::string> logged;
    // One entry for each row, in the order of the controller's serving rows.
    std::vector<bool> skipped;
};

class ServingSkipTest : public ServingTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(ServingSkipTest, EventEndsOnceItsCustomersAreDealtWith) {
    const SkipCase& c = GetParam();
    Start(c.rows);
    Play("TM1");
    // Every customer that plays has its order taken and its dish handed over at once.
    const bool ended = RunUntil(
        [this] {
            // Runs before every frame: it taps each customer that is asking and then hands over at
            // most one dish, the front of the waiting list. Destroyed customers give null and are
            // passed over.
            for (const engine::Ref<CharacterController>& ref : flow->CustomersInTM)
                if (CharacterController* customer = ref.Get(); customer && Demanding(customer->gameObject().GetName()))
                    flow->OnItemTap(customer->gameObject());
            if (!flow->CustomerWaitingOrderReady.empty())
                flow->OnFoodItemClickedFromChefTable(flow->CustomerWaitingOrderReady.front()->gameObject().GetName(),
                                                     true);
            return flow->TmRewardPopup;
        },
        80.0f);
    ASSERT_TRUE(ended);
    std::vector<bool> skipped;
    for (const GameFlowManager::ServingRow& r : flow->ServingRows)
        skipped.push_back(r.skipped);
    // Comparing the whole list checks the number of rows too, so a row left out of play must still
    // be recorded and marked as skipped.
    EXPECT_EQ(skipped, c.skipped);
    for (const std::string& line : c.logged)
        EXPECT_TRUE(Logged(line)) << line;
    ui->TmCompletionBtn->onClick.Raise();
    RunFrames(3);
    EXPECT_TRUE(GameFlowManager::IsFlagSet("TM1"));
}

// Skipping depends on the person: one without a bundle, a name that is more than one path part, or
// a repeat that differs just in case. Here "nella" follows "Nella", so the second row is skipped.
// A bad table, a full table, an unreadable time limit or an absent cook leaves the customer in
// play. With every row skipped the event still reaches its card, with a reward of 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, ServingSkipTest,
    ::testing::Values(
        SkipCase{"NoBundle",
                 json::array({Row(1, "Nobody", "Table_A"), Row(2, "Nella", "Table_A")}),
                 {"Character PRefab Not Loaded."},
                 {true, false}},
        SkipCase{"NotOnePathPart",
                 json::array({Row(1, "../orrin", "Table_A"), Row(2, "Nella", "Table_A")}),
                 {"Character PRefab Not Loaded."},
                 {true, false}},
        SkipCase{
            "RepeatedPerson", json::array({Row(1, "Nella", "Table_A"), Row(2, "nella", "Table_B")}), {}, {false, true}},
        SkipCase{"UnknownTable", json::array({Row(1, "Nella", "Table_Z")}), {"SitLocator not found."}, {false}},
        SkipCase{
            "ObjectWithoutSeats", json::array({Row(1, "Nella", "Seating")}), {"characterSitPlace not found."}, {false}},
        SkipCase{"FullTable",
                 json::array({Row(1, "Nella", "Table_A"), Row(2, "Odessa", "Table_A"), Row(3, "Orrin", "Table_A")}),
                 {"SitPlace is FULL."},
                 {false, false, false}},
        SkipCase{"LimitNotANumber", json::array({Row(1, "Nella", "Table_A", "soon")}), {}, {false}},
        SkipCase{"NoCook", json::array({WithChef(Row(1, "Nella", "Table_A"), "Ghost")}), {}, {false}},
        SkipCase{"EveryRowLeftOut", json::array({Row(1, "Nobody", "Table_A")}), {"TM_REWARD: 0"}, {true}}),
    [](const ::testing::TestParamInfo<SkipCase>& param) { return std::string(param.param.name); });

TEST_F(ServingTest, EventWithoutRowsLogsAndEnds) {
    // The one row belongs to TM2, so the event TM1 finds no customers of its own although the
    // table is not empty.
    Start(json::array({Row(1, "Nella", "Table_A", "30", "TM2")}));
    Play("TM1");
    RunFrames(2);
    EXPECT_TRUE(Logged("No Customers in this Cutscene.."));
    EXPECT_FALSE(flow->IsTimeManagementActive);
    EXPECT_TRUE(flow->RunningPlayers().empty());
    // An event that ends this way is not marked as played, unlike one whose rows were all skipped,
    // which still goes through its result card.
    EXPECT_FALSE(GameFlowManager::IsFlagSet("TM1"));
}

TEST_F(ServingTest, CustomerDestroyedDuringTheEventCountsAsFailed) {
    Start(json::array({Row(1, "Nella", "Table_A"), Row(2, "Odessa", "Table_B")}));
    Play("TM1");
    TakeOrder("Nella");
    // Removed after the first order is taken, when Odessa is already in the restaurant but has not
    // been served.
    engine::Destroy(Character("Odessa")->gameObject());
    Serve("Nella", 0.5f);
    ASSERT_TRUE(RunUntil([this] { return flow->TmRewardPopup; }, 40.0f));
    // The absent customer is counted as failed, so the event can finish and not wait for an order
    // that cannot come. The reward is 50 - 25 = 25.
    EXPECT_EQ(Results(), (std::vector<int>{50, GameFlowManager::kFailedOrder}));
    EXPECT_TRUE(Logged("TM_REWARD: 25"));
}

} // namespace
