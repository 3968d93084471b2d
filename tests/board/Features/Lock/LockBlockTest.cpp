/*
 * Follows a lock block through its life under the chain rule: the countdown while a chain is
 * drawn, the hits it takes when the chain is released, and the repair of bad colours and layer
 * counts at set-up. A test draws by filling the session double's chain and raising the project
 * events the lock listens to. The lock stands over the first of six red plain chips, and it
 * follows the chain only after its cell has been pressed.
 */
#include "board/Features/Lock/LockBlock.h"

#include "engine/base/Log.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"

#include "board/BoardContentFixture.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/SlotContent.h"
#include "board/TestPieces.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Tavrik::GameCore::int2;

namespace {

// A session whose rule is the chain rule, with a chain the test draws by hand.
class ChainSession : public TestSession {
public:
    std::vector<engine::Ref<Slot>> chain;
    // The optional is filled even for an empty chain, so the session never looks as if it had
    // another rule.
    std::optional<std::vector<engine::Ref<Slot>>> chainSlots() const override { return chain; }
};

class LockBlockTest : public BoardContentTest {
protected:
    // The chain session takes over as current but shares the base session's level, so cells made
    // by the fixture belong to the board it answers for.
    void SetUp() override {
        BoardContentTest::SetUp();
        BoardSession::SetCurrent(chainSession);
        chainSession.level = session.level;
        Prefab("Lock",
               R"({"components": [{"type": "LockBlock", "counter": {"path": "Counter", "component": "TextMesh"}}],
                           "children": [{"name": "Counter", "components": [{"type": "TextMesh"}]}]})");
        MakeContent({"Slot", "SimpleChip", "Lock"});
        // A row of plain chips; the lock goes over the first one.
        MakeCells({"######"});
        Slot::InitializeAll();
        for (const auto& [at, cell] : Slot::all)
            FieldAssistant::Add<SimpleChip>(cell.Get(), ItemColor::Red);
    }
    void TearDown() override {
        BoardSession::ClearCurrent(chainSession);
        BoardContentTest::TearDown();
    }

    // Added without a colour, because layer and colour both arrive through the content entry, the
    // same path a level uses.
    LockBlock& MakeLock(int layer, ItemColor color = ItemColor::Red) {
        LockBlock& lock = *FieldAssistant::Add<LockBlock>(&At({0, 0}), ItemColor::Unknown);
        SlotContent entry("Lock", SlotContent::Type::Block);
        entry.Item("layer").SetInt(layer);
        entry.Item("color").ItemColor = color;
        lock.OnSetupByContentInfo(At({0, 0}), entry);
        return lock;
    }

    // The chain through the lock's cell and the next `plain` cells of the row.
    void Draw(int plain) {
        // The chain is complete before the event goes out, since the lock recounts when it is
        // raised. Draw(3) holds four cells, (0, 0) to (3, 0).
        chainSession.chain.clear();
        for (int x = 0; x <= plain; ++x)
            chainSession.chain.emplace_back(At({x, 0}));
        Project::onStackCountChanged.Raise();
    }

    static std::string Counter(const LockBlock& lock) { return lock.counter->text; }
    static bool CounterShown(const LockBlock& lock) { return lock.counter->gameObject().activeSelf(); }

    ChainSession chainSession;
};

// The chip under the lock does not count: three further plain chips bring 4 down to 1. With (4, 0)
// no longer plain, Draw(4) still counts three, and Draw(5) reaches four through (5, 0), which
// gives 0 and hides the counter. Letting go restores the full number.
TEST_F(LockBlockTest, TheCounterShowsThePlainChipsTheChainStillNeeds) {
    LockBlock& lock = MakeLock(4);
    EXPECT_EQ(Counter(lock), "4");
    EXPECT_FALSE(At({0, 0}).gravity) << "the locked chip stays put";

    Draw(3);
    EXPECT_EQ(Counter(lock), "4") << "not pressed: the chain is not followed";
    At({0, 0}).OnPress();
    // Drawn again because the earlier event came before the press and was not followed.
    Draw(3);
    EXPECT_EQ(Counter(lock), "1");
    EXPECT_TRUE(CounterShown(lock));
    // Only pieces that are exactly plain chips count.
    Put<TestChip>(At({4, 0}), "Special");
    Draw(4);
    EXPECT_EQ(Counter(lock), "1");
    Draw(5);
    EXPECT_EQ(Counter(lock), "0");
    EXPECT_FALSE(CounterShown(lock));

    At({0, 0}).OnUnpress();
    EXPECT_EQ(Counter(lock), "4");
    EXPECT_TRUE(CounterShown(lock));
    EXPECT_FALSE(lock.pressed);
}

// Worked through for a lock of 4: the first hit leaves 4 - 3 = 1 layer, the second opens it. One
// plain chip therefore scores 1, two score 2, and five also score 2. Without a press the chain's
// length is ignored.
TEST_F(LockBlockTest, AReleasedChainOfNPlainChipsHitsItNTimes) {
    struct Case {
        std::string name;
        int plain;    // plain chips in the released chain
        bool pressed; // the chain passes through the lock
        int layer;    // left after the hit; 0 when it opened
        int score;
    };
    // Each hit of a match takes three layers, so two plain chips open a lock of 4.
    const std::vector<Case> cases = {
        {"one plain chip: one hit", 1, true, 1, 1},
        {"two plain chips open it", 2, true, 0, 2},
        {"five plain chips: hits after it opened score nothing", 5, true, 0, 2},
        {"not pressed: one ordinary hit", 5, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LockBlock& lock = MakeLock(4);
        if (c.pressed)
            At({0, 0}).OnPress();
        Draw(c.plain);
        // The release has to come before the hit: from it the lock learns how many plain chips the
        // chain held.
        Project::onReleaseStack.Raise(chainSession.chain);
        const HitContext match(HitReason::Matching);

        EXPECT_EQ(At({0, 0}).Hit(&match), c.score);
        EXPECT_EQ(lock.destroying(), c.layer == 0);
        if (c.layer > 0) {
            EXPECT_EQ(lock.layer(), c.layer);
        }
        // The stored count must be used up, or a later ordinary hit would strike several times.
        EXPECT_EQ(lock.damage, 0);
        EXPECT_FALSE(lock.pressed) << "a lost layer lets go of the chain";
        // Enough frames for an opening lock to disappear. From here on the cell is asked for its
        // block, because `lock` may refer to a destroyed object.
        RunFrames(30);
        EXPECT_EQ(At({0, 0}).block() == nullptr, c.layer == 0);
        EXPECT_EQ(At({0, 0}).gravity, c.layer == 0) << "an open lock gives the cell its gravity back";
        // A lock that survived is removed and the press undone by hand, so the next case starts
        // with a free, unpressed cell; the last case depends on that.
        if (At({0, 0}).block())
            At({0, 0}).block()->Hide();
        At({0, 0}).isPressed = false;
        RunFrames(1);
    }
}

// Only Green and Blue are in the mask, so Red has to be replaced. Either of the two is accepted,
// and the second message is compared with whichever colour the lock ended up with.
TEST_F(LockBlockTest, AColourTheSessionDoesNotUseIsReplacedByOneItDoes) {
    chainSession.mask = InsertionOrderedMap<ItemColor, ItemColor>();
    chainSession.mask->Set(ItemColor::Green, ItemColor::Green);
    chainSession.mask->Set(ItemColor::Blue, ItemColor::Blue);
    std::vector<std::string> errors;
    const int token = engine::Log::Subscribe([&errors](engine::LogType type, const std::string& line) {
        if (type == engine::LogType::Error)
            errors.push_back(line);
    });
    LockBlock& lock = MakeLock(4, ItemColor::Red);
    // Done before the first ASSERT, which would leave the function early and keep a callback to a
    // dead vector subscribed.
    engine::Log::Unsubscribe(token);

    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Red is beyond session mask:");
    EXPECT_EQ(errors[1], "Using " + kItemColorTable.ToString(lock.color()));
    EXPECT_TRUE(lock.color() == ItemColor::Green || lock.color() == ItemColor::Blue);
    EXPECT_EQ(At({0, 0}).color(), lock.color()) << "the cell takes the lock's colour";
}

// Below the range the lock gets 1, above it 99. The border value 99 passes unchanged and without a
// warning, and a warning quotes the number given, not the one used.
TEST_F(LockBlockTest, LayersOutsideOneTo99AreClampedWithAWarning) {
    struct Case {
        int given;
        int used;
    };
    for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{1000000, 99}, Case{99, 99}}) {
        SCOPED_TRACE(c.given);
        std::vector<std::string> warnings;
        const int token = engine::Log::Subscribe([&warnings](engine::LogType type, const std::string& line) {
            if (type == engine::LogType::Warning)
                warnings.push_back(line);
        });
        LockBlock& lock = MakeLock(c.given);
        engine::Log::Unsubscribe(token);
        EXPECT_EQ(lock.layer(), c.used);
        EXPECT_EQ(Counter(lock), std::to_string(c.used));
        if (c.given == c.used) {
            EXPECT_TRUE(warnings.empty());
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find("Lock at (0, 0): \"layer\" " + std::to_string(c.given)), std::string::npos)
                << warnings[0];
        }
        // Frees the cell for the next case's lock.
        lock.Hide();
        RunFrames(1);
    }
}

} // namespace
