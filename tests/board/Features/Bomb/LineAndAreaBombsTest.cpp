// Line and area bombs on small boards of counting pieces: the announced group, the lane sweep
// and its timing, lane widths, holes and window edges, the deduplicating lane hit, area blasts
// by position and the rule the gray bombs need.

#include "engine/runtime/Time.h"

#include "board/BoardFixture.h"
#include "board/Features/Bomb/CrossBomb.h"
#include "board/Features/Bomb/CrossGrayBomb.h"
#include "board/Features/Bomb/GrayBomb.h"
#include "board/Features/Bomb/SimpleBomb.h"
#include "board/Items/HitContext.h"
#include "board/SlotContent.h"
#include "board/TestPieces.h"
#include "core/Assistants/GameCore/Side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using Tavrik::GameCore::Side;

namespace {

// A chip that only counts the hits it takes and the frame of the first one.
class CountingChip : public TestStatue {
    ENGINE_OBJECT(CountingChip, TestStatue)

public:
    int hits = 0;
    int firstFrame = -1;
    int Hit(const HitContext* hitContext) override {
        // The counter is raised on every hit, but the frame is stored only when it was still 0, so
        // a second hit cannot move the time of the first.
        if (hits++ == 0)
            firstFrame = engine::Time::frameCount();
        return TestStatue::Hit(hitContext);
    }
};

ENGINE_REGISTER(CountingChip) {}

// Orders cells by column, then row.
struct ByXY {
    bool operator()(const Tavrik::GameCore::int2& a, const Tavrik::GameCore::int2& b) const {
        // The counters map uses this as its key order, which makes HitCells list column by column:
        // (0, 1) comes before (1, 0).
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    }
};

// Answers for the tap rule.
class TapSession : public TestSession {
public:
    bool isTapRule() const override { return true; }
};

class LineAndAreaBombsTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        groupToken = Project::onHitSolution.Add([this](HitContext& context) {
            std::vector<int2> cells;
            for (const engine::Ref<Slot>& cell : context.group)
                cells.push_back(cell->position);
            groups.push_back({context.reason, cells});
        });
    }

    // Cells from rows (first row on top), active as a whole unless `active` is set, each
    // holding a counting chip except at `bombAt`.
    void Board(const std::vector<std::string>& rows, int2 bombAt) {
        // Sets the active window but does not calculate the active slots. A test can thus narrow
        // session.active first and call Activate afterwards; a bomb set off before that call would
        // not see the new window.
        MakeCells(rows);
        const int width = static_cast<int>(rows.front().size());
        session.active = {{0, 0}, {width, static_cast<int>(rows.size())}};
        // The bomb's cell gets no counter, so it never shows up in HitCells. A position off the
        // board, such as (-1, -1), leaves a counter in every cell.
        for (const auto& [at, cell] : Slot::all)
            if (at != bombAt)
                counters[at] = &Put<CountingChip>(*cell.Get(), "Count_" + at.ToString());
    }
    void Activate() { Slot::CalculateActiveSlots(); }

    template <class Bomb>
    Bomb& PutBomb(int2 at) {
        return Put<Bomb>(At(at), "Bomb");
    }
    // Runs frames until the board holds no locker and nothing is being destroyed.
    void Settle() {
        // Waits for both conditions, since pieces may still be going away after the last lock is
        // released. The limit of 600 frames, ten seconds at 60 a second, keeps an endless lock
        // from hanging the test.
        for (int i = 0; i < 600 && (ISlotContent::IsGravityLocked() || AnyDestroying()); ++i)
            RunFrames(1);
    }
    static bool AnyDestroying() {
        for (const auto& [at, cell] : Slot::all)
            if (const Slot* c = cell.Get())
                for (const ISlotContent* content : c->Content())
                    if (content->destroying())
                        return true;
        return false;
    }
    std::vector<int2> HitCells() const {
        std::vector<int2> hit;
        // The counters are read through plain pointers, so this is valid only while the chips
        // live.
        for (const auto& [at, chip] : counters)
            if (chip->hits > 0)
                hit.push_back(at);
        return hit;
    }

    struct Group {
        HitReason reason;
        std::vector<int2> cells;
    };
    std::vector<Group> groups;
    // Does not own the chips. It has to be cleared together with the board before a test builds
    // the next one.
    std::map<int2, CountingChip*, ByXY> counters;
    engine::EventToken groupToken = engine::kNoEventToken;
};

TEST_F(LineAndAreaBombsTest, SidesFollowTheFixedOrderWhateverFlagsAreSet) {
    struct Case {
        std::vector<Side> set;
        std::vector<Side> expected;
    };
    const Case cases[] = {
        {{Side::Left, Side::Right}, {Side::Right, Side::Left}},
        {{Side::TopLeft, Side::Bottom, Side::Top}, {Side::Top, Side::Bottom, Side::TopLeft}},
        {{Side::BottomLeft, Side::TopRight, Side::BottomRight, Side::TopLeft},
         {Side::TopRight, Side::BottomRight, Side::BottomLeft, Side::TopLeft}},
        {{}, {}},
        {{Side::Right, Side::Left, Side::TopLeft, Side::TopRight, Side::Top, Side::Bottom, Side::BottomLeft,
          Side::BottomRight},
         {Side::Top, Side::TopRight, Side::Right, Side::BottomRight, Side::Bottom, Side::BottomLeft, Side::Left,
          Side::TopLeft}},
    };
    MakeCells({"##"});
    CrossBomb& line = PutBomb<CrossBomb>({0, 0});
    CrossGrayBomb& gray = Put<CrossGrayBomb>(At({1, 0}), "Gray");
    for (const Case& c : cases) {
        // The three arrays run in step, clockwise from the top, so index i names the same side in
        // each. For {Left, Right}, entries 2 and 6 are on, and the expected walk gives Right
        // before Left.
        bool* lineFlags[] = {&line.top,    &line.topRight,   &line.right, &line.bottomRight,
                             &line.bottom, &line.bottomLeft, &line.left,  &line.topLeft};
        bool* grayFlags[] = {&gray.top,    &gray.topRight,   &gray.right, &gray.bottomRight,
                             &gray.bottom, &gray.bottomLeft, &gray.left,  &gray.topLeft};
        const Side order[] = {Side::Top,    Side::TopRight,   Side::Right, Side::BottomRight,
                              Side::Bottom, Side::BottomLeft, Side::Left,  Side::TopLeft};
        // Writes all eight flags, the unset ones too, so nothing is carried over from the case
        // before.
        for (int i = 0; i < 8; ++i) {
            const bool on = std::find(c.set.begin(), c.set.end(), order[i]) != c.set.end();
            *lineFlags[i] = on;
            *grayFlags[i] = on;
        }
        EXPECT_EQ(line.Sides(), c.expected);
        EXPECT_EQ(gray.Sides(), c.expected);
    }
}

TEST_F(LineAndAreaBombsTest, RowBombAnnouncesItsGroupAndSweepsOnePairPerStep) {
    Board({"#######", "#######", "#######"}, {3, 1});
    Activate();
    CrossBomb& bomb = PutBomb<CrossBomb>({3, 1});
    // From x = 3 on a board seven wide each lane has three cells, which makes three steps of one
    // pair.
    bomb.left = bomb.right = true;
    bomb.Explode();
    Settle();

    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].reason, HitReason::BombExplosion);
    EXPECT_EQ(groups[0].cells, (std::vector<int2>{{3, 1}, {4, 1}, {2, 1}, {5, 1}, {1, 1}, {6, 1}, {0, 1}}))
        << "own cell first, then each step's lanes in walk order";
    // One cell fewer than the group: the bomb's own cell is announced but holds no counter.
    EXPECT_EQ(HitCells(), (std::vector<int2>{{0, 1}, {1, 1}, {2, 1}, {4, 1}, {5, 1}, {6, 1}}));
    // Pairs at 0, 0.06 and 0.12 s: nearest first.
    const int first = counters[int2{2, 1}]->firstFrame;
    const struct {
        int2 left, right;
        float after;
    } steps[] = {{{2, 1}, {4, 1}, 0.0f}, {{1, 1}, {5, 1}, 0.06f}, {{0, 1}, {6, 1}, 0.12f}};
    // Times are measured from the hit at (2, 1). At 60 frames a second 0.06 s is 3.6 frames and
    // 0.12 s is 7.2, so the waits end on whole frames nearby; one frame of tolerance covers the
    // rounding.
    for (const auto& step : steps) {
        EXPECT_EQ(counters[step.left]->firstFrame, counters[step.right]->firstFrame) << step.left.ToString();
        EXPECT_NEAR((counters[step.left]->firstFrame - first) / 60.0f, step.after, 1.0f / 60.0f)
            << step.left.ToString();
    }
    for (const auto& [at, chip] : counters)
        EXPECT_LE(chip->hits, 1) << at.ToString();
}

TEST_F(LineAndAreaBombsTest, WideLaneHitsThreeRowsButNeverTheCellsBesideTheBomb) {
    Board({"#######", "#######", "#######"}, {3, 1});
    Activate();
    CrossBomb& bomb = PutBomb<CrossBomb>({3, 1});
    bomb.left = bomb.right = true;
    // An offset of 1 adds one row on either side of the lane, so it covers y = 0 to 2.
    bomb.offset = 1;
    bomb.Explode();
    Settle();

    for (const auto& [at, chip] : counters) {
        // The lanes begin one column away from the bomb, so (3, 0) and (3, 2) stay unhit although
        // their rows are covered elsewhere.
        const bool besideBomb = at.x == 3;
        EXPECT_EQ(chip->hits, besideBomb ? 0 : 1) << at.ToString();
    }
    ASSERT_EQ(groups.size(), 1u);
    // Six columns of three cells make 18, and the bomb's own cell makes 19.
    EXPECT_EQ(groups[0].cells.size(), 19u) << "the bomb's cell and every cell of the six side columns, once each";
}

TEST_F(LineAndAreaBombsTest, LanesCrossHolesAndStopAtTheActiveAreaOnly) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Tavrik::GameCore::area active;
        std::vector<int2> hit;
    };
    // A window is given as origin and size: {1, 0} with {5, 1} covers x = 1 to 5. In the first
    // case x = 2 and x = 4 have no cell, yet the cells behind them are still hit.
    const Case cases[] = {
        {"holes", {"##.#.##"}, {{0, 0}, {7, 1}}, {{0, 0}, {1, 0}, {5, 0}, {6, 0}}},
        {"window", {"#######"}, {{1, 0}, {5, 1}}, {{1, 0}, {2, 0}, {4, 0}, {5, 0}}},
        {"window rows",
         {"#######", "#######", "#######"},
         {{0, 1}, {7, 1}},
         {{0, 1}, {1, 1}, {2, 1}, {4, 1}, {5, 1}, {6, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Integer division picks the middle row: 1 / 2 gives y = 0 for one row, and 3 / 2 gives y
        // = 1 for three.
        const int2 bombAt{3, static_cast<int>(c.rows.size()) / 2};
        Board(c.rows, bombAt);
        // Replaces the full window that Board has set, and must come before Activate to take
        // effect.
        session.active = c.active;
        Activate();
        CrossBomb& bomb = PutBomb<CrossBomb>(bombAt);
        // The vertical lanes are on as well, so in the last case (3, 0) and (3, 2) would be hit if
        // the window did not stop them.
        bomb.left = bomb.right = bomb.top = bomb.bottom = true;
        bomb.Explode();
        Settle();
        EXPECT_EQ(HitCells(), c.hit);
        Slot::ClearAll();
        ILiveContent::KillEverything();
        RunFrames(1);
        // The chips behind these pointers went with the board, and the next board would otherwise
        // keep the entries of cells it does not have.
        counters.clear();
        groups.clear();
        session.level->slots.clear();
    }
}

TEST_F(LineAndAreaBombsTest, LaneHitTakesEachTargetOnceAndOnlyActiveCells) {
    Board({"####"}, {-1, -1});
    // Covers x = 0 to 2, so (3, 0) exists as a cell but lies outside the window.
    session.active = {{0, 0}, {3, 1}};
    Activate();
    const HitContext context(HitReason::BombExplosion);
    // Shared by all the calls below, as it is what removes duplicates: the second call moves (0,
    // 0) one to the right, finds (1, 0) already listed and does not hit it again.
    std::vector<int2> hitted;
    CrossBomb::Hit({1, 0}, 0, Side::Null, hitted, context);
    CrossBomb::Hit({0, 0}, 1, Side::Right, hitted, context); // the same target, moved one cell
    CrossBomb::Hit({1, 0}, 0, Side::Top, hitted, context);   // no shift below 1: the side is ignored
    CrossBomb::Hit({1, 0}, 2, Side::Right, hitted, context); // (3, 0): outside the active area
    CrossBomb::Hit({1, 0}, 5, Side::Right, hitted, context); // (6, 0): no cell at all
    // A target is listed even when nothing can be hit there, which is why (3, 0) and the missing
    // cell (6, 0) appear beside (1, 0).
    EXPECT_EQ(hitted, (std::vector<int2>{{1, 0}, {3, 0}, {6, 0}}));
    EXPECT_EQ((counters[int2{1, 0}]->hits), 1);
    EXPECT_EQ((counters[int2{3, 0}]->hits), 0) << "recorded, but not an active cell";
}

TEST_F(LineAndAreaBombsTest, AreaBombsInACornerHitByPositionAndOnlyTheColouredOneItsOwnCell) {
    struct Case {
        bool gray;
        std::vector<int2> group;
        bool modifierHit;
    };
    // In the corner only three neighbours exist. The coloured bomb's group also starts with its
    // own cell, while the gray one leaves it out, and the modifier's fate follows from that.
    const Case cases[] = {
        {false, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {true, {{1, 0}, {1, 1}, {0, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gray ? "GrayBomb" : "SimpleBomb");
        Board({"###", "###", "###"}, {0, 0});
        Activate();
        TestModifier& glass = Put<TestModifier>(At({0, 0}), "Glass");
        // The glass may be destroyed before it is checked, so an invalid reference counts as hit
        // too.
        const engine::Ref<TestModifier> glassRef(glass);
        // Set off through the bomb alone: a hit of its cell would reach the glass itself.
        if (c.gray)
            PutBomb<GrayBomb>({0, 0}).Hit(nullptr);
        else
            PutBomb<SimpleBomb>({0, 0}).Hit(nullptr);
        Settle();
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].reason, HitReason::BombExplosion);
        EXPECT_EQ(groups[0].cells, c.group);
        // Skips the coloured bomb's own cell, which holds no counter. The rest is sorted because
        // the group runs around the bomb while HitCells goes by column: (1, 0), (1, 1), (0, 1)
        // becomes (0, 1), (1, 0), (1, 1).
        std::vector<int2> neighbours(c.group.begin() + (c.gray ? 0 : 1), c.group.end());
        std::sort(neighbours.begin(), neighbours.end(), ByXY());
        EXPECT_EQ(HitCells(), neighbours);
        EXPECT_EQ(!glassRef.IsValid() || glassRef->destroying(), c.modifierHit);
        Slot::ClearAll();
        ILiveContent::KillEverything();
        RunFrames(1);
        counters.clear();
        groups.clear();
        session.level->slots.clear();
    }
}

TEST_F(LineAndAreaBombsTest, GrayBombsGoOnlyWithTheTapRule) {
    MakeCells({"##"});
    CrossGrayBomb& line = PutBomb<CrossGrayBomb>({0, 0});
    GrayBomb& area = Put<GrayBomb>(At({1, 0}), "GrayArea");
    TapSession tap;
    // The fixture's session is withdrawn first, so that Current() yields what stands in when there
    // is none. The bombs are then asked about each session passed to them, without it being made
    // current.
    BoardSession::ClearCurrent(session);
    const BoardSession& none = BoardSession::Current();
    const struct {
        const char* name;
        const BoardSession& session;
        bool compatible;
    } cases[] = {{"no session", none, false}, {"another rule", session, false}, {"tap rule", tap, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(line.IsCompatibleWith(c.session), c.compatible);
        EXPECT_EQ(area.IsCompatibleWith(c.session), c.compatible);
    }
    // Puts the fixture's session back, so that what runs after the test finds it current again.
    BoardSession::SetCurrent(session);
}

TEST_F(LineAndAreaBombsTest, ColoursThatAreNoChipColourAreKeptAsNumbersOrDrawnFromTheMask) {
    MakeCells({"####"});
    session.mask = InsertionOrderedMap<ItemColor, ItemColor>();
    // Purple is the only colour on offer, so a colour drawn from the mask has a known result; none
    // of the given numbers below 100 is shown as Purple.
    session.mask->Set(ItemColor::Purple, ItemColor::Purple);
    struct Case {
        int given;
        const char* shown; // as the board dump prints it
    };
    // Below 100 a colour is kept as it is, even without a name; the others are set up anew.
    const Case cases[] = {{7, "7"}, {-1, "-1"}, {101, "Purple"}, {102, "Purple"}, {3, "Yellow"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        SlotContent entry("Bomb", SlotContent::Type::Chip);
        // The cast carries numbers that have no enumerator, such as 7 and -1, into the entry
        // unchanged.
        entry.Item("color").ItemColor = static_cast<ItemColor>(c.given);
        CrossBomb& line = PutBomb<CrossBomb>({0, 0});
        SimpleBomb& area = Put<SimpleBomb>(At({1, 0}), "Area");
        IColored* bombs[] = {&line, &area};
        // The entry is applied before the general set-up, so OnSetup runs on a bomb that already
        // has the given colour: 101 ends as Purple, while 3 stays Yellow.
        line.OnSetupByContentInfo(At({0, 0}), entry);
        line.OnSetup(At({0, 0}));
        area.OnSetupByContentInfo(At({1, 0}), entry);
        area.OnSetup(At({1, 0}));
        for (IColored* bomb : bombs)
            EXPECT_EQ(kItemColorTable.ToString(bomb->color()), c.shown);
        // Both bombs are removed and a frame is run before the next case puts new ones into the
        // same two cells.
        line.Kill();
        area.Kill();
        RunFrames(1);
    }
}

} // namespace
