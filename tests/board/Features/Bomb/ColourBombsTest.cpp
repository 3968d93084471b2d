// Colour bombs on a 5x5 board of plain chips made from templates: the struck colour for each
// kind of partner and bomb, the bombs emitted on a bomb partner and their delay, two colour
// bombs together and a bomb set off with no partner.

#include "engine/runtime/Time.h"

#include "board/BoardContentFixture.h"
#include "board/Effects/StrikeEffect.h"
#include "board/Features/Bomb/ColoredNodeBomb.h"
#include "board/Features/Bomb/CrossBomb.h"
#include "board/Features/Bomb/NodeBomb.h"
#include "board/Features/Bomb/NodeGrayBomb.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/HitContext.h"
#include "board/TestPieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Turns a difference of frame counts into seconds; 18 frames make 0.3 s.
constexpr float kFrame = 1.0f / 60.0f;

// Orders cells by column, then row.
struct ByXY {
    bool operator()(const Tavrik::GameCore::int2& a, const Tavrik::GameCore::int2& b) const {
        // The column decides first, so (0, 4) comes before (1, 0); the row only breaks ties within
        // a column.
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    }
};

class ColourBombsTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        // All three colour bombs below name this prefab as their rocket effect, so counting the
        // live strike effects tells how many targets are still waiting for their hit.
        Prefab("Strike", R"({"components": [{"type": "NodeEffect", "speed": [5, 5]}]})");
        Prefab("ColorBomb",
               R"({"components": [{"type": "NodeBomb", "shortName": "CB", "rocketEffect": {"prefab": "Strike"}}]})");
        Prefab("ColorBombColored",
               R"({"components": [{"type": "ColoredNodeBomb", "rocketEffect": {"prefab": "Strike"}}]})");
        Prefab("ColorBombGray", R"({"components": [{"type": "NodeGrayBomb", "rocketEffect": {"prefab": "Strike"}}]})");
        Prefab("BombH", R"({"components": [{"type": "CrossBomb", "shortName": "hB", "left": true, "right": true}]})");
        MakeContent({"Slot", "SimpleChip", "Strike", "ColorBomb", "ColorBombColored", "ColorBombGray", "BombH"});
        session.playing = false; // chips stay in their cells
        // Copies the positions at the moment of the announcement, so a test can compare them after
        // the chips or cells are gone.
        groupToken = Project::onHitSolution.Add([this](HitContext& context) {
            std::vector<int2> cells;
            for (const engine::Ref<Slot>& cell : context.group)
                cells.push_back(cell->position);
            groups.push_back({context.reason, cells});
        });
    }

    // 5x5 plain chips from rows of letters, the first row on top: R G B Y.
    void Board(const std::vector<std::string>& rows) {
        MakeCells(std::vector<std::string>(rows.size(), std::string(rows.front().size(), '#')));
        // The active window is set before the active slots are calculated, because CellsOf reads
        // its cells from Slot::allActive. It spans the whole board here.
        session.active = {{0, 0}, {static_cast<int>(rows.front().size()), static_cast<int>(rows.size())}};
        Slot::CalculateActiveSlots();
        const int height = static_cast<int>(rows.size());
        // Rows are written from the top while y grows upwards: with five rows, row 0 lands at y =
        // 4 and row 4 at y = 0.
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(row)].size()); ++x)
                Add("SimpleChip", {x, height - 1 - row},
                    Letter(rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)]));
    }
    static ItemColor Letter(char letter) {
        switch (letter) {
        case 'R':
            return ItemColor::Red;
        case 'G':
            return ItemColor::Green;
        case 'B':
            return ItemColor::Blue;
        // Any letter other than R, G or B becomes yellow, a mistyped one included.
        default:
            return ItemColor::Yellow;
        }
    }
    // A copy of the template `name` put into cell `at` as the rules do.
    template <class T = ISlotContent>
    static T& Add(const char* name, int2 at, ItemColor color) {
        // The cast result is dereferenced at once, so `name` must be a template whose copy really
        // is a T.
        return *dynamic_cast<T*>(FieldAssistant::Add(Content::GetTemplate<ISlotContent>(name), at, color));
    }
    // An empty cell counts as struck as well as one whose chip is being destroyed, since a chip
    // may be gone by the time of the check.
    static bool Struck(int2 at) {
        const IChip* chip = At(at).chip();
        return !chip || chip->destroying();
    }
    std::vector<int2> StruckCells() const {
        std::vector<int2> struck;
        for (const auto& [at, cell] : Slot::all)
            if (Struck(at))
                struck.push_back(at);
        // Sorted so that the result does not depend on the iteration order of Slot::all; an
        // expected list has to be sorted the same way before it is compared.
        std::sort(struck.begin(), struck.end(), ByXY());
        return struck;
    }
    // Keeps the order of Slot::allActive, which lets a test compare the result directly with an
    // announced group. Cells in `except` are left out even when their colour matches.
    static std::vector<int2> CellsOf(ItemColor color, std::vector<int2> except) {
        std::vector<int2> cells;
        for (const auto& [at, cell] : Slot::allActive)
            if (cell->color() == color && std::find(except.begin(), except.end(), at) == except.end())
                cells.push_back(at);
        return cells;
    }
    static void Sort(std::vector<int2>& cells) { std::sort(cells.begin(), cells.end(), ByXY()); }
    void RunWhileLocked() {
        // Stops after 300 frames, so a lock that is never released makes the following
        // expectations fail and does not hang the test.
        for (int i = 0; i < 300 && ISlotContent::IsGravityLocked(); ++i)
            RunFrames(1);
    }

    struct Group {
        HitReason reason;
        std::vector<int2> cells;
    };
    std::vector<Group> groups;
    engine::EventToken groupToken = engine::kNoEventToken;
};

// Once (0, 0) and (1, 0) are left out, red, green and yellow have six cells each, so every case of
// the first test has targets. Blue also has six cells, counting (1, 0).
const std::vector<std::string> kRows{"RGBYR", "GBRYG", "BRGYB", "YGRBY", "RBGRY"};

TEST_F(ColourBombsTest, EachBombStrikesItsColourAndSparesTheSwappedCells) {
    struct Case {
        const char* bomb;
        ItemColor bombColor;
        ItemColor partner;
        ItemColor struck;
        bool readsUnknown;
    };
    // The first bomb has no colour and takes its partner's. The other two strike the colour they
    // were given although the partner has a different one, and the last reports Unknown when asked
    // for that colour.
    const Case cases[] = {
        {"ColorBomb", ItemColor::Unknown, ItemColor::Red, ItemColor::Red, false},
        {"ColorBombColored", ItemColor::Green, ItemColor::Blue, ItemColor::Green, false},
        {"ColorBombGray", ItemColor::Yellow, ItemColor::Red, ItemColor::Yellow, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bomb);
        Board(kRows);
        NodeBomb& bomb = Add<NodeBomb>(c.bomb, {0, 0}, c.bombColor);
        IChip& partner = Add<IChip>("SimpleChip", {1, 0}, c.partner);
        if (c.readsUnknown) {
            EXPECT_EQ(dynamic_cast<IColored&>(bomb).color(), ItemColor::Unknown);
        }
        // Collected before the blast, while the chips still show their colours.
        std::vector<int2> expected = CellsOf(c.struck, {{0, 0}, {1, 0}});
        ASSERT_FALSE(expected.empty());
        groups.clear();
        engine::Routine blast = bomb.Mixing(&partner);
        EXPECT_FALSE(blast.MoveNext()) << "the whole blast happens in its first step";
        EXPECT_EQ(bomb.targetColor, c.struck);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].reason, HitReason::Matching);
        EXPECT_EQ(groups[0].cells, expected) << "every target in one group, in the active-cell order";
        EXPECT_EQ(ILiveContent::Count<StrikeEffect>(), expected.size());
        // The swapped pair counts here too: stepping the blast directly leaves both the bomb and
        // its partner undestroyed at this point.
        EXPECT_TRUE(StruckCells().empty()) << "nothing is hit before its strike arrives";
        RunWhileLocked();
        Sort(expected);
        EXPECT_EQ(StruckCells(), expected);
        // Empties the cells, the live objects and the level's slot list, with a frame in between
        // for pending destruction, so the next case builds its board from nothing.
        Slot::ClearAll();
        ILiveContent::KillEverything();
        RunFrames(1);
        session.level->slots.clear();
    }
}

TEST_F(ColourBombsTest, ABombPartnerTurnsStruckPlainChipsIntoItsKindThatGoOffLater) {
    // Red targets in rows of their own, so no emitted line bomb sweeps another.
    Board({"BGBGR", "GBGBG", "BGBRB", "GRGBG", "BBGBG"});
    NodeBomb& bomb = Add<NodeBomb>("ColorBomb", {0, 0}, ItemColor::Unknown);
    IChip& partner = Add<IChip>("BombH", {1, 0}, ItemColor::Red);
    // A red target that is not a plain chip is simply hit.
    At({3, 2}).chip()->Hide();
    // The old chip is hidden first to free the cell. The new piece is painted red, so the blast
    // picks it as a target although it is no plain chip.
    TestChip& special = Put<TestChip>(At({3, 2}), "Special");
    special.paint = ItemColor::Red;
    const std::vector<int2> plain{{1, 1}, {4, 4}};
    engine::Routine blast = bomb.Mixing(&partner);
    blast.MoveNext();

    std::map<int2, int, ByXY> madeAt;
    std::map<int2, int, ByXY> firedAt;
    int specialHitAt = -1;
    // The piece may be destroyed during the loop; the reference then tests false, where the plain
    // C++ reference would dangle.
    const engine::Ref<TestChip> specialRef(special);
    for (int frame = 0; frame < 120; ++frame) {
        RunFrames(1);
        if (specialHitAt < 0 && (!specialRef || specialRef->destroying()))
            specialHitAt = engine::Time::frameCount();
        for (const int2 at : plain) {
            const auto* made = dynamic_cast<CrossBomb*>(At(at).chip());
            // The first sighting is recorded once per cell. Later frames must not overwrite it, as
            // the delay is measured from this frame.
            if (made && !madeAt.count(at)) {
                madeAt[at] = engine::Time::frameCount();
                EXPECT_EQ(made->color(), ItemColor::Red);
                // The new bomb must come from the partner's template, and the check above shows
                // that it takes the struck colour.
                EXPECT_EQ(made->original(), Content::GetTemplate("BombH"));
            }
            if (made && made->destroying() && !firedAt.count(at))
                firedAt[at] = engine::Time::frameCount();
        }
    }
    for (const int2 at : plain) {
        // Both frames must exist before they are subtracted, because operator[] would insert a 0
        // for a missing cell. The tolerance is 1.5 frames, or 0.025 s, so a wait that ends one
        // frame late still passes.
        ASSERT_TRUE(madeAt.count(at) && firedAt.count(at)) << at.ToString();
        // A game-time wait ends in the first frame at or past it: 18 or 19 frames.
        EXPECT_NEAR((firedAt[at] - madeAt[at]) * kFrame, NodeBomb::kEmittedBombDelay, 1.5f * kFrame) << at.ToString();
        EXPECT_EQ(madeAt[at], specialHitAt) << "the strikes arrive together; the special one is hit on arrival";
    }
}

TEST_F(ColourBombsTest, TwoColourBombsStrikeEveryDestroyablePieceAndEmitColourBombs) {
    Board(kRows);
    NodeBomb& bomb = Add<NodeBomb>("ColorBomb", {0, 0}, ItemColor::Unknown);
    IChip& partner = Add<IChip>("ColorBomb", {1, 0}, ItemColor::Unknown);
    At({4, 4}).chip()->Hide();
    Put<TestStatue>(At({4, 4}), "Statue"); // not destroyable
    engine::Routine blast = bomb.Mixing(&partner);
    blast.MoveNext();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].cells.size(), 25u - 3u) << "all but the two bombs and the statue";
    // Once the strikes have arrived, every struck plain chip is a colour bomb still waiting.
    for (int frame = 0; frame < 60 && ILiveContent::Count<StrikeEffect>() > 0; ++frame) {
        RunFrames(1);
        int emitted = 0;
        for (const int2 at : groups[0].cells)
            if (dynamic_cast<NodeBomb*>(At(at).chip()))
                ++emitted;
        // 22 is the 25 cells less the two bombs and the statue. The check needs one frame in which
        // all of them have turned and none has gone off; the early return keeps the test from
        // reaching FAIL.
        if (emitted == 22) {
            for (const int2 at : groups[0].cells)
                EXPECT_FALSE(At(at).chip()->destroying()) << at.ToString();
            SUCCEED();
            return;
        }
    }
    FAIL() << "the struck chips did not all turn into colour bombs";
}

TEST_F(ColourBombsTest, WithNoPartnerItStrikesAColourOfTheMask) {
    Board(kRows);
    session.mask = InsertionOrderedMap<ItemColor, ItemColor>();
    // With a single colour in the mask the choice is forced, so the test needs no control over
    // random numbers.
    session.mask->Set(ItemColor::Blue, ItemColor::Blue);
    NodeBomb& bomb = Add<NodeBomb>("ColorBomb", {2, 2}, ItemColor::Unknown);
    bomb.Explode();
    // The bomb is destroyed as it goes off, so the colour it chose shows in the cells it struck:
    // every blue cell (the mask's only colour), its own excepted.
    for (int frame = 0; frame < 10 && groups.empty(); ++frame)
        RunFrames(1);
    ASSERT_EQ(groups.size(), 1u) << "the blast; the bomb's own hit has no group";
    // Compares the order too: the group must list the blue cells as Slot::allActive does. (2, 2)
    // was green before the bomb was put there, so all six blue cells stay expected.
    EXPECT_EQ(groups[0].cells, CellsOf(ItemColor::Blue, {{2, 2}}));
}

} // namespace
