#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/IChip.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "match/Features/Boosters/BoosterFixture.h"
#include "match/Features/Boosters/Glove/GloveBooster.h"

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
        SessionInfo::current->mBooster = engine::Ref<ILiveContent>(booster);
        EXPECT_TRUE(
            RunUntil([] { return BoosterAssistant::CurrentState() == BoosterAssistant::State::Picking; }, 3.0f));
        return *booster;
    }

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
    dynamic_cast<SimpleChip&>(*colourless->chip()).SetColor(ItemColor::Universal);
    Choose("GloveBooster", ItemID::glove, 1);
    const int moves = session.GetMovesCount();
    const int score = session.score;

    for (Slot* ignored : {colourless, static_cast<Slot*>(nullptr)}) {
        Tap(ignored);
        RunFrames(20);
        EXPECT_TRUE(Picking());
    }
    EXPECT_TRUE(colourless->chip() && !colourless->chip()->destroying());

    Slot* target = Slot::HasSlot(4, 4);
    const engine::Ref<IChip> chip(target->chip());
    const int matchDate = Rule().matchDate;
    Tap(target);
    ASSERT_TRUE(RunUntil([] { return Count(ItemID::glove) == 0; }, 1.0f));
    EXPECT_EQ(Rule().matchDate, matchDate + 1);
    EXPECT_TRUE(!chip || chip->destroying());
    ASSERT_TRUE(RunUntil([] { return Mode() == PlayingMode::Wait; }, 10.0f));
    EXPECT_GT(session.score, score);
    EXPECT_EQ(session.GetMovesCount(), moves);
    EXPECT_EQ(ControlAssistant::main->GetMode(), ControlAssistant::ControlMode::Regular);
}

TEST_F(PickBoosterTest, ACancelledPickSpendsNothingAndLeavesTheBoardAsItWas) {
    struct Case {
        const char* name;
        ItemID item;
    };
    for (const Case& c : {Case{"GloveBooster", ItemID::glove}}) {
        SCOPED_TRACE(c.name);
        SessionInfo& session = StartLevel();
        const auto colors = Colors();
        const int moves = session.GetMovesCount();
        Choose(c.name, c.item, 3);
        BoosterAssistant::main->Cancel(false);
        ASSERT_TRUE(RunUntil([] { return Mode() == PlayingMode::Wait; }, 10.0f));
        EXPECT_EQ(Count(c.item), 3);
        EXPECT_EQ(Events("Booster Used"), 0u);
        EXPECT_EQ(Colors(), colors);
        EXPECT_EQ(session.GetMovesCount(), moves);
        EXPECT_EQ(ControlAssistant::main->GetMode(), ControlAssistant::ControlMode::Regular);
    }
}

} // namespace
