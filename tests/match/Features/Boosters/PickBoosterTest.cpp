/*
 * Plays the boosters that need a cell to be picked, from the choice to the board's next rest.
 * Choose registers a real template and puts it in the current session, after which the running
 * rule brings the assistant to its Picking state; Tap then hands it cells. StartLevel must come
 * first, because Choose writes to the current session. The tests wait for the item to be spent or
 * for the next Wait, and then compare the item count, the moves, the match date and the chips.
 */
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/IChip.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "match/Features/Boosters/BoosterFixture.h"
#include "match/Features/Boosters/Firework/FireworkBooster.h"
#include "match/Features/Boosters/Glove/GloveBooster.h"
#include "match/Features/Boosters/Tornado/TornadoBooster.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"

#include <map>

namespace {

// The pick boosters on the sample level: the scene's real templates, picked through the input
// controller's cell taps.
class PickBoosterTest : public BoosterTest {
protected:
    // Registers the scene template `name` and chooses it for the next move with `count` items.
    IBooster& Choose(const std::string& name, ItemID item, int count) {
        registry->cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        registry->Initialize();
        IBooster* booster = Content::GetTemplate<IBooster>(name);
        EXPECT_NE(booster, nullptr) << name;
        CurrentUser::main()->Item(item, count);
        // Filling this field stands in for pressing the booster's button. The rule takes it up
        // during the frames that follow, so the pick has to be waited for.
        SessionInfo::current->mBooster = engine::Ref<ILiveContent>(booster);
        EXPECT_TRUE(
            RunUntil([] { return BoosterAssistant::CurrentState() == BoosterAssistant::State::Picking; }, 3.0f));
        return *booster;
    }

    // Calls the controller's click handler directly, without a pointer position; null stands for a
    // tap that hits no cell.
    static void Tap(Slot* cell) { ControlAssistant::main->onClick(cell); }
    static LevelRule& Rule() { return *SessionInfo::current->rule; }
    static bool Picking() { return BoosterAssistant::CurrentState() == BoosterAssistant::State::Picking; }

    // Each cell's chip colour, by position.
    static std::map<std::pair<int, int>, ItemColor> Colors() {
        std::map<std::pair<int, int>, ItemColor> colors;
        for (const auto& [at, ref] : Slot::allActive)
            if (const Slot* cell = ref.Get())
                colors[{at.x, at.y}] = cell->color();
        return colors;
    }
};

TEST_F(PickBoosterTest, AGloveIgnoresTapsOutsideItsCellsAndThenBreaksThePickedOne) {
    SessionInfo& session = StartLevel();
    Slot* colourless = Slot::HasSlot(0, 0);
    ASSERT_NE(colourless, nullptr);
    // Universal is the colour the glove is expected to refuse. The cast to a reference throws if
    // the chip is of another type, so a changed level fails here and not later.
    dynamic_cast<SimpleChip&>(*colourless->chip()).SetColor(ItemColor::Universal);
    Choose("GloveBooster", ItemID::glove, 1);
    const int moves = session.GetMovesCount();
    const int score = session.score;

    // The cast gives both entries of the list the same type, without which the loop would not
    // compile. Each ignored tap gets 20 frames, a third of a second, in which a wrong reaction
    // could show.
    for (Slot* ignored : {colourless, static_cast<Slot*>(nullptr)}) {
        Tap(ignored);
        RunFrames(20);
        EXPECT_TRUE(Picking());
    }
    EXPECT_TRUE(colourless->chip() && !colourless->chip()->destroying());

    Slot* target = Slot::HasSlot(4, 4);
    // Held as a Ref because the chip may be destroyed while frames run; the check below accepts a
    // chip that is gone as well as one still being destroyed.
    const engine::Ref<IChip> chip(target->chip());
    const int matchDate = Rule().matchDate;
    Tap(target);
    ASSERT_TRUE(RunUntil([] { return Count(ItemID::glove) == 0; }, 1.0f));
    // Using the glove counts as one match step, although the move count checked below stays the
    // same.
    EXPECT_EQ(Rule().matchDate, matchDate + 1);
    EXPECT_TRUE(!chip || chip->destroying());
    ASSERT_TRUE(RunUntil([] { return Mode() == PlayingMode::Wait; }, 10.0f));
    EXPECT_GT(session.score, score);
    EXPECT_EQ(session.GetMovesCount(), moves);
    EXPECT_EQ(ControlAssistant::main->GetMode(), ControlAssistant::ControlMode::Regular);
}

TEST_F(PickBoosterTest, ATornadoShufflesTheBoardAndItsChipsTravelWhileTheRuleReportsGravity) {
    SessionInfo& session = StartLevel();
    const auto colors = Colors();
    const int moves = session.GetMovesCount();
    Choose("TornadoBooster", ItemID::tornado, 1);
    Tap(Slot::HasSlot(2, 3));
    // While `boosterMode` is set it decides what the rule reports, which is why Mode gives Gravity
    // here during the booster's own work.
    ASSERT_TRUE(RunUntil([] { return BoosterAssistant::main->boosterMode.has_value(); }, 1.0f));
    EXPECT_EQ(Mode(), PlayingMode::Gravity);
    bool travelled = false;
    ASSERT_TRUE(RunUntil(
        [&travelled] {
            // The flag is sampled on every frame because the chips have stopped by the time the
            // item is spent. Once seen as true, `travelled` stays true.
            for (const IChip* chip : ILiveContent::GetAll<IChip>())
                travelled = travelled || chip->falling;
            return Count(ItemID::tornado) == 0;
        },
        10.0f));
    EXPECT_TRUE(travelled);
    // The mode override and the falling flags must both be gone by the time the item is spent;
    // otherwise the rule could not go on to its real gravity.
    EXPECT_FALSE(BoosterAssistant::main->boosterMode.has_value());
    for (const IChip* chip : ILiveContent::GetAll<IChip>())
        EXPECT_FALSE(chip->falling);
    ASSERT_TRUE(RunUntil([] { return Mode() == PlayingMode::Wait; }, 10.0f));
    EXPECT_NE(Colors(), colors);
    EXPECT_EQ(session.GetMovesCount(), moves);
    // A local position of zero means that the chip rests exactly at its slot, with nothing left
    // over from the flight.
    for (const auto& [at, ref] : Slot::allActive)
        EXPECT_EQ(ref->chip()->transform().localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(PickBoosterTest, TheTornadoNeedsItsMixingMessage) {
    registry->cItems.push_back(
        Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find("TornadoBooster")), ""});
    registry->Initialize();
    const auto* tornado = Content::GetTemplate<TornadoBooster>("TornadoBooster");
    ASSERT_NE(tornado, nullptr);
    EXPECT_EQ(tornado->MixingLocalizedKey(), "booster/item/tornado/mixing");
    // The tornado adds its own key after the message, title and description.
    EXPECT_EQ(tornado->RequriedLocalizationKeys(),
              (std::vector<std::string>{"booster/item/tornado/1message", "booster/item/tornado/title",
                                        "booster/item/tornado/description", "booster/item/tornado/mixing"}));
}

TEST_F(PickBoosterTest, AFireworkHitsEveryCellOfThePickedColourOnceWithOrWithoutItsRocket) {
    // The pass with the rocket has to come first, because the second pass clears the effect on the
    // shared template. Two levels are played in one test, so each pass also cleans up after
    // itself.
    for (bool rocket : {true, false}) {
        SCOPED_TRACE(rocket ? "with the rocket" : "without the rocket template");
        SessionInfo& session = StartLevel();
        Slot* tapped = Slot::HasSlot(4, 4);
        const ItemColor color = tapped->color();
        // Taken before the tap, while the colours still stand: each cell of the tapped colour is
        // expected to be hit once.
        std::map<std::pair<int, int>, int> expected;
        for (const auto& [at, ref] : Slot::allActive)
            if (ref->color() == color)
                expected[{at.x, at.y}] = 1;
        // With a single matching cell, hitting only the tapped one would pass as well.
        ASSERT_GT(expected.size(), 1u);
        auto& firework = dynamic_cast<FireworkBooster&>(Choose("FireworkBooster", ItemID::firework, 1));
        if (!rocket)
            firework.rocketEffect = nullptr; // templates are shared: later copies have none
        const int moves = session.GetMovesCount();
        std::map<std::pair<int, int>, int> hits;
        // Chips destroyed by later cascades raise the same event, so recording stops as soon as
        // gravity begins. Content without a slot is skipped because it has no position to count
        // under.
        bool recording = true;
        Project::onSlotContentPrepareToDestroy.Add([&hits, &recording](ISlotContent& content) {
            if (recording && content.slot)
                ++hits[{content.slot->position.x, content.slot->position.y}];
        });
        Tap(tapped);
        ASSERT_TRUE(RunUntil([] { return Count(ItemID::firework) == 0; }, 10.0f));
        // The strikes hold gravity until the last has landed; the falls and cascades come after.
        ASSERT_TRUE(RunUntil([] { return Mode() == PlayingMode::Gravity; }, 10.0f));
        recording = false;
        // Comparing whole maps finds a missed cell, a cell of another colour and a cell hit twice,
        // which would hold 2 where 1 is expected.
        EXPECT_EQ(hits, expected);
        ASSERT_TRUE(RunUntil([] { return Mode() == PlayingMode::Wait; }, 20.0f));
        EXPECT_EQ(session.GetMovesCount(), moves);
        // The handler refers to `hits` and `recording`, which end with this pass, so it must be
        // removed before the next level starts.
        Project::ClearDelegates();
        FieldAssistant::main->RemoveField();
        RunFrames(2);
        // `session` refers to the object held as the current session, so it must not be used after
        // this.
        SessionInfo::SetCurrent(nullptr);
    }
}

// Each pick booster, cancelled from the overlay during its pick.
struct CancelCase {
    // Also used as the name of the test case, so it must be unique and consist of letters, digits
    // or underscores.
    const char* name;
    ItemID item;
};

class PickBoosterCancelTest : public PickBoosterTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(PickBoosterCancelTest, ACancelledPickSpendsNothingAndLeavesTheBoardAsItWas) {
    const CancelCase& c = GetParam();
    SessionInfo& session = StartLevel();
    const auto colors = Colors();
    const int moves = session.GetMovesCount();
    // With three items in stock, a cancelled pick that spent one would leave 2.
    Choose(c.name, c.item, 3);
    BoosterAssistant::main->Cancel(false);
    ASSERT_TRUE(RunUntil([] { return Mode() == PlayingMode::Wait; }, 10.0f));
    EXPECT_EQ(Count(c.item), 3);
    // The start is reported once even though the pick is cancelled; only the use must stay
    // unreported.
    EXPECT_EQ(Events("Booster Started"), 1u);
    EXPECT_EQ(Events("Booster Used"), 0u);
    EXPECT_EQ(Colors(), colors);
    EXPECT_EQ(session.GetMovesCount(), moves);
    EXPECT_EQ(ControlAssistant::main->GetMode(), ControlAssistant::ControlMode::Regular);
    EXPECT_FALSE(BoosterAssistant::main->boosterMode.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    PickBoosters, PickBoosterCancelTest,
    ::testing::Values(CancelCase{"GloveBooster", ItemID::glove}, CancelCase{"SwapBooster", ItemID::Swap},
                      CancelCase{"TornadoBooster", ItemID::tornado}, CancelCase{"FireworkBooster", ItemID::firework}),
    [](const ::testing::TestParamInfo<CancelCase>& param) { return std::string(param.param.name); });

TEST_F(PickBoosterTest, ASwapTakesOnlyAStraightNeighbourAndExchangesTheChipsWithoutAMove) {
    SessionInfo& session = StartLevel();
    // A horizontal pair whose exchange makes no line, so the result stands at the next Wait.
    const std::vector<MatchThreeSwapRule::Move> moves = dynamic_cast<MatchThreeSwapRule&>(Rule()).FindMoves();
    Slot* a = nullptr;
    for (const auto& [at, ref] : Slot::allActive) {
        Slot* right = ref->Item(Tavrik::GameCore::Side::Right);
        Slot* up = ref->Item(Tavrik::GameCore::Side::Top);
        // The cell above the right neighbour must exist too, because it serves later as the
        // diagonal tap.
        if (!right || !up || !up->Item(Tavrik::GameCore::Side::Right))
            continue;
        bool listed = false;
        // A move may be listed from either of its two cells, so the pair is compared in both
        // directions.
        for (const auto& move : moves)
            listed = listed || (move.from == at && move.to == right->position) ||
                     (move.to == at && move.from == right->position);
        if (!listed) {
            a = ref.Get();
            break;
        }
    }
    ASSERT_NE(a, nullptr);
    Slot* b = a->Item(Tavrik::GameCore::Side::Right);
    Slot* diagonal = b->Item(Tavrik::GameCore::Side::Top);
    // The test follows the chips themselves and not their colours, since two chips of one colour
    // would look the same after the exchange.
    const engine::Ref<IChip> chipA(a->chip());
    const engine::Ref<IChip> chipB(b->chip());
    Choose("SwapBooster", ItemID::Swap, 1);
    const int movesLeft = session.GetMovesCount();
    const int matchDate = Rule().matchDate;

    Tap(a);
    RunFor(1.5f); // the second pick is offered after the neighbours have flashed
    // Neither the diagonal cell nor the first cell itself is a valid second pick; the pick stays
    // open and the first chip stays in place.
    for (Slot* ignored : {diagonal, a}) {
        Tap(ignored);
        RunFrames(20);
        EXPECT_TRUE(Picking());
        EXPECT_EQ(a->chip(), chipA.Get());
    }
    Tap(b);
    // Both parts are needed so that a Wait reported while the pick is still open does not end the
    // loop early.
    ASSERT_TRUE(RunUntil([] { return Mode() == PlayingMode::Wait && !Picking(); }, 10.0f));
    // The link is checked from both sides, slot to chip and chip to slot, because a half-finished
    // exchange could leave one of them behind.
    EXPECT_EQ(a->chip(), chipB.Get());
    EXPECT_EQ(b->chip(), chipA.Get());
    EXPECT_EQ(chipA->slot.Get(), b);
    EXPECT_EQ(chipB->slot.Get(), a);
    EXPECT_EQ(chipA->transform().localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(session.GetMovesCount(), movesLeft);
    // As with the glove, the exchange is one match step but costs no move.
    EXPECT_EQ(Rule().matchDate, matchDate + 1);
    EXPECT_EQ(Count(ItemID::Swap), 0);
}

TEST_F(PickBoosterTest, ASwapFirstPickWithoutAnAllowedNeighbourCanOnlyBeCancelled) {
    StartLevel();
    Slot* corner = Slot::HasSlot(0, 0);
    // The corner's two straight neighbours are made Universal, which leaves it with no partner.
    // The corner itself keeps its colour and can still be taken as the first pick.
    for (Slot* near : {Slot::HasSlot(1, 0), Slot::HasSlot(0, 1)})
        dynamic_cast<SimpleChip&>(*near->chip()).SetColor(ItemColor::Universal);
    Choose("SwapBooster", ItemID::Swap, 2);
    Tap(corner);
    RunFor(1.5f);
    // The third cell is the diagonal one, so the taps cover both refused neighbours and a cell
    // that is no straight neighbour.
    for (Slot* tapped : {Slot::HasSlot(1, 0), Slot::HasSlot(0, 1), Slot::HasSlot(1, 1)}) {
        Tap(tapped);
        RunFrames(20);
        EXPECT_TRUE(Picking());
    }
    BoosterAssistant::main->Cancel(false);
    ASSERT_TRUE(RunUntil([] { return Mode() == PlayingMode::Wait; }, 10.0f));
    // The first pick was already made when the booster was cancelled, and still both items remain.
    EXPECT_EQ(Count(ItemID::Swap), 2);
}

} // namespace
