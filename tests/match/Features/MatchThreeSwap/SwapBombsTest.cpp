// Bombs under the swap rule on the game's own templates: the bomb table of the rule template,
// the pair table and its check, mix moves, rockets from squares, and a colour bomb swapped with
// a chip or a rocket in a session.

#include "engine/EngineFixture.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "board/Effects/StrikeEffect.h"
#include "board/Features/Bomb/GrayBomb.h"
#include "board/Features/Bomb/NodeBomb.h"
#include "board/Features/Rocket/RocketChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/HitContext.h"
#include "board/Items/IChip.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/Project.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"
#include "match/Rules/BombMix.h"
#include "match/SessionInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Tavrik::GameCore::int2;

// Orders cells by column, then row.
struct ByXY {
    bool operator()(const int2& a, const int2& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

const char* const kTemplates[] = {"Slot",           "SimpleChip",      "Generator",
                                  "Wall",           "FieldBackground", "MatchThreeSwapRule",
                                  "Goals/ChipGoal", "BombH",           "BombV",
                                  "BombX",          "BombArea",        "BombGrayLine",
                                  "BombGray",       "ColorBomb",       "ColorBombColored",
                                  "ColorBombGray",  "CrossMix4",       "CrossMixWide",
                                  "CrossMix8",      "BigMix",          "ItemMix",
                                  "NodeFly",        "LineBeam",        "ChipCrush",
                                  "ScoreLabel",     "Rocket",          "RocketNodeFly"};

// Level 2 played by the swap rule on the game's templates, without pages, camera or input.
class SwapBombsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* assets = std::getenv("BISTRO_ASSETS");
        ASSERT_NE(assets, nullptr);
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const char* name : kTemplates)
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        const std::optional<std::string> text = engine::Resources::LoadText("Levels/level_00000002");
        ASSERT_TRUE(text.has_value());
        level = LevelDesign::Read(*text, "level 2");
        level->goals.front()->Item("count").Float = 1000; // never met here
    }
    void TearDown() override {
        Project::ClearDelegates();
        if (FieldAssistant* field = FieldAssistant::main.Get())
            field->RemoveField();
        ISlotContent::gravityLockers.clear();
        ILiveContent::all.clear();
        SessionInfo::SetCurrent(nullptr);
        EngineTest::TearDown();
    }

    static MatchThreeSwapRule& Template() {
        return *engine::Prefabs::Find("MatchThreeSwapRule")->GetComponent<MatchThreeSwapRule>();
    }
    MatchThreeSwapRule& Rule() { return dynamic_cast<MatchThreeSwapRule&>(*SessionInfo::current->rule); }
    bool RunToWait(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (Rule().GetMode() == PlayingMode::Wait && !Rule().swaping && !ISlotContent::IsGravityLocked())
                return true;
            RunFrames(1);
        }
        return false;
    }
    std::shared_ptr<SessionInfo> Play() {
        auto session = std::make_shared<SessionInfo>(*level);
        session->boosterSelected = true;
        SessionInfo::SetCurrent(session);
        session->rule->Run();
        return session;
    }
    static IChip& Add(const char* name, int2 at, ItemColor color) {
        return *dynamic_cast<IChip*>(FieldAssistant::Add(Content::GetTemplate<ISlotContent>(name), at, color));
    }

    // Plays the level to its first Wait, then matches a row of four reds at the bottom, with
    // the goals open or complete; gives the line bombs left in that row.
    std::size_t LineBombsAfterAMatchOfFour(bool complete) {
        auto session = Play();
        if (!RunToWait(30.0f))
            return 99;
        session->_isCompleteTarget = complete;
        for (int x = 0; x < 6; ++x) {
            Add("SimpleChip", {x, 0}, x == 0 || x == 5 ? ItemColor::Blue : ItemColor::Red);
            Add("SimpleChip", {x, 1}, ItemColor::Yellow);
        }
        std::vector<MatchThreeSwapRule::Solution> solutions = Rule().FindSolutions();
        engine::Routine matching = Rule().MatchSolutions(std::move(solutions));
        matching.MoveNext(); // the bombs are put in before the first frame of the collapse
        std::size_t lineBombs = 0;
        for (int x = 1; x < 5; ++x)
            if (const IChip* chip = Slot::HasSlot(x, 0)->chip();
                chip && chip->original() == Content::GetTemplate("BombH"))
                ++lineBombs;
        return lineBombs;
    }

    // Plays the level to its first Wait, paints the board in stripes and `reds` over them, and
    // drags the red chip at (6, 5) onto (5, 5); gives the chip the match leaves in (5, 5), seen
    // in the first frame it is there (it falls once the cells below are emptied), and checks
    // that the `matched` pieces were struck and the red at (6, 3) beside them was not. Null when
    // nothing but plain chips came.
    const IChip* ChipLeftBySwappingRedInto55(const std::vector<int2>& reds, const std::vector<int2>& matched,
                                             const std::function<void()>& beforeSwap = {}) {
        squareSession = Play();
        if (!RunToWait(30.0f))
            return nullptr;
        if (beforeSwap)
            beforeSwap();
        // Diagonal stripes of the six colours: no line and no square anywhere.
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                Add("SimpleChip", {x, y}, static_cast<ItemColor>((x + 2 * y) % 6));
        for (const int2 at : reds)
            Add("SimpleChip", at, ItemColor::Red);
        EXPECT_TRUE(Rule().FindSolutions().empty()) << "no match before the swap";
        Rule().SwapByPlayer(*Slot::HasSlot(6, 5), Tavrik::GameCore::Side::Left);
        const engine::GameObject* plain = Content::GetTemplate("SimpleChip");
        for (int frame = 0; frame < 60; ++frame) {
            RunFrames(1);
            const IChip* chip = Slot::HasSlot(5, 5)->chip();
            if (!chip || chip->original() == plain)
                continue;
            for (const int2 at : matched) {
                const IChip* piece = Slot::HasSlot(at)->chip();
                EXPECT_TRUE(!piece || piece->destroying()) << at.ToString();
            }
            EXPECT_FALSE(Slot::HasSlot(6, 3)->chip()->destroying()) << "a red beside the group stays";
            return chip;
        }
        return nullptr;
    }

    std::shared_ptr<LevelDesign> level;
    std::shared_ptr<SessionInfo> squareSession; // the session of the square swaps
};

TEST_F(SwapBombsTest,
       TheRuleTemplateMakesLineBombsFromFoursAreaBombsFromCrossesRocketsFromSquaresAndColourBombsFromFives) {
    struct Case {
        int count;
        bool horizontal, vertical, square;
        const char* bomb; // null: no bomb
    };
    const Case cases[] = {
        {3, true, false, false, nullptr},
        {4, true, false, false, "BombH"},
        {4, false, true, false, "BombV"},
        {5, true, false, false, "ColorBomb"},
        {6, false, true, false, "ColorBomb"},
        {5, true, true, false, "BombArea"},
        {7, true, true, false, "BombArea"},
        {4, false, false, true, "Rocket"},
        // A square in a longer line: the table's order decides, crosses before squares before
        // the fives and fours of one line.
        {5, true, false, true, "Rocket"},
        {6, false, true, true, "Rocket"},
        {6, true, true, true, "BombArea"},
    };
    const MatchThreeSwapRule& rule = Template();
    for (const Case& c : cases) {
        MatchThreeSwapRule::Solution solution;
        solution.count = c.count;
        solution.horizontal = c.horizontal;
        solution.vertical = c.vertical;
        solution.square = c.square;
        const engine::GameObject* bomb = rule.FindCombination(solution);
        SCOPED_TRACE(std::to_string(c.count) + (c.horizontal ? " h" : "") + (c.vertical ? " v" : "") +
                     (c.square ? " square" : ""));
        EXPECT_EQ(bomb ? bomb->GetName() : "none", c.bomb ? c.bomb : "none");
    }
}

TEST_F(SwapBombsTest, ThePairTableMixesLinesAreasAndColourBombsInEitherOrder) {
    auto session = Play();
    ASSERT_TRUE(RunToWait(30.0f));
    struct Case {
        const char* first;
        const char* second;
        const char* mix; // null: no pair
    };
    const Case cases[] = {
        {"BombH", "BombV", "CrossMix4"},           {"BombV", "BombH", "CrossMix4"},
        {"BombH", "BombArea", "CrossMixWide"},     {"BombArea", "BombV", "CrossMixWide"},
        {"BombArea", "BombArea", "BigMix"},        {"BombX", "BombArea", "CrossMix8"},
        {"SimpleChip", "ColorBomb", "ItemMix"},    {"ColorBomb", "ColorBomb", "ItemMix"},
        {"ColorBombColored", "BombH", "ItemMix"},  {"Rocket", "ColorBomb", "ItemMix"},
        {"ColorBombColored", "Rocket", "ItemMix"}, {"ColorBombGray", "Rocket", "ItemMix"},
        {"Rocket", "Rocket", "ItemMix"},           {"Rocket", "SimpleChip", nullptr},
        {"SimpleChip", "BombH", nullptr},          {"SimpleChip", "SimpleChip", nullptr},
        {"BombGray", "BombGrayLine", nullptr},     {"BombGray", "ColorBomb", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " + " + c.second);
        IChip& a = Add(c.first, {0, 0}, ItemColor::Red);
        IChip& b = Add(c.second, {1, 0}, ItemColor::Red);
        const BombMix* pair = Rule().FindMix(a, b);
        EXPECT_EQ(pair ? pair->mix->GetName() : "none", c.mix ? c.mix : "none");
    }
}

TEST_F(SwapBombsTest, AMixPairIsAMoveOfItsOwnEvenInOneColour) {
    auto session = Play();
    ASSERT_TRUE(RunToWait(30.0f));
    Add("BombH", {4, 4}, ItemColor::Red);
    Add("BombV", {5, 4}, ItemColor::Red);
    const std::vector<MatchThreeSwapRule::Move> moves = Rule().FindMoves();
    const auto mixMove = std::find_if(moves.begin(), moves.end(), [](const MatchThreeSwapRule::Move& move) {
        return move.from == int2{4, 4} && move.to == int2{5, 4};
    });
    ASSERT_NE(mixMove, moves.end());
    EXPECT_EQ(mixMove->potencial, MatchThreeSwapRule::kMixPotencial);
    ASSERT_TRUE(mixMove->solution.has_value());
    EXPECT_EQ(mixMove->solution->contents.size(), 2u);
}

TEST_F(SwapBombsTest, PairsWithAMissingTemplateAreNoPairsAndAreLoggedOnce) {
    auto session = Play();
    ASSERT_TRUE(RunToWait(30.0f));
    std::vector<BombMix> mixes(2);
    mixes[0].firstBomb = engine::Ref<engine::GameObject>(Content::GetTemplate("BombH"));
    mixes[0].secondBomb = engine::Ref<engine::GameObject>(Content::GetTemplate("BombV"));
    mixes[1] = mixes[0];
    mixes[1].mix = engine::Ref<engine::GameObject>(Content::GetTemplate("CrossMix8"));
    log.Clear();
    BombMix::CheckTemplates(mixes, "Rule");
    ASSERT_EQ(log.Count(engine::LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("Rule: bombMixes[0] (BombH + BombV)"));
    IChip& a = Add("BombV", {0, 0}, ItemColor::Red);
    IChip& b = Add("BombH", {1, 0}, ItemColor::Red);
    const BombMix* pair = BombMix::Find(mixes, a, b);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair, &mixes[1]) << "the entry without its mix is skipped";
}

TEST_F(SwapBombsTest, GrayBombsAreNotForTheSwapRule) {
    auto session = Play();
    ASSERT_TRUE(RunToWait(30.0f));
    EXPECT_FALSE(session->isTapRule());
    const auto* gray = Content::GetTemplate<GrayBomb>("BombGray");
    ASSERT_NE(gray, nullptr);
    EXPECT_FALSE(gray->IsCompatibleWith(*session));
}

TEST_F(SwapBombsTest, AColourBombSwappedWithARedChipStrikesEveryOtherRedCellOnce) {
    auto session = Play();
    ASSERT_TRUE(RunToWait(30.0f));
    Add("ColorBomb", {4, 4}, ItemColor::Unknown);
    Add("SimpleChip", {5, 4}, ItemColor::Red);
    std::vector<int2> reds;
    for (const auto& [at, cell] : Slot::allActive)
        if (cell->color() == ItemColor::Red && at != int2{5, 4})
            reds.push_back(at);
    std::vector<std::vector<int2>> groups;
    Project::onHitSolution.Add([&groups](HitContext& context) {
        std::vector<int2> cells;
        for (const engine::Ref<Slot>& cell : context.group)
            cells.push_back(cell->position);
        if (context.reason == HitReason::Matching)
            groups.push_back(cells);
    });
    const int movesBefore = session->GetMovesCount();
    Rule().SwapByPlayer(*Slot::HasSlot(4, 4), Tavrik::GameCore::Side::Right);
    std::size_t mostStrikes = 0;
    std::size_t strikesAfterBlast = 0;
    // Long enough for the strikes to land, and for a second blast to show while they fly.
    for (int frame = 0; frame < 120; ++frame) {
        RunFrames(1);
        const std::size_t strikes = ILiveContent::Count<StrikeEffect>();
        if (groups.size() >= 2 && strikesAfterBlast == 0)
            strikesAfterBlast = strikes;
        mostStrikes = std::max(mostStrikes, strikes);
    }
    ASSERT_GE(groups.size(), 2u);
    EXPECT_EQ(groups[0], (std::vector<int2>{{4, 4}, {5, 4}})) << "the rule's hit of the two swapped cells";
    EXPECT_EQ(groups[1], reds) << "one group of every red cell but the two swapped";
    EXPECT_EQ(strikesAfterBlast, reds.size());
    EXPECT_EQ(mostStrikes, reds.size()) << "no second blast from the rule's hit on the bomb";
    EXPECT_EQ(session->GetMovesCount(), movesBefore - 1);
}

// The striped board around (5, 5), before the swap (r: the reds painted, R: the stripes' own):
//   row 5   . . R G r Y r O      the red at (6, 5) is dragged onto (5, 5)
//   row 4   . . . O R r B Y
//   row 3   . . . Y P s R G      s: red only in the second case
TEST_F(SwapBombsTest, A2x2SquareSwappedIntoPlaceLeavesARocketOfItsColourInTheSwappedCell) {
    const IChip* made = ChipLeftBySwappingRedInto55({{5, 4}, {4, 5}, {6, 5}}, {{4, 4}, {5, 4}, {4, 5}});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->original(), Content::GetTemplate("Rocket"));
    EXPECT_NE(dynamic_cast<const RocketChip*>(made), nullptr);
    EXPECT_EQ(dynamic_cast<const IColored&>(*made).color(), ItemColor::Red);
    EXPECT_FALSE(made->destroying());
}

TEST_F(SwapBombsTest, ASquareInALineOfThreeLeavesARocketNotALineOrAColourBomb) {
    // Five pieces, vertical and a square: the square's entry comes before the line bomb's and the
    // colour bomb's in the rule's table.
    const IChip* made = ChipLeftBySwappingRedInto55({{5, 4}, {4, 5}, {6, 5}, {5, 3}}, {{4, 4}, {5, 4}, {4, 5}, {5, 3}});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->original(), Content::GetTemplate("Rocket"));
    EXPECT_EQ(dynamic_cast<const IColored&>(*made).color(), ItemColor::Red);
}

TEST_F(SwapBombsTest, ABombTemplateTheRegistryLacksLeavesTheMatchWithoutItsBombAndTheBoardGoesOn) {
    const IChip* made = ChipLeftBySwappingRedInto55({{5, 4}, {4, 5}, {6, 5}}, {{4, 4}, {5, 4}, {4, 5}}, [this] {
        MatchThreeSwapRule::Combination square;
        square.bomb = engine::Ref<engine::GameObject>(engine::Prefabs::Find("Pearl")); // not in the registry
        square.type = MatchThreeSwapRule::Combination::Type::Square;
        Rule().combinations = {square};
        log.Clear();
    });
    EXPECT_EQ(made, nullptr) << "no bomb";
    EXPECT_TRUE(log.Contains("MatchThreeSwapRule: combinations: Pearl"));
    EXPECT_TRUE(RunToWait(30.0f)) << "the pass ends and the board settles";
}

TEST_F(SwapBombsTest, AColourBombSwappedWithARocketTurnsTheRocketsColourIntoRocketsThatFly) {
    auto session = Play();
    ASSERT_TRUE(RunToWait(30.0f));
    Add("ColorBomb", {4, 4}, ItemColor::Unknown);
    Add("Rocket", {5, 4}, ItemColor::Red);
    std::vector<int2> reds;
    for (const auto& [at, cell] : Slot::allActive)
        if (cell->color() == ItemColor::Red && at != int2{5, 4})
            reds.push_back(at);
    std::vector<std::vector<int2>> groups;
    Project::onHitSolution.Add([&groups](HitContext& context) {
        std::vector<int2> cells;
        for (const engine::Ref<Slot>& cell : context.group)
            cells.push_back(cell->position);
        if (context.reason == HitReason::Matching)
            groups.push_back(cells);
    });
    Rule().SwapByPlayer(*Slot::HasSlot(4, 4), Tavrik::GameCore::Side::Right);
    const engine::GameObject* rocket = Content::GetTemplate("Rocket");
    std::map<int2, int, ByXY> madeAt;  // frame a struck cell first holds a rocket
    std::map<int2, int, ByXY> firedAt; // frame that rocket is set off
    std::size_t mostInFlight = 0;
    for (int frame = 0; frame < 240; ++frame) {
        RunFrames(1);
        mostInFlight = std::max(mostInFlight, RocketChip::stack.size());
        for (const int2 at : reds) {
            const IChip* chip = Slot::HasSlot(at)->chip();
            if (!chip || chip->original() != rocket)
                continue;
            if (!madeAt.count(at)) {
                madeAt[at] = frame;
                EXPECT_EQ(dynamic_cast<const IColored&>(*chip).color(), ItemColor::Red) << at.ToString();
            }
            if (chip->destroying() && !firedAt.count(at))
                firedAt[at] = frame;
        }
    }
    ASSERT_GE(groups.size(), 2u);
    EXPECT_EQ(groups[1], reds) << "the colour bomb leads: one group of the rocket's colour";
    ASSERT_FALSE(madeAt.empty()) << "struck plain chips turn into rockets";
    for (const auto& [at, made] : madeAt) {
        ASSERT_TRUE(firedAt.count(at)) << at.ToString();
        // A game-time wait ends in the first frame at or past it: 18 or 19 frames.
        EXPECT_NEAR((firedAt[at] - made) / 60.0f, NodeBomb::kEmittedBombDelay, 1.5f / 60.0f) << at.ToString();
    }
    EXPECT_GT(mostInFlight, 0u) << "the emitted rockets fly";
    EXPECT_TRUE(RunToWait(30.0f));
    EXPECT_TRUE(RocketChip::stack.empty());
}

// The line bombs a match of four in the bottom row leaves, with the goals open or complete.
TEST_F(SwapBombsTest, AMatchOfFourLeavesALineBomb) { EXPECT_EQ(LineBombsAfterAMatchOfFour(false), 1u); }

TEST_F(SwapBombsTest, OnceEveryGoalIsCompleteAMatchLeavesNoBomb) {
    // The generators then drop Universal chips; a bomb made anew in each pass would never let
    // the board settle.
    EXPECT_EQ(LineBombsAfterAMatchOfFour(true), 0u);
}

} // namespace
