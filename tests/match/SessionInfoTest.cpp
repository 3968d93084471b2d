/*
 * Checks what a session makes of its level and how its score, moves, goals and mode change
 * afterwards, and when an interstitial is due. Where construction alone matters, a test builds a
 * SessionInfo straight from a level; otherwise it calls the inherited Start and works on the
 * session that returns. The fixture gives each session test a new user and gathers log lines, so
 * warnings can be checked along with results. Event order is checked with handlers on the Project
 * delegates that append to a local list.
 */
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"

#include "board/SlotContent.h"
#include "board/SlotSettings.h"
#include "match/GoalFixture.h"
#include "match/LevelGoals/CollectionGoal.h"
#include "match/LevelGoals/IDeepLevelGoal.h"
#include "match/SessionAssistant.h"
#include "profile/Profile/CurrentUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A collection goal whose deep window travels up, so a deep level starts at its bottom.
class UpwardGoal : public CollectionGoal {
    ENGINE_OBJECT(UpwardGoal, CollectionGoal)

public:
    DeepLevelDirection GetDirection() const override { return DeepLevelDirection::Up; }
};

// Registers the type so that the "UpwardGoal" component named in the prefab text of SetUp can be
// created.
ENGINE_REGISTER(UpwardGoal) {}

namespace {

class SessionInfoTest : public GoalTest {
protected:
    void SetUp() override {
        GoalTest::SetUp();
        Prefab("UpGoal", R"({"components": [{"type": "UpwardGoal", "counter": {"prefab": "Counter"},
            "target": {"prefab": "Stone"}}]})");
        // The prefab is defined before it is named here as content, which lets a level ask for
        // "UpGoal" as a goal.
        MakeContent({"UpGoal"});
        CurrentUser::SetMain(CurrentUser::Create());
        // Subscribing last keeps lines logged during the setup out of the list.
        logToken = engine::Log::Subscribe([this](engine::LogType, const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        // The handler holds this fixture's pointer, so it is removed first, before the rest of the
        // teardown can log and while the list still exists.
        engine::Log::Unsubscribe(logToken);
        CurrentUser::SetMain(nullptr);
        GoalTest::TearDown();
    }
    // Matches a part anywhere in a line, so a test can look for a fixed warning or just for a name
    // inside one.
    bool Logged(const std::string& part) const {
        for (const std::string& line : log)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Gives the colours in the mask's own iteration order and ignores what they map to. The
    // expected lists must therefore name them in that same order.
    static std::vector<std::string> MaskNames(const SessionInfo& session) {
        std::vector<std::string> names;
        for (const auto& [color, mapped] : session.colorMask())
            names.push_back(kItemColorTable.ToString(color));
        return names;
    }
    std::vector<std::string> log;
    int logToken = 0;
};

TEST_F(SessionInfoTest, ColourTextsGiveWeightsAndMask) {
    const std::vector<std::string> all{"Red", "Green", "Blue", "Yellow", "Purple", "Orange"};
    const struct {
        const char* text;
        // How many weights are read, not how many colours remain: "0;100;100;100;100;100" gives 6
        // weights but a mask of five. Text that cannot be used gives 0.
        std::size_t weights;
        std::vector<std::string> mask;
        bool warned;
    } cases[] = {
        {"100;100;100;100;100;100", 6, all, false},
        {"0;100;100;100;100;100", 6, {"Green", "Blue", "Yellow", "Purple", "Orange"}, false},
        {"100;0;100;100;0;100", 6, {"Red", "Blue", "Yellow", "Orange"}, false},
        {"100;100;100", 0, all, true}, // too few parts: no weights, so all six with a warning
        {"100;abc;100;100;100;100", 0, all, true},
        {"", 0, all, true},
        {"0;0;0;0;0;0", 6, all, true}, // no colour left: never draw from nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, a warning from an earlier case would still be found in a later one.
        log.clear();
        auto level = Level({});
        level->szColorProbabilities = c.text;
        EXPECT_EQ(SessionInfo::allowedColors(*level).size(), c.weights);
        const SessionInfo session(*level);
        EXPECT_EQ(MaskNames(session), c.mask);
        EXPECT_EQ(Logged(SessionInfo::kEmptyMaskWarning), c.warned);
    }
}

TEST_F(SessionInfoTest, PresetColourOutsideTheMaskTurnsRedInTheCopyOnly) {
    auto level = Level({});
    // The second weight belongs to Green, so the zero takes the chip's preset colour out of the
    // mask.
    level->szColorProbabilities = "100;0;100;100;100;100";
    auto cell = std::make_shared<SlotSettings>(Tavrik::GameCore::int2{0, 0});
    auto chip = std::make_shared<SlotContent>("SimpleChip", SlotContent::Type::Chip);
    chip->Item("color").ItemColor = ItemColor::Green;
    cell->content.push_back(chip);
    level->slots.push_back(cell);
    const SessionInfo session(*level);
    EXPECT_EQ(session.design()->slots.front()->chip()->Item("color").ItemColor, ItemColor::Red);
    // This chip is still the one held by the level. A session that shared it instead of copying
    // the content would have turned it red here as well.
    EXPECT_EQ(chip->Item("color").ItemColor, ItemColor::Green);
}

TEST_F(SessionInfoTest, ScoreThenStarOnceAndZeroPointsRaiseOnlyTheScore) {
    SessionInfo& session = Start(Level({}));
    std::vector<std::string> events;
    Project::onScoreChanged.Add([&] { events.push_back("score"); });
    Project::onReachedTheStar.Add([&] { events.push_back("star"); });
    session.AddScorePoint(0);
    EXPECT_EQ(events, (std::vector<std::string>{"score"}));
    events.clear();
    // Two thresholds are passed in one call, yet the star event comes once, after the score event.
    session.AddScorePoint(250); // past the first and the second threshold in one go
    EXPECT_EQ(events, (std::vector<std::string>{"score", "star"}));
    EXPECT_EQ(session.GetStarCount(), 2);
    events.clear();
    // The total of 260 passes no further threshold, so only the score event is raised.
    session.AddScorePoint(10);
    EXPECT_EQ(events, (std::vector<std::string>{"score"}));
    // 250 + 10 + 40 makes 300, which reaches the third star.
    session.AddScorePoint(40);
    EXPECT_EQ(session.GetStar(), StarType::Third);
}

TEST_F(SessionInfoTest, MovesAreNeverSpentBelowZero) {
    auto level = Level({});
    level->movesCount = 1;
    SessionInfo& session = Start(level);
    EXPECT_TRUE(session.BurnMove());
    // The result tells whether a move was spent: the first call takes the count from 1 to 0, and
    // this one finds nothing left and leaves it at 0.
    EXPECT_FALSE(session.BurnMove());
    EXPECT_EQ(session.GetMovesCount(), 0);
    EXPECT_TRUE(session.OutOfLimit());
    EXPECT_EQ(level->movesCount, 1) << "the level itself keeps its moves";
}

TEST_F(SessionInfoTest, SessionKeysOfAFirstPlay) {
    auto level = Level({});
    level->number = 7;
    SessionInfo& session = Start(level);
    // The comparison covers order and spelling as well as values. The counts are zero because
    // SetUp installed a newly created user.
    EXPECT_EQ(session.SessionEventKeys(),
              (std::vector<std::string>{"Level Number:7", "Score:0", "Best Score:0", "Total Session Count:0",
                                        "Session Count:0", "Successed Count:0", "Failed Count:0", "Escaped Count:0"}));
    EXPECT_TRUE(CurrentUser::main()->sessions.Contains(7)) << "the level's record is created";
}

TEST_F(SessionInfoTest, NoGoalsIsCompleteAndTheLatchHolds) {
    SessionInfo& session = Start(Level({Goal("StarsGoal")}));
    EXPECT_FALSE(session.IsCompleteTarget());
    // A negative answer is not latched, so the goals are asked again once the score has risen.
    EXPECT_FALSE(session._isCompleteTarget);
    session.AddScorePoint(300);
    EXPECT_TRUE(session.IsCompleteTarget());
    // Written directly to drop the score below what the goal needed; only the stored answer can
    // keep the next check true.
    session.score = 0; // the latch keeps the answer
    EXPECT_TRUE(session.IsCompleteTarget());
    EXPECT_TRUE(Start(Level({})).IsCompleteTarget());
}

TEST_F(SessionInfoTest, UnknownGoalTakesTheFirstGoalTemplate) {
    SessionInfo& session = Start(Level({Goal("NoSuchGoal")}));
    // A fatal check, since front() on an empty list would be undefined. It also shows that an
    // unknown name is replaced, not dropped.
    ASSERT_EQ(session.GetGoals().size(), 1u);
    EXPECT_EQ(session.GetGoals().front()->GetType().GetName(), "StarsGoal");
    EXPECT_TRUE(Logged("NoSuchGoal"));
}

TEST_F(SessionInfoTest, ModeChangesOnlyFromWait) {
    SessionInfo& session = Start(Level({}));
    LevelRule& rule = *session.rule;
    std::vector<PlayingMode> raised;
    Project::onPlayingModeChanged.Add([&](PlayingMode m) { raised.push_back(m); });
    // Set directly, past SetMode, to put the rule in a mode other than Wait. The empty list below
    // shows that neither this write nor the refused change raises an event.
    rule.mode = PlayingMode::Matching;
    EXPECT_FALSE(session.SetMode(PlayingMode::Gravity));
    EXPECT_EQ(rule.GetMode(), PlayingMode::Matching);
    EXPECT_TRUE(Logged(LevelRule::kModeRefused));
    EXPECT_TRUE(raised.empty());
    rule.mode = PlayingMode::Wait;
    EXPECT_TRUE(session.SetMode(PlayingMode::Matching));
    EXPECT_EQ(raised, std::vector<PlayingMode>{PlayingMode::Matching});
    // The board reads the mode through the session.
    EXPECT_EQ(BoardSession::Current().GetMode(), PlayingMode::Matching);
    // The accepted change left the rule in Matching, so it is put back to Wait before completing.
    rule.mode = PlayingMode::Wait;
    rule.Complete();
    EXPECT_EQ(rule.GetMode(), PlayingMode::YouWin);
}

TEST_F(SessionInfoTest, DeepStartPlacesTheVisibleWindow) {
    const struct {
        const char* name;
        bool deep;
        int deepHeight;
        bool upward;
        // The lowest visible row, counted from the bottom. Going down, a depth of 20 with 9
        // visible rows starts at 20 - 9 = 11 and shows rows 11 to 19; a depth of 5 would give -4
        // and is held at 0.
        int index;
    } cases[] = {
        {"DownwardStartsAtTheTop", true, 20, false, 11},
        {"UpwardStartsAtTheBottom", true, 20, true, 0},
        {"ShallowerThanTheWindowClampsToZero", true, 5, false, 0},
        {"NotDeepStaysWhereItIs", false, 20, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction comes from the level's goal, so the upward case needs the goal defined by
        // this fixture.
        std::shared_ptr<LevelDesign> level = Level({Goal(c.upward ? "UpGoal" : "StarsGoal")});
        level->SetWidth(9);
        level->SetHeight(9);
        level->deep = c.deep;
        level->deepHeight = c.deepHeight;
        SessionInfo& session = Start(level, false);
        EXPECT_EQ(session.deepIndex, c.index);
        // The window is the visible rows only, whether or not a goal will scroll it.
        const Tavrik::GameCore::area area = session.activeArea();
        EXPECT_EQ(area.position.y, c.index);
        // The height stays 9 even when the deep height is 5.
        EXPECT_EQ(area.size.y, 9);
        EXPECT_EQ(area.size.x, 9);
    }
}

TEST(SessionAssistantTest, InterstitialAtFourSixAndEight) {
    // The counter is static, so it is set to zero before the run, to count from the first use, and
    // again afterwards, to leave nothing for other tests. The first three uses ask for nothing,
    // then every second one does, starting with the fourth.
    SessionAssistant::adshowdown = 0;
    std::vector<int> asked;
    for (int use = 1; use <= 9; ++use)
        if (SessionAssistant::CountInterstitial())
            asked.push_back(use);
    EXPECT_EQ(asked, (std::vector<int>{4, 6, 8}));
    SessionAssistant::adshowdown = 0;
}

} // namespace
