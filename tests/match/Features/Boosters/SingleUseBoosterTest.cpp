/*
 * Runs the boosters that act without a pick and checks what they leave behind. Use gives the
 * player one item, puts the booster in the current session and runs frames until the assistant has
 * no booster left, so a level must have been started before. The paint walk, the target search and
 * the chips provider are also called directly, some with fixed random seeds that make each run
 * repeatable. Log lines are gathered for the whole test, so that refusals can be checked by their
 * message.
 */
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Xml.h"
#include "engine/runtime/Time.h"

#include "board/Effects/StrikeEffect.h"
#include "board/Items/Chips/Pearl.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/IChip.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/ObjectTag.h"
#include "core/Assistants/GameCore/Utils.h"
#include "match/Features/Boosters/BombBoopsters/BombBoopsters.h"
#include "match/Features/Boosters/BoosterFixture.h"
#include "match/Features/Boosters/DirectionalBomb/DirectionalBombBooster.h"
#include "match/Features/Boosters/ExtraMoves/ExtraMovesBooster.h"
#include "match/Features/Boosters/Paint/PaintBooster.h"
#include "match/Features/Boosters/Pearl/ChipsProvider.h"
#include "match/Features/Boosters/Pearl/PearlBooster.h"
#include "match/Features/Boosters/Surprise/SurpriseBooster.h"
#include "match/LevelGoals/CollectionGoal.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The single-use boosters on the sample level (a swap level with one chip goal), run by the rule
// through the session's chosen booster as a button press would.
class SingleUseBoosterTest : public BoosterTest {
protected:
    void SetUp() override {
        // The base comes first because it creates the registry that is extended here.
        BoosterTest::SetUp();
        for (const char* name : {"Pearl", "CollectFly"})
            registry->cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        registry->Initialize();
        logToken = engine::Log::Subscribe([this](engine::LogType, const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        // The handler holds `this`, so it must be removed while the fixture is still alive.
        engine::Log::Unsubscribe(logToken);
        BoosterTest::TearDown();
    }

    // Chooses `booster` with one item and runs frames until the item is spent or the run ends.
    void Use(IBooster& booster, float seconds = 5.0f) {
        CurrentUser::main()->Item(booster.itemID, 1);
        SessionInfo::current->mBooster = engine::Ref<ILiveContent>(&booster);
        // Chosen until the rule starts it, running until it ends, then none.
        ASSERT_TRUE(
            RunUntil([] { return BoosterAssistant::CurrentState() == BoosterAssistant::State::None; }, seconds));
    }

    // A scene object tagged `word`; the tag registers when the object first activates.
    static void Tagged(const char* name, const char* word) {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.SetActive(false);
        object.AddComponent<ObjectTag>().tag = word;
        object.SetActive(true);
    }
    // Called before the run by the tests whose booster has a flight effect.
    static void AddEmitter() { Tagged("Bottom", "BottomDeep"); }
    static StrikeEffect* Flight() { return Content::GetTemplate<StrikeEffect>("NodeFly"); }
    static std::size_t Pearls() { return ILiveContent::GetAll<Pearl>().size(); }
    // Looks for a part of a line in everything logged so far; a test that cares only about new
    // lines must clear `log` first.
    bool Logged(const std::string& part) const {
        return std::any_of(log.begin(), log.end(),
                           [&part](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    std::vector<std::string> log;
    int logToken = 0;
};

// Starts the booster by hand and not through Use, because it needs the time at which the logic
// begins and each arrival after it.
TEST_F(SingleUseBoosterTest, ExtraMovesWithoutAnEffectAddOneMoveEveryFifthOfASecond) {
    SessionInfo& session = StartLevel();
    ExtraMovesBooster& booster = Template<ExtraMovesBooster>("Moves", ItemID::extramoves);
    CurrentUser::main()->Item(ItemID::extramoves, 1);
    session.mBooster = engine::Ref<ILiveContent>(&booster);
    ASSERT_TRUE(RunUntil([] { return BoosterAssistant::main->currentLogic.IsValid(); }, 1.0f));
    const float start = engine::Time::time();
    int moves = session.GetMovesCount();
    std::vector<float> arrivals;
    RunUntil(
        [&] {
            // The count is compared on every frame, so two moves added in one frame would give a
            // single arrival and the list would stay short of five.
            if (session.GetMovesCount() != moves) {
                arrivals.push_back(engine::Time::time() - start);
                moves = session.GetMovesCount();
            }
            return arrivals.size() == 5 && Count(ItemID::extramoves) == 0;
        },
        3.0f);
    // The result of RunUntil is not used; a run that is too slow or adds too few moves is caught
    // here.
    ASSERT_EQ(arrivals.size(), 5u);
    for (std::size_t i = 0; i < arrivals.size(); ++i)
        EXPECT_NEAR(arrivals[i], 0.1f + 0.2f * static_cast<float>(i), 0.05f) << i;
}

TEST_F(SingleUseBoosterTest, ExtraMovesWithTheirFlightsAddEachMoveOnArrival) {
    SessionInfo& session = StartLevel();
    AddEmitter();
    Tagged("Moves", "MovesCounter");
    ExtraMovesBooster& booster = Template<ExtraMovesBooster>("Moves", ItemID::extramoves);
    booster.effect = engine::Ref<StrikeEffect>(Flight());
    const int moves = session.GetMovesCount();
    // The flights need time, but Use returns only when the booster has ended, so all five moves
    // must have arrived by then.
    Use(booster);
    EXPECT_EQ(session.GetMovesCount(), moves + 5);
    EXPECT_EQ(Count(ItemID::extramoves), 0);
}

TEST_F(SingleUseBoosterTest, ThePaintWalkTakesDistinctNeighboursAndAllOfASmallPool) {
    StartLevel();
    std::vector<Slot*> board;
    for (const auto& [at, ref] : Slot::allActive)
        board.push_back(ref.Get());
    // The walk is random, so the rules are checked for twenty fixed seeds, and a failing one can
    // be repeated.
    for (int seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        const std::vector<Slot*> walk = PaintBooster::Walk(board, 12);
        ASSERT_EQ(walk.size(), 12u);
        // A set drops duplicates, so a size of 12 proves that no cell was taken twice.
        EXPECT_EQ(std::set<Slot*>(walk.begin(), walk.end()).size(), 12u);
        for (std::size_t i = 1; i < walk.size(); ++i) {
            // A step is to a neighbour unless every neighbour was taken already (a jump).
            bool near = false, stuck = true;
            for (const Slot::Side side : Tavrik::GameCore::Utils::allSides)
                if (Slot* n = walk[i - 1]->Item(side)) {
                    near = near || n == walk[i];
                    // Searches only the cells taken before step i: for i = 3 these are entries 0,
                    // 1 and 2. One neighbour that is not among them makes `stuck` false, and then
                    // the step must have gone to a neighbour.
                    stuck = stuck && std::find(walk.begin(), walk.begin() + static_cast<std::ptrdiff_t>(i), n) !=
                                         walk.begin() + static_cast<std::ptrdiff_t>(i);
                }
            EXPECT_TRUE(near || stuck) << "seed " << seed << " step " << i;
        }
    }
    // Asking for 12 cells out of 5 must give those five and end, without looking for more. The
    // order is random, so sets are compared.
    const std::vector<Slot*> small(board.begin(), board.begin() + 5);
    const std::vector<Slot*> all = PaintBooster::Walk(small, 12);
    EXPECT_EQ(std::set<Slot*>(all.begin(), all.end()), std::set<Slot*>(small.begin(), small.end()));
    EXPECT_TRUE(PaintBooster::Walk({}, 12).empty());
}

TEST_F(SingleUseBoosterTest, PaintOnFewerColouredCellsThanItsCountRepaintsThemAllInOneLevelColour) {
    SessionInfo& session = StartLevel();
    std::vector<Slot*> coloured;
    for (const auto& [at, ref] : Slot::allActive)
        if (Slot* cell = ref.Get(); cell && cell->chip()) {
            // The first five cells with a physical colour are kept and the other simple chips
            // become Universal, which leaves the paint too few cells to choose from.
            if (coloured.size() < 5 && ItemColorUtils::IsPhysicalColor(cell->color()))
                coloured.push_back(cell);
            else if (auto* chip = dynamic_cast<SimpleChip*>(cell->chip()))
                chip->SetColor(ItemColor::Universal);
        }
    ASSERT_EQ(coloured.size(), 5u);
    // Checked again after the loop, to be sure that recolouring the other chips left these five
    // alone.
    for (Slot* cell : coloured)
        ASSERT_TRUE(ItemColorUtils::IsPhysicalColor(cell->color()));
    Use(Template<PaintBooster>("Paint", ItemID::paint));
    // The new colour is random, so it is read from the first cell. It must be one of the level's
    // own colours, and the other cells must share it.
    const ItemColor color = coloured.front()->color();
    bool inMask = false;
    for (const auto& [key, value] : session.colorMask())
        inMask = inMask || value == color;
    EXPECT_TRUE(inMask) << kItemColorTable.ToString(color);
    for (Slot* cell : coloured)
        EXPECT_EQ(cell->color(), color);
    EXPECT_EQ(Count(ItemID::paint), 0);
}

TEST_F(SingleUseBoosterTest, AChipsProviderDeliversTwoChipsEveryFifthCycleAndWritesItsState) {
    StartLevel();
    Pearl* pearl = Content::GetTemplate<Pearl>();
    ASSERT_NE(pearl, nullptr);
    // Both ends of the period are 5, which makes the drawn countdown certain, while the count may
    // vary between its ends.
    auto provider = std::make_shared<ChipsProvider>(Tavrik::GameCore::IntRange(5, 5), Tavrik::GameCore::IntRange(2, 3),
                                                    std::vector<engine::Ref<IChip>>{engine::Ref<IChip>(*pearl)});
    EXPECT_EQ(provider->moves, 5);

    pugi::xml_document document;
    pugi::xml_node written = document.append_child("provider");
    provider->Serialize(written);
    EXPECT_EQ(engine::Xml::ToText(written, engine::Xml::Layout::Compact),
              "<provider moves=\"5\" period=\"(5,5)\" count=\"(2,3)\" templates=\"Pearl\"/>");
    // Reads back the node just written, so writing and reading are checked against each other as
    // well as against the fixed text above.
    const std::shared_ptr<ChipsProvider> read = ChipsProvider::Read(written);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->moves, 5);
    EXPECT_EQ(read->movesPeriod, provider->movesPeriod);
    EXPECT_EQ(read->chipsCount, provider->chipsCount);
    EXPECT_EQ(read->TemplateNames(), "Pearl");

    BoosterAssistant& host = *BoosterAssistant::main;
    // The provider's routines need a component to run on, and the booster assistant serves as
    // host. The ASSERT leaves only this lambda, so the checks after a call still run.
    auto runToEnd = [&](engine::Routine routine) {
        const engine::RoutineHandle running = host.StartCoroutine(std::move(routine));
        ASSERT_TRUE(RunUntil([&] { return !running.IsRunning(); }, 3.0f));
    };
    // Four cycles only count down, from 5 to 4, 3, 2 and 1, and bring no pearl.
    for (int cycle = 1; cycle <= 4; ++cycle) {
        runToEnd(provider->GetReactorLogic());
        EXPECT_EQ(Pearls(), 0u) << cycle;
        EXPECT_EQ(provider->moves, 5 - cycle);
    }
    // The fifth cycle uses up the countdown, delivers two pearls and draws a new countdown from
    // the period, which can only be 5 again.
    runToEnd(provider->GetReactorLogic());
    EXPECT_EQ(Pearls(), 2u);
    EXPECT_EQ(provider->moves, 5);
    runToEnd(provider->AddChips(-1));
    // This call may bring 2 or 3 chips on top of the 2 already there, so 4 and 5 are both right.
    EXPECT_TRUE(Pearls() == 4u || Pearls() == 5u) << Pearls();
}

TEST_F(SingleUseBoosterTest, AProviderWithABadRangeOrAnUnknownTemplateIsNotRead) {
    struct Case {
        const char* period;
        const char* templates;
        const char* logged;
    };
    // Each case spoils one attribute and leaves the others readable. The second has a known name
    // beside the unknown one, so a single bad name must reject the whole provider.
    const Case cases[] = {
        {"5..5", "Pearl", "Can't to parse "},
        {"(5,5)", "Pearl,Nothing", "\"templates\""},
    };
    for (const Case& c : cases) {
        pugi::xml_document document;
        pugi::xml_node xml = document.append_child("provider");
        xml.append_attribute("moves").set_value("3");
        xml.append_attribute("period").set_value(c.period);
        xml.append_attribute("count").set_value("(2,3)");
        xml.append_attribute("templates").set_value(c.templates);
        // Cleared for each case, so that a line from the first cannot satisfy the check of the
        // second.
        log.clear();
        EXPECT_EQ(ChipsProvider::Read(xml), nullptr) << c.period << " " << c.templates;
        EXPECT_TRUE(Logged(c.logged)) << c.logged;
    }
}

TEST_F(SingleUseBoosterTest, EachPearlBoosterBringsEightPearlsAndAddsItsOwnProvider) {
    SessionInfo& session = StartLevel();
    PearlBooster& booster = Template<PearlBooster>("Pearls", ItemID::pearl);
    Use(booster);
    EXPECT_EQ(Pearls(), 8u);
    ASSERT_EQ(session.reactions.size(), 1u);
    // Lets the board come to rest before the same template is chosen a second time.
    ASSERT_TRUE(RunUntil([] { return Mode() == PlayingMode::Wait; }, 10.0f));
    Use(booster);
    // The second use adds a provider beside the first and does not replace it, so both go on with
    // their own countdown.
    EXPECT_EQ(session.reactions.size(), 2u);
}

TEST_F(SingleUseBoosterTest, BombsWithoutAPlainChipBecomeMoves) {
    SessionInfo& session = StartLevel();
    AddEmitter();
    // Made in this match step: no chip may take a bomb.
    for (const auto& [at, ref] : Slot::allActive)
        if (Slot* cell = ref.Get(); cell && cell->chip())
            cell->chip()->birthDate = session.rule->matchDate;
    DirectionalBombBooster& booster = Template<DirectionalBombBooster>("Bombs", ItemID::DirectionalBombBooster);
    booster.effect = engine::Ref<StrikeEffect>(Flight());
    // Checked before the run, so that the moves counted below can only come from bombs that found
    // no place.
    EXPECT_TRUE(booster.FindTargets(false).empty());
    const int moves = session.GetMovesCount();
    Use(booster);
    // Each of the four bombs turns into one move.
    EXPECT_EQ(session.GetMovesCount(), moves + 4);
}

TEST_F(SingleUseBoosterTest, TheDirectionalBombsLandOnFourCellsInLaunchOrder) {
    StartLevel();
    AddEmitter();
    DirectionalBombBooster& booster = Template<DirectionalBombBooster>("Bombs", ItemID::DirectionalBombBooster);
    booster.effect = engine::Ref<StrikeEffect>(Flight());
    CurrentUser::main()->Item(booster.itemID, 1);
    SessionInfo::current->mBooster = engine::Ref<ILiveContent>(&booster);
    // Collects the target cells in launch order. It is a copy, because the running booster that
    // owns the stack is gone once it has finished.
    std::vector<engine::Ref<Slot>> launched;
    auto cells = [&launched] {
        std::set<const Slot*> distinct;
        for (const engine::Ref<Slot>& ref : launched)
            distinct.insert(ref.Get());
        return distinct.size();
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            // The cast gives null while no bomb booster is running. The copy is renewed only when
            // the stack has grown, so the longest state seen is the one that remains.
            if (auto* live = dynamic_cast<BombBoopsters*>(BoosterAssistant::main->currentLogic.Get());
                live && live->stack.size() > launched.size())
                launched = live->stack;
            return Count(booster.itemID) == 0;
        },
        5.0f));
    ASSERT_EQ(launched.size(), 4u);
    // Four entries alone could name one cell twice, so the distinct cells are counted too.
    EXPECT_EQ(cells(), 4u);
    // Compared by position, so the right bombs in another order would fail as well.
    const char* expected[] = {"hB", "XB", "vB", "SB"};
    for (std::size_t i = 0; i < launched.size(); ++i) {
        const Slot* cell = launched[i].Get();
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->chip(), nullptr) << i;
        EXPECT_EQ(cell->chip()->shortName, expected[i]) << i;
    }
}

TEST_F(SingleUseBoosterTest, TargetsAreValuedByOpenGoalsOnlyAndEqualValuesFallEitherWay) {
    SessionInfo& session = StartLevel();
    DirectionalBombBooster& booster = Template<DirectionalBombBooster>("Bombs", ItemID::DirectionalBombBooster);
    auto valued = [&] {
        int count = 0;
        for (const BombBoopsters::Target& target : booster.FindTargets(false))
            count += target.value > 0 ? 1 : 0;
        return count;
    };
    // The chip goal is still open, since the fixture has set its count out of reach, so some cells
    // must be worth more than zero.
    EXPECT_GT(valued(), 0);
    auto* goal = dynamic_cast<CollectionGoal*>(session.goals.front().Get());
    ASSERT_NE(goal, nullptr);
    // A count of 0 leaves nothing to collect. The cells lose their value but remain targets, one
    // for each active slot.
    goal->count = 0;
    EXPECT_EQ(valued(), 0);
    EXPECT_EQ(booster.FindTargets(false).size(), Slot::allActive.size());

    Slot* a = Slot::HasSlot(1, 1);
    Slot* b = Slot::HasSlot(2, 2);
    std::set<Slot*> chosen;
    for (int seed = 1; seed <= 30; ++seed) {
        engine::Random::InitState(seed);
        // Two cells share the highest value 3 and the third has 1. Over the thirty seeds both of
        // the first two must turn up and the third never.
        chosen.insert(BombBoopsters::ChooseTarget({{a, 3}, {b, 3}, {Slot::HasSlot(3, 3), 1}}));
    }
    EXPECT_EQ(chosen, (std::set<Slot*>{a, b}));
    // With no targets there is no cell to return, and callers get null.
    EXPECT_EQ(BombBoopsters::ChooseTarget({}), nullptr);
}

TEST_F(SingleUseBoosterTest, ASurpriseRunsAValidInnerBoosterAndSpendsItsOwnItem) {
    SessionInfo& session = StartLevel();
    PaintBooster& paint = Template<PaintBooster>("Paint", ItemID::paint);
    PearlBooster& pearl = Template<PearlBooster>("Pearls", ItemID::pearl);
    ExtraMovesBooster& moves = Template<ExtraMovesBooster>("Moves", ItemID::extramoves);
    SurpriseBooster& surprise = Template<SurpriseBooster>("Surprise", ItemID::surprise);
    // Only the moves booster is expected to be valid here, so the choice must fall on it for every
    // seed although it is drawn at random.
    surprise.boostersInside = {engine::Ref<ISingleUseBooster>(paint), engine::Ref<ISingleUseBooster>(pearl),
                               engine::Ref<ISingleUseBooster>(moves)};
    for (int seed = 1; seed <= 10; ++seed) {
        engine::Random::InitState(seed);
        SurpriseBooster* copy = Content::Emit<SurpriseBooster>(&surprise);
        ASSERT_NE(copy, nullptr);
        copy->Initialize(); // as the run does: the choice stays
        const ISingleUseBooster* inner = copy->logic.Get();
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->gameObject().GetName(), "Moves") << seed;
        // The chosen booster hangs below the surprise that holds it, so killing the surprise must
        // end it too.
        EXPECT_EQ(inner->transform().parent(), &copy->transform());
        copy->Kill();
        EXPECT_TRUE(inner->IsKilled());
    }

    // Gives the player items of the inner booster as well, to show that its effect is had without
    // spending them: the three must still be there at the end.
    CurrentUser::main()->Item(ItemID::extramoves, 3);
    const int before = session.GetMovesCount();
    Use(surprise);
    EXPECT_EQ(session.GetMovesCount(), before + 5);
    EXPECT_EQ(Count(ItemID::surprise), 0);
    EXPECT_EQ(Count(ItemID::extramoves), 3);
}

TEST_F(SingleUseBoosterTest, ASurpriseWithNothingValidInsideEndsUnspent) {
    StartLevel();
    PaintBooster& paint = Template<PaintBooster>("Paint", ItemID::paint);
    SurpriseBooster& surprise = Template<SurpriseBooster>("Surprise", ItemID::surprise);
    surprise.boostersInside = {engine::Ref<ISingleUseBooster>(paint)};
    // Counted before the run, so the check below sees only what this use adds.
    const std::size_t used = Events("Booster Used");
    Use(surprise);
    // The run has ended but the item is still there, which is the case where Use returns without
    // anything being spent.
    EXPECT_EQ(Count(ItemID::surprise), 1);
    EXPECT_EQ(Events("Booster Used"), used);
    EXPECT_TRUE(Logged(SurpriseBooster::kNoChoice));
}

} // namespace
