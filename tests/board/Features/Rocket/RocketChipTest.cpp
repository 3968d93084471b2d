// The rocket chip on small boards of test chips: which cells it may aim at, the shared stack of
// targeted cells, the single flight and the two mixes.

#include "board/Features/Rocket/RocketChip.h"

#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/BoardContentFixture.h"
#include "board/Effects/NodeEffect.h"
#include "board/Features/Ingredient/IngredientChip.h"
#include "board/Features/Shell/Shell.h"
#include "board/Items/Mixes/IChipMix.h"
#include "board/Items/Reaction.h"
#include "board/TestPieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class RocketChipTest : public BoardContentTest {
protected:
    // The stack of targeted cells is shared by all rockets. A cell left from an earlier test would
    // be skipped as a target, so it is emptied on both sides of each test.
    void SetUp() override {
        BoardContentTest::SetUp();
        RocketChip::stack.clear();
        Prefab("Rocket", R"({"components": [{"type": "RocketChip", "shortName": "JM", "_color": "Blue",
            "mixingPriority": 5, "mixingNodeEffect": {"prefab": "Flight"}}]})");
        Prefab("Flight", R"({"components": [{"type": "NodeEffect", "speed": [4, 4]}]})");
        Prefab("Bomb", R"({"components": [{"type": "BombChip"}]})");
        Prefab("ItemMix", R"({"components": [{"type": "IMixableChipMix"}]})");
        MakeContent({"Slot", "Rocket", "Flight", "Bomb", "ItemMix"});
    }

    void TearDown() override {
        RocketChip::stack.clear();
        BoardContentTest::TearDown();
    }

    // A row of `width` active cells.
    void Row(int width) {
        MakeCells({std::string(static_cast<std::size_t>(width), '#')});
        // The area is `width` cells wide and one high. The active cells are worked out again after
        // the change, as targets are looked for among them.
        session.active = {{0, 0}, {width, 1}};
        Slot::CalculateActiveSlots();
        session.playing = false; // pieces stay in their cells
    }

    // Comes from the prefab, unlike the test chips, because the mixes need its colour and its
    // flight effect.
    RocketChip& Rocket(int2 at) {
        RocketChip* rocket = Content::Emit<RocketChip>("Rocket");
        rocket->Setup(&At(at));
        return *rocket;
    }
    TestChip& Chip(int2 at) { return Put<TestChip>(At(at), "Chip_" + std::to_string(at.x)); }

    // One open goal worth `values` per cell (0 elsewhere).
    void Values(std::map<int, int> values) {
        // Each call adds another open goal, so values for one cell can add up. The map is captured
        // by copy because the goal outlives this call.
        session.allGoals.push_back(BoardSession::Goal{[] { return false; },
                                                      [values](Slot& cell) {
                                                          const auto found = values.find(cell.position.x);
                                                          return found == values.end() ? 0 : found->second;
                                                      }});
    }

    static std::set<int> Columns(const std::vector<RocketChip::Target>& targets) {
        std::set<int> columns;
        for (const RocketChip::Target& t : targets)
            columns.insert(t.slot->position.x);
        return columns;
    }
    // An empty cell counts as struck, so this is only meaningful for a column that held a chip
    // before.
    static bool Struck(int x) {
        const IChip* chip = At({x, 0}).chip();
        return !chip || chip->destroying();
    }
    // Like a timeout without a failure: when the time is up it just returns, and the checks after
    // it have to notice.
    void RunUntil(const std::function<bool()>& done, float seconds) {
        const float end = engine::Time::time() + seconds;
        while (!done() && engine::Time::time() < end)
            RunFrames(1);
    }
};

} // namespace

// A chip that is a bomb: it explodes when destroyed, and notes when it was hit.
class BombChip : public TestChip, public IBomb {
    ENGINE_OBJECT(BombChip, TestChip)

public:
    engine::Routine PreDestroying() override { co_return; }
    // Left empty so that going off changes nothing else on the board.
    void Explode() override {}
};

ENGINE_REGISTER(BombChip) {}

// Each column holds one reason for refusal, so a lost rule shows up as an extra column in the
// result. The rocket's own cell 0 must not appear either.
TEST_F(RocketChipTest, FindTargetsSkipsWhatNoRocketMayStrike) {
    Row(9);
    RocketChip& rocket = Rocket({0, 0});
    Chip({1, 0});                               // a candidate
    Chip({2, 0}).birthDate = session.date;      // born in this match pass
    Put<TestStatue>(At({3, 0}));                // cannot be destroyed
    Chip({4, 0}).StartDestroying();             // already going
    Rocket({5, 0});                             // another rocket
    Chip({6, 0});                               // in the stack below
    Put<BombChip>(At({7, 0}));                  // a bomb: only with `any`
    // The cell is reserved as if another rocket were already flying there.
    RocketChip::stack.emplace_back(At({6, 0})); // cell 8 stays empty

    EXPECT_EQ(Columns(rocket.FindTargets(true)), (std::set<int>{1, 7}));
    EXPECT_EQ(Columns(rocket.FindTargets(false)), (std::set<int>{1}));
}

// Asked both ways, to show that `any` lets bombs in but not ingredients.
TEST_F(RocketChipTest, IngredientsAreNeverTargets) {
    Row(3);
    RocketChip& rocket = Rocket({0, 0});
    Put<IngredientChip>(At({1, 0}), "IngredientChip");
    Chip({2, 0});
    EXPECT_EQ(Columns(rocket.FindTargets(true)), (std::set<int>{2}));
    EXPECT_EQ(Columns(rocket.FindTargets(false)), (std::set<int>{2}));
}

// The big shell also covers cell 3, which holds no chip of its own and is still offered. Cell 1 is
// empty and stays out.
TEST_F(RocketChipTest, AShellCellIsAlwaysACandidate) {
    Row(4);
    RocketChip& rocket = Rocket({0, 0});
    Shell& shell = Put<Shell>(At({2, 0}), "Shell");
    shell.birthDate = session.date; // would rule out any other piece
    shell.BigSetup(At({2, 0}));
    EXPECT_EQ(Columns(rocket.FindTargets(false)), (std::set<int>{2, 3}));
}

// Values of open goals are summed per cell: column 2 gets 3 - 1 = 2, column 1 gets 7 + 0. The
// completed goal's 100 is in neither total.
TEST_F(RocketChipTest, OnlyOpenGoalsGiveValuesAndWithoutASessionNoGoalIsOpen) {
    Row(3);
    RocketChip& rocket = Rocket({0, 0});
    Chip({1, 0});
    Chip({2, 0});
    Values({{1, 7}, {2, 3}});
    session.allGoals.push_back(BoardSession::Goal{[] { return true; }, [](Slot&) { return 100; }}); // complete
    Values({{2, -1}});

    std::map<int, int> valued;
    for (const RocketChip::Target& t : rocket.FindTargets(true))
        valued[t.slot->position.x] = t.value;
    EXPECT_EQ(valued, (std::map<int, int>{{1, 7}, {2, 2}}));

    // Targets are still found without a session, but there are no goals to ask, so every value is
    // 0.
    BoardSession::ClearCurrent(session);
    for (const RocketChip::Target& t : rocket.FindTargets(true))
        EXPECT_EQ(t.value, 0) << t.slot->position.ToString();
    // Put back so that the rest of the test and its tear-down find the session current again.
    BoardSession::SetCurrent(session);
}

// Column 4 is worth 10 and column 2 is worth 5, the others 0. The rocket that chooses first
// reserves 4, so the second has to settle for 2. Without the shared stack both would fly to 4.
TEST_F(RocketChipTest, TwoRocketsInOneFrameTakeTheBestAndTheNextBestCell) {
    Row(6);
    RocketChip& first = Rocket({0, 0});
    RocketChip& second = Rocket({1, 0});
    for (int x = 2; x < 6; ++x)
        Chip({x, 0});
    Values({{4, 10}, {2, 5}});
    // The rockets destroy themselves on landing, after which the plain references above must not
    // be used.
    const engine::Ref<RocketChip> refs[2] = {first, second};
    first.StartDestroying();
    second.StartDestroying();
    // Two reserved cells mean that both rockets have chosen. The set below leaves open which one
    // took which.
    RunUntil([] { return RocketChip::stack.size() == 2; }, 1.0f);
    std::set<int> aimed;
    for (const engine::Ref<Slot>& cell : RocketChip::stack)
        aimed.insert(cell->position.x);
    EXPECT_EQ(aimed, (std::set<int>{2, 4}));
    RunUntil([&refs] { return !refs[0].IsValid() && !refs[1].IsValid(); }, 5.0f);
    EXPECT_TRUE(Struck(2));
    EXPECT_TRUE(Struck(4));
    EXPECT_FALSE(Struck(3));
    EXPECT_FALSE(Struck(5));
    EXPECT_TRUE(RocketChip::stack.empty()) << "each rocket frees its cell when it hits";
}

// Samples the rocket's position once per frame until it is gone, keeping the greatest height and
// the last place seen.
TEST_F(RocketChipTest, TheFlightArcsAboveTheBoardOntoItsCell) {
    Row(5);
    RocketChip& rocket = Rocket({0, 0});
    Chip({4, 0});
    const engine::Ref<RocketChip> ref(rocket);
    const engine::Vector3 start = rocket.transform().position();
    rocket.StartDestroying();
    // The flight starts once a target is reserved, so sampling begins there.
    RunUntil([] { return !RocketChip::stack.empty(); }, 1.0f);
    float highest = start.y;
    engine::Vector3 last = start;
    while (ref.IsValid()) {
        // Read before the frame runs, because the rocket may no longer exist after it.
        last = ref->transform().position();
        highest = std::max(highest, last.y);
        RunFrames(1);
    }
    EXPECT_TRUE(Struck(4));
    EXPECT_GT(highest, start.y + 0.5f) << "an arc, not a straight line";
    // Where the previous frame put it: at most two steps of 1/30 of the flight before it lands.
    EXPECT_NEAR(last.x, At({4, 0}).transform().position().x, 0.2f) << "it comes down onto its cell";
    EXPECT_NEAR(last.y, At({4, 0}).transform().position().y, 0.2f);
}

// Its own cell is the only one, so there is nothing to aim at. The rocket must still finish, and
// it must not leave gravity locked, which would keep pieces from falling afterwards.
TEST_F(RocketChipTest, WithNoTargetTheRocketGoesOffInPlaceAndLeaves) {
    Row(1);
    RocketChip& rocket = Rocket({0, 0});
    const engine::Ref<RocketChip> ref(rocket);
    rocket.StartDestroying();
    RunFrames(20);
    EXPECT_FALSE(ref.IsValid());
    EXPECT_TRUE(RocketChip::stack.empty());
    EXPECT_FALSE(ISlotContent::IsGravityLocked());
}

// Three chips give three flights, six are capped at four, and none gives none. The mix has to end
// cleanly in the last case as well.
TEST_F(RocketChipTest, RocketWithRocketSendsOneFlightPerCandidateUpToFour) {
    struct Case {
        int chips;
        std::size_t flights;
    };
    for (const Case c : {Case{3, 3}, Case{6, 4}, Case{0, 0}}) {
        SCOPED_TRACE(c.chips);
        // The cell objects are destroyed while Slot::all still lists them; after ClearAll there
        // would be no way to reach them.
        for (const auto& [at, cell] : Slot::all)
            if (Slot* old = cell.Get())
                engine::Destroy(old->gameObject());
        Slot::ClearAll();
        ILiveContent::KillEverything();
        RunFrames(1);
        session.level->slots.clear();
        Row(2 + c.chips);
        RocketChip& first = Rocket({0, 0});
        RocketChip& second = Rocket({1, 0});
        for (int x = 2; x < 2 + c.chips; ++x)
            Chip({x, 0});
        engine::Ref<IChipMix> mix(IChipMix::Mix(*Content::GetTemplate<IChipMix>("ItemMix"), first, second));
        first.Hide();
        second.Hide();
        // Flights and reserved cells are equal in number, so no two flights share a target.
        EXPECT_EQ(ILiveContent::Count<NodeEffect>(), c.flights);
        EXPECT_EQ(RocketChip::stack.size(), c.flights);
        RunFrames(2);
        // The flights do not depend on the mix object: they go on and land after it is gone.
        EXPECT_FALSE(mix.IsValid()) << "the mix ends in the frame it starts";
        RunUntil([] { return ILiveContent::Count<NodeEffect>() == 0; }, 3.0f);
        int struck = 0;
        for (int x = 2; x < 2 + c.chips; ++x)
            struck += Struck(x) ? 1 : 0;
        // As many chips struck as flights sent: each hit a different chip, and the others were
        // left alone.
        EXPECT_EQ(static_cast<std::size_t>(struck), c.flights);
        EXPECT_TRUE(RocketChip::stack.empty());
    }
}

// The partner is painted yellow, against the prefab's blue rocket, to show whose colour the new
// bomb takes. The chip at (2, 0) is the only possible target.
TEST_F(RocketChipTest, RocketWithABombTurnsItsTargetIntoThatBombInTheRocketsColour) {
    Row(3);
    RocketChip& rocket = Rocket({0, 0});
    BombChip& partner = *Content::Emit<BombChip>("Bomb");
    partner.Setup(&At({1, 0}));
    partner.paint = ItemColor::Yellow;
    Chip({2, 0});
    IChipMix::Mix(*Content::GetTemplate<IChipMix>("ItemMix"), rocket, partner);
    rocket.Hide();
    partner.Hide();
    ASSERT_EQ(ILiveContent::Count<NodeEffect>(), 1u);
    // The plain chip there is no BombChip, so the cast succeeds only after the flight has landed
    // and replaced it.
    RunUntil([] { return dynamic_cast<BombChip*>(At({2, 0}).chip()) != nullptr; }, 3.0f);
    auto* made = dynamic_cast<BombChip*>(At({2, 0}).chip());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->color(), ItemColor::Blue) << "the rocket's colour, not the partner's";
    EXPECT_FALSE(made->destroying()) << "set off one frame later";
    // The one-frame gap lets the new bomb stand in its cell before it is set off. The reserved
    // cell is released during the wait that follows.
    RunFrames(1);
    EXPECT_TRUE(made->destroying());
    RunUntil([] { return RocketChip::stack.empty(); }, 1.0f);
    EXPECT_TRUE(RocketChip::stack.empty());
}

// The cleaner is taken from the registered reactions and not built directly, so the test also
// fails if it is no longer registered.
TEST_F(RocketChipTest, TheStackIsEmptiedByItsCleanerAfterAMatchPass) {
    Row(2);
    RocketChip::stack.emplace_back(At({1, 0}));
    std::vector<std::unique_ptr<Reaction>> reactions = Reaction::GetReactions();
    const auto cleaner = std::find_if(reactions.begin(), reactions.end(), [](const std::unique_ptr<Reaction>& r) {
        return dynamic_cast<RocketChip::RocketChipStackCleaner*>(r.get()) != nullptr;
    });
    // Must hold before the iterator is used below.
    ASSERT_NE(cleaner, reactions.end());
    EXPECT_EQ((*cleaner)->GetReactionType(), ReactionType::Match);
    engine::Routine react = (*cleaner)->React();
    // Runs the routine to its end; what it yields does not matter here.
    while (react.MoveNext()) {
    }
    EXPECT_TRUE(RocketChip::stack.empty());
}
