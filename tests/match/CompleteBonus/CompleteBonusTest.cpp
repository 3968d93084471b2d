/*
 * Wins a sample level with its first move and checks how each end-of-level bonus turns the moves
 * left into strikes, bombs, swaps or points. StartToWait loads the level and hooks the mode
 * changes, WinTheFirstMove swaps into the win, and RunToWin steps frames until the rule is
 * through. The hook fills `bonusEntries`, whose numbers show how many passes ran and what each one
 * spent. Much of the state is static or global, so TearDown has to reset it before another level
 * can start.
 */
#include "engine/EngineFixture.h"
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"

#include "board/Effects/RocketEffect.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/TemplateReference.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/Project.h"
#include "match/CompleteBonus/AirstrikeBonus.h"
#include "match/CompleteBonus/AutoPlayBonus.h"
#include "match/CompleteBonus/BombsBonus.h"
#include "match/CompleteBonus/SkipBonus.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"
#include "match/GoalFixture.h"
#include "match/SessionAssistant.h"
#include "match/SessionInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A bomb of the tests: told to explode it starts its destruction, which never ends while
// `lingers` is set.
class LingeringBomb : public IChip, public IColored, public IDestroyable, public IBomb {
    ENGINE_OBJECT(LingeringBomb, IChip)

public:
    // Static because the bonus makes the bombs itself and a test holds none of them. It is read
    // again every frame, so clearing it lets all waiting bombs finish.
    inline static bool lingers = false;
    ItemColor _color = ItemColor::Unknown;
    ItemColor color() const override { return _color; }
    void SetColor(ItemColor value) override { _color = value; }
    // The lone co_return makes this a coroutine that ends at once; any waiting happens in
    // PreDestroying.
    engine::Routine Destroying() override { co_return; }
    int destroyReward() const override { return 1; }
    engine::Routine PreDestroying() override {
        while (lingers)
            co_yield engine::Yield();
    }
    void Explode() override { StartDestroying(); }
    void Serialize(pugi::xml_node& /*element*/) const override {}
    void Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) override {}
};

ENGINE_REGISTER(LingeringBomb) {}

namespace {

// The one-move sample levels played to their win on the scene's real templates, without pages,
// camera or input, so the rule runs the bonus. "TestBombsBonus" drops the tests' own bomb.
class CompleteBonusTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* assets = std::getenv("BISTRO_ASSETS");
        // BISTRO_ASSETS must name the asset folder. Without it the assertion leaves SetUp early,
        // and GoogleTest then skips the test body but still calls TearDown.
        ASSERT_NE(assets, nullptr);
        // Both roots have to be set before the registry below is filled, since Prefabs::Find is
        // called for each name there.
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        // The fixture keeps ownership of these two templates and the registry receives only
        // references, so they must stay alive for as long as content can be made from them.
        bombTemplate = engine::GameObject::CreateDetached("LingeringBomb");
        bombTemplate->AddComponent<LingeringBomb>();
        bonusTemplate = engine::GameObject::CreateDetached("TestBombsBonus");
        // The bonus knows its bomb by name, so this string has to match the name of the template
        // registered below.
        bonusTemplate->AddComponent<BombsBonus>().bombTypes = {"LingeringBomb"};
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const char* name :
             {"Slot", "SimpleChip", "Generator", "Wall", "FieldBackground", "MatchThreeSwapRule", "Goals/ChipGoal",
              "ScoreLabel", "ChipCrush", "RocketFly", "BombsBonus", "AirstrikeBonus", "AutoPlayBonus"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(bombTemplate.get()), ""});
        registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(bonusTemplate.get()), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        // Generators drop chips only while the scene has an enabled session manager.
        engine::GameObject::Create("Session").AddComponent<SessionAssistant>();
        // The callback captures the fixture, so the token is needed to unsubscribe before the
        // fixture goes away.
        logToken = engine::Log::Subscribe([this](engine::LogType, const std::string& line) { log.push_back(line); });
    }
    // Puts back what outlives a test: the log subscription, the time scale, the delegates and the
    // static containers. The delegates go before the board is removed because their lambdas
    // capture the fixture and, in some tests, locals that no longer exist by now.
    void TearDown() override {
        engine::Log::Unsubscribe(logToken);
        engine::Time::SetTimeScale(1.0f);
        LingeringBomb::lingers = false;
        Project::ClearDelegates();
        if (FieldAssistant* field = FieldAssistant::main.Get())
            field->RemoveField();
        ISlotContent::gravityLockers.clear();
        ILiveContent::all.clear();
        SessionInfo::SetCurrent(nullptr);
        MatchThreeSwapRule::lastSwaped.clear();
        EngineTest::TearDown();
    }

    // Needs a current session. The cast is to a reference, so a session under another rule throws
    // std::bad_cast instead of giving null.
    MatchThreeSwapRule& Rule() { return dynamic_cast<MatchThreeSwapRule&>(*SessionInfo::current->rule); }
    SessionInfo& Session() { return *SessionInfo::current; }

    // Turns seconds into frames at 60 per second, so 5 seconds allow 300 frames. The condition is
    // tested before each frame and once more after the last, so a condition that already holds
    // costs no frame.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done())
                return true;
            RunFrames(1);
        }
        return done();
    }

    // Level 13 with `bonus` and `moves`, started and waiting for the first move. Every entry into
    // `Bonus` records the moves left then.
    void StartToWait(const std::string& bonus, int moves) {
        const std::optional<std::string> text = engine::Resources::LoadText("Levels/level_00000013");
        ASSERT_TRUE(text.has_value());
        std::shared_ptr<LevelDesign> level = LevelDesign::Read(*text, "level 13");
        // Overrides the level's own count. The winning move costs one, so a bonus that should
        // start with 20 moves needs 21 here.
        level->movesCount = moves;
        level->bonus = TemplateReference::Find(bonus);
        auto session = std::make_shared<SessionInfo>(*level);
        session->boosterSelected = true;
        // The session must be current before the rule runs, because the mode handler and Rule()
        // both reach it through SessionInfo::current.
        SessionInfo::SetCurrent(session);
        // Each call adds another handler and only TearDown removes them, so a second call in one
        // test would record every entry twice.
        Project::onPlayingModeChanged.Add([this](PlayingMode mode) {
            if (mode == PlayingMode::Bonus)
                bonusEntries.push_back(Session().GetMovesCount());
        });
        session->rule->Run();
        // The mode alone is not enough: a swap may still be playing, and the tests want to make
        // the first move themselves.
        ASSERT_TRUE(RunUntil([this] { return Rule().GetMode() == PlayingMode::Wait && !Rule().swaping; }, 30.0f));
    }

    // The same, won by its first move (any match meets the goal); returns once the rule enters
    // `Bonus`.
    void WinTheFirstMove(const std::string& bonus, int moves) {
        StartToWait(bonus, moves);
        const std::vector<MatchThreeSwapRule::Move> found = Rule().FindMoves();
        ASSERT_FALSE(found.empty());
        // A move from (2, 3) to (3, 3) gives Right; anything that does not raise x is played as
        // Top. This relies on FindMoves listing its moves rightwards or upwards.
        const auto side =
            found.front().to.x > found.front().from.x ? Tavrik::GameCore::Side::Right : Tavrik::GameCore::Side::Top;
        Rule().SwapByPlayer(*Slot::HasSlot(found.front().from), side);
        ASSERT_TRUE(RunUntil([this] { return Rule().GetMode() == PlayingMode::Bonus; }, 120.0f));
    }

    // NA is accepted too, so a rule that has already gone past the win does not run into the time
    // limit. Tests check the outcome separately.
    bool RunToWin(float seconds) {
        return RunUntil(
            [this] { return Rule().GetMode() == PlayingMode::YouWin || Rule().GetMode() == PlayingMode::NA; }, seconds);
    }

    // Null when the level's bonus could not be made.
    CompleteBonus* Bonus() { return Rule().bonus.Get(); }

    bool Logged(const std::string& part) const {
        for (const std::string& line : log)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<engine::GameObject> bombTemplate;
    std::unique_ptr<engine::GameObject> bonusTemplate;
    // Moves left at each entry into `Bonus`, oldest first; one element per pass.
    std::vector<int> bonusEntries;
    std::vector<std::string> log;
    int logToken = 0;
};

TEST_F(CompleteBonusTest, AirstrikeWithTwentyMovesStrikesEightEightAndFour) {
    WinTheFirstMove("AirstrikeBonus", 21);
    ASSERT_TRUE(RunToWin(120.0f));
    // Each pass strikes at most eight cells; between passes the board settles and comes back.
    EXPECT_EQ(bonusEntries, (std::vector<int>{20, 12, 4}));
    EXPECT_EQ(Session().GetMovesCount(), 0);
    ASSERT_NE(Bonus(), nullptr);
    EXPECT_FALSE(Bonus()->IsSkipPressed);
}

TEST_F(CompleteBonusTest, AirstrikeWithThreeMovesLaunchesThreeRocketsGreatestXPlusYFirst) {
    WinTheFirstMove("AirstrikeBonus", 4);
    ASSERT_EQ(bonusEntries, std::vector<int>{3});
    auto* airstrike = dynamic_cast<AirstrikeBonus*>(Bonus());
    ASSERT_NE(airstrike, nullptr);
    // The rockets leave 0.1 s apart and fly for longer than that.
    RunFrames(16);
    ASSERT_EQ(airstrike->rockets.size(), 3u);
    std::vector<int> sums;
    for (const engine::Ref<RocketEffect>& rocket : airstrike->rockets) {
        ASSERT_TRUE(rocket.IsValid());
        const Slot* cell = rocket->target ? rocket->target->gameObject().GetComponent<Slot>() : nullptr;
        ASSERT_NE(cell, nullptr);
        sums.push_back(cell->x() + cell->y());
    }
    // Not strictly greater, because different cells can share a sum: (3, 5) and (4, 4) both give
    // 8.
    EXPECT_GE(sums[0], sums[1]);
    EXPECT_GE(sums[1], sums[2]);
    ASSERT_TRUE(RunToWin(60.0f));
    EXPECT_EQ(Session().GetMovesCount(), 0);
    EXPECT_EQ(bonusEntries, std::vector<int>{3});
}

TEST_F(CompleteBonusTest, ABombThatNeverFinishesEndsThePhaseAfterAboutEightSeconds) {
    // Set before the win, so that no bomb of the bonus can finish early.
    LingeringBomb::lingers = true;
    WinTheFirstMove("TestBombsBonus", 4);
    // Three bombs at once, then every bomb is told to explode and none ever finishes.
    ASSERT_TRUE(RunUntil([] { return !BombsBonus::FindPowerups().empty(); }, 5.0f));
    const float start = engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(RunToWin(20.0f));
    const float took = engine::Time::realtimeSinceStartup() - start;
    EXPECT_GT(took, 8.0f);
    EXPECT_LT(took, 9.0f);
    ASSERT_NE(Bonus(), nullptr);
    // Giving up on the bombs leaves the same flag set as a pressed skip. The three bombs are still
    // there and their moves are spent all the same.
    EXPECT_TRUE(Bonus()->IsSkipPressed);
    EXPECT_EQ(BombsBonus::FindPowerups().size(), 3u);
    EXPECT_EQ(Session().GetMovesCount(), 0);
}

TEST_F(CompleteBonusTest, BombsWithoutTemplatesSpendTheMovesAndLogTheMissingNameOnce) {
    // The scene's bombs bonus names bomb templates this registry lacks.
    WinTheFirstMove("BombsBonus", 21);
    ASSERT_TRUE(RunToWin(120.0f));
    // The passes are as large as with real bombs: a move is spent even when its bomb cannot be
    // made.
    EXPECT_EQ(bonusEntries, (std::vector<int>{20, 12, 4}));
    EXPECT_EQ(Session().GetMovesCount(), 0);
    int lines = 0;
    for (const char* name : {"BombH", "BombV", "BombX", "BombArea"}) {
        int named = 0;
        for (const std::string& line : log)
            named +=
                line.find(std::string("BombsBonus: no bomb template \"") + name + "\"") != std::string::npos ? 1 : 0;
        // The test does not fix which of the four names the bonus asks for, so each may be logged
        // once at most and at least one must be.
        EXPECT_LE(named, 1) << name;
        lines += named;
    }
    EXPECT_GE(lines, 1);
}

TEST_F(CompleteBonusTest, EachBombsPassFindsTheCellsOfTheLastOneRefilled) {
    // The tests' bombs take only their own cell: every pass leaves one hole per bomb, which the
    // board must refill before the next pass picks its cells.
    std::vector<int> holes; // active cells without chip or block, at each entry into `Bonus`
    StartToWait("TestBombsBonus", 21);
    // Added between StartToWait and the swap, which is why WinTheFirstMove is not used: the first
    // entry has to be counted too. `holes` is a local held by reference, and TearDown drops the
    // handler before any later mode change could reach it.
    Project::onPlayingModeChanged.Add([&holes](PlayingMode mode) {
        if (mode != PlayingMode::Bonus)
            return;
        int empty = 0;
        // A cell with a block counts as filled, since a chip is not expected there.
        for (const auto& [at, cell] : Slot::allActive)
            empty += cell && !cell->chip() && !cell->block() ? 1 : 0;
        holes.push_back(empty);
    });
    const std::vector<MatchThreeSwapRule::Move> found = Rule().FindMoves();
    ASSERT_FALSE(found.empty());
    const auto side =
        found.front().to.x > found.front().from.x ? Tavrik::GameCore::Side::Right : Tavrik::GameCore::Side::Top;
    Rule().SwapByPlayer(*Slot::HasSlot(found.front().from), side);
    ASSERT_TRUE(RunToWin(180.0f));
    EXPECT_EQ(bonusEntries, (std::vector<int>{20, 12, 4}));
    // The first zero is the settled board after the win; the other two show that the gaps left by
    // eight bombs were closed before the next pass.
    EXPECT_EQ(holes, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Session().GetMovesCount(), 0);
}

TEST_F(CompleteBonusTest, ABombsPassWithNoPlainChipToAimAtEndsTheBonus) {
    // On entering `Bonus` every chip leaves the board and nothing refills it: the bombs have no
    // cell to go to, and the pass spends no move.
    StartToWait("TestBombsBonus", 21);
    Project::onPlayingModeChanged.Add([](PlayingMode mode) {
        if (mode != PlayingMode::Bonus)
            return;
        // Without an enabled session manager the generators drop nothing, so the board stays as
        // empty as the loop below leaves it.
        if (SessionAssistant* manager = SessionAssistant::instance.Get())
            manager->SetEnabled(false);
        for (const auto& [at, cell] : Slot::all)
            if (IChip* chip = cell ? cell->chip() : nullptr) {
                // The cell lets go of the chip before it is killed, so the cell reads as empty
                // when the bonus looks for a target.
                cell->DetachContent(chip);
                chip->Kill();
            }
    });
    const std::vector<MatchThreeSwapRule::Move> found = Rule().FindMoves();
    ASSERT_FALSE(found.empty());
    const auto side =
        found.front().to.x > found.front().from.x ? Tavrik::GameCore::Side::Right : Tavrik::GameCore::Side::Top;
    Rule().SwapByPlayer(*Slot::HasSlot(found.front().from), side);
    ASSERT_TRUE(RunToWin(180.0f));
    EXPECT_EQ(bonusEntries, std::vector<int>{20});
    // With nothing spent the bonus must end by itself; going round for another pass would repeat
    // the same state and add a second entry.
    EXPECT_EQ(Session().GetMovesCount(), 20);
}

TEST_F(CompleteBonusTest, AutoPlayWithOneMoveLeftStillSwaps) {
    // Played on the first board, which has moves (once the goals are met the generators' universal
    // chips leave few). The bonus spends the move; the swap spends none and sets no mode.
    StartToWait("AutoPlayBonus", 1);
    // The bonus is made and started by hand, not by the rule, so the level is still in `Wait` and
    // any change of mode would be the bonus's own doing.
    AutoPlayBonus* autoplay = Content::Emit<AutoPlayBonus>("AutoPlayBonus");
    ASSERT_NE(autoplay, nullptr);
    autoplay->StartCoroutine(autoplay->Logic());
    // No frame has run since StartCoroutine, so this also shows that the logic's first step runs
    // inside that call.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), AutoPlayBonus::kTimeScale);
    ASSERT_TRUE(RunUntil([this] { return Session().swapEvent == 1 && !Rule().swaping; }, 5.0f));
    EXPECT_EQ(Session().GetMovesCount(), 0);
    // The two chips that changed places, which proves a real swap was made with the last move.
    EXPECT_EQ(MatchThreeSwapRule::lastSwaped.size(), 2u);
    EXPECT_EQ(Rule().GetMode(), PlayingMode::Wait);
    EXPECT_FALSE(Logged(LevelRule::kModeRefused));
}

TEST_F(CompleteBonusTest, AutoPlayWithoutAnyMoveGivesTenPointsATenthOfASecondApart) {
    StartToWait("AutoPlayBonus", 5);
    // A board of universal chips has no move, no match and nothing to shuffle.
    for (const auto& [at, cell] : Slot::all)
        if (IChip* chip = cell->chip())
            ISlotContent::Repaint(*chip, ItemColor::Universal);
    AutoPlayBonus* autoplay = Content::Emit<AutoPlayBonus>("AutoPlayBonus");
    ASSERT_NE(autoplay, nullptr);
    std::vector<std::pair<int, float>> burns; // score and game time after each move spent
    const int before = Session().score;
    int moves = Session().GetMovesCount();
    autoplay->StartCoroutine(autoplay->Logic());
    // The condition doubles as a recorder that looks once per frame. Two moves spent within one
    // frame would leave a single entry, so the later check for five entries also shows that they
    // were spent in separate frames.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Session().GetMovesCount() != moves) {
                moves = Session().GetMovesCount();
                burns.emplace_back(Session().score - before, engine::Time::time());
            }
            return moves == 0;
        },
        10.0f));
    ASSERT_EQ(burns.size(), 5u);
    for (std::size_t i = 0; i < burns.size(); ++i) {
        // Scores are running totals since the start: 10, 20, 30, 40 and 50.
        EXPECT_EQ(burns[i].first, 10 * static_cast<int>(i + 1));
        if (i > 0) {
            // Measured in game time, which the bonus may speed up; the small tolerance absorbs
            // float rounding.
            EXPECT_GE(burns[i].second - burns[i - 1].second, 0.1f - 1e-4f);
        }
    }
}

TEST_F(CompleteBonusTest, SkipEndsEachBonusWithTheMovesLeft) {
    const struct { const char* bonus; } cases[] = {{"AirstrikeBonus"}, {"TestBombsBonus"}, {"AutoPlayBonus"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bonus);
        engine::GameObject& object = engine::GameObject::Create("SkipBonus");
        // Made before the level is won, so the panel is there to be shown when the bonus begins.
        SkipBonus& panel = object.AddComponent<SkipBonus>();
        WinTheFirstMove(c.bonus, 21);
        ASSERT_TRUE(panel.activeSelf());
        const int scoreAtSkip = Session().score;
        const int movesAtSkip = Session().GetMovesCount();
        // Bombs can already lie on the board at the press, and only those placed afterwards take a
        // move away from the skip reward.
        const auto bombsAtSkip = static_cast<int>(BombsBonus::FindPowerups().size());
        panel.OnSkipBonus();
        ASSERT_TRUE(RunToWin(60.0f));
        ASSERT_NE(Bonus(), nullptr);
        EXPECT_TRUE(Bonus()->IsSkipPressed);
        EXPECT_EQ(Session().GetMovesCount(), 0);
        // No second pass: the skip spent what the bonus had not.
        EXPECT_EQ(bonusEntries.size(), 1u);
        EXPECT_FALSE(panel.activeSelf());
        if (std::string(c.bonus) == "TestBombsBonus") {
            // Placing a bomb scores nothing and the detonations never start: every move not
            // given to a bomb after the press is worth 20 points.
            const auto bombs = static_cast<int>(BombsBonus::FindPowerups().size()) - bombsAtSkip;
            // With 20 moves at the press and eight bombs placed after it, the other twelve give 20
            // * 12 = 240 points.
            EXPECT_EQ(Session().score - scoreAtSkip, 20 * (movesAtSkip - bombs));
        } else {
            // Only a lower bound: up to eight moves may already be in use, and what they do can
            // score as well.
            EXPECT_GE(Session().score - scoreAtSkip, 20 * (movesAtSkip - 8));
        }
        // SetUp does not empty these two lists, so they are cleared by hand. The TearDown and
        // SetUp pair gives the next case a fresh board, and after the last case leaves one for
        // GoogleTest's own TearDown.
        bonusEntries.clear();
        log.clear();
        TearDown();
        SetUp();
    }
}

TEST_F(CompleteBonusTest, ALevelWhoseBonusCannotBeMadeIsWonWithAWarning) {
    // Two ways to fail: a name the registry does not hold, and one it does hold whose template is
    // no bonus.
    const struct {
        const char* bonus;
        const char* warning;
    } cases[] = {
        {"NoSuchBonus", "Levels/level_00000013: the bonus \"NoSuchBonus\" names no template"},
        {"ScoreLabel", "Levels/level_00000013: the bonus \"ScoreLabel\" is not an end-of-level bonus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bonus);
        StartToWait(c.bonus, 21);
        const std::vector<MatchThreeSwapRule::Move> found = Rule().FindMoves();
        ASSERT_FALSE(found.empty());
        const auto side =
            found.front().to.x > found.front().from.x ? Tavrik::GameCore::Side::Right : Tavrik::GameCore::Side::Top;
        Rule().SwapByPlayer(*Slot::HasSlot(found.front().from), side);
        ASSERT_TRUE(RunToWin(120.0f));
        EXPECT_TRUE(Logged(c.warning));
        EXPECT_EQ(Bonus(), nullptr);
        // The rule still enters `Bonus` once, then goes on to the win with all 20 moves unspent.
        EXPECT_EQ(bonusEntries, std::vector<int>{20});
        EXPECT_EQ(Session().GetMovesCount(), 20);
        bonusEntries.clear();
        log.clear();
        TearDown();
        SetUp();
    }
}

TEST_F(CompleteBonusTest, ALevelLeftDuringItsBonusLeavesNoPanelForTheNext) {
    engine::GameObject& object = engine::GameObject::Create("SkipBonus");
    engine::Button& button = engine::GameObject::Create("BtnSkip").AddComponent<engine::Button>();
    SkipBonus& panel = object.AddComponent<SkipBonus>();
    panel.BtnSkip = &button;
    WinTheFirstMove("AirstrikeBonus", 21);
    ASSERT_TRUE(panel.activeSelf());
    panel.OnSkipBonus();
    // The press locks the button, and this is the state that must not carry over to the next
    // level.
    EXPECT_FALSE(button.interactable());
    // Left mid-bonus (as quitting does), then the next level starts.
    Rule().Kill();
    FieldAssistant::main->RemoveField();
    RunFrames(1);
    StartToWait("AirstrikeBonus", 21);
    // Starting a level has to reset the panel and its button even though the bonus they served
    // never reached its end.
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(button.interactable());
}

TEST_F(CompleteBonusTest, AutoPlayWorksUnderTheSwapRuleOnly) {
    const AutoPlayBonus* autoplay = Content::GetTemplate<AutoPlayBonus>("AutoPlayBonus");
    ASSERT_NE(autoplay, nullptr);
    const MatchThreeSwapRule* swap = Content::GetTemplate<MatchThreeSwapRule>("MatchThreeSwapRule");
    ASSERT_NE(swap, nullptr);
    SessionInfo session;
    // The session's reference is not const while the template is, hence the cast; the template is
    // only asked about, never run.
    session.rule = engine::Ref<LevelRule>(const_cast<MatchThreeSwapRule*>(swap));
    EXPECT_TRUE(autoplay->IsCompatibleWith(session));
    engine::GameObject& object = engine::GameObject::Create("OtherRule");
    session.rule = engine::Ref<LevelRule>(&object.AddComponent<GoalTestRule>());
    EXPECT_FALSE(autoplay->IsCompatibleWith(session));
    // An empty rule must give a plain false, not a crash.
    session.rule = engine::Ref<LevelRule>();
    EXPECT_FALSE(autoplay->IsCompatibleWith(session));
}

} // namespace
