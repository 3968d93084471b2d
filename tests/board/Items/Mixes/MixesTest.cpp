// Chip mixes on a 9x9 board of test chips: the rings of the big mix, the lanes of the cross mix,
// the leader of the item mix, and the lock every mix holds for its whole life.

#include "engine/anim/AnimationLibrary.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/BoardContentFixture.h"
#include "board/Effects/LineExplosionEffect.h"
#include "board/Effects/ScoreEffect.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/Mixes/BigExplosionMix.h"
#include "board/Items/Mixes/CrossExplosionMix.h"
#include "board/Items/Mixes/IChipMix.h"
#include "board/Items/Mixes/IMixable.h"
#include "board/Items/Mixes/IMixableChipMix.h"
#include "board/Items/RealColors.h"
#include "board/TestPieces.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The tolerance of the time checks: a wait ends on a frame, so it can run over by up to one.
constexpr float kFrame = 1.0f / 60.0f;

// A static list outlives each test, so SetUp and every case of the item mix test clear it.
std::vector<std::string>& Led() {
    static std::vector<std::string> led;
    return led;
}

// A mixable chip with a priority; its mixing routine notes who led with which partner.
class MixChip : public TestChip, public IMixable {
    ENGINE_OBJECT(MixChip, TestChip)

public:
    int priority = 0;
    int GetMixingLogicPriority() const override { return priority; }
    // The note is made when the routine starts; the wait then gives the routine a length the item
    // mix test can measure.
    engine::Routine Mixing(IChip* partner) override {
        Led().push_back(gameObject().GetName() + ">" + (partner ? partner->gameObject().GetName() : "null"));
        co_yield engine::WaitForSeconds(0.1f);
    }
};

ENGINE_REGISTER(MixChip) { type.Field("priority", &MixChip::priority); }

class MixesTest : public BoardContentTest {
protected:
    // The order matters: prefabs are written before MakeContent loads them by name, and the active
    // area is set before CalculateActiveSlots works from it.
    void SetUp() override {
        BoardContentTest::SetUp();
        Led().clear();
        // This reference is static, so one left by an earlier test is dropped before new content
        // is loaded.
        ScoreEffect::mainReference = nullptr;
        engine::AnimationLibrary::LoadText(
            R"({"clips": {"Rise": {"wrap": "Once", "length": 0.5, "curves": [{"path": "Label", "type": "Transform",
                "property": "localPosition.y", "keys": [[0, 0], [0.5, 1]]}]}}})",
            "test.json");
        Prefab("ScoreLabel", R"({"components": [
            {"type": "ScoreEffect", "label": {"path": "Label", "component": "TextMesh"}},
            {"type": "Animation", "enabled": false, "playAutomatically": false},
            {"type": "ContentAnimator", "clips": [{"name": "Effect", "clip": "Rise"}]}],
          "children": [{"name": "Label", "components": [{"type": "TextMesh"}]}]})");
        Prefab("BigMix", R"({"components": [{"type": "BigExplosionMix"}]})");
        // Lane has a single arm going up. Plus has all four, and its offset of 1 adds a lane on
        // each side, which makes the arms three cells wide.
        Prefab("Lane", R"({"components": [{"type": "CrossExplosionMix", "top": true}]})");
        Prefab("Plus", R"({"components": [{"type": "CrossExplosionMix", "offset": 1, "top": true, "right": true,
            "bottom": true, "left": true, "mixEffect": {"prefab": "Beam"}}]})");
        Prefab("Beam", R"({"components": [{"type": "LineExplosionEffect"},
            {"type": "SpriteRenderer"}, {"type": "SetSpriteColor", "target": "Sprite", "action": "ChangeColor"},
            {"type": "ParticleSystem", "playOnAwake": false, "loop": false, "duration": 1}],
          "children": [{"name": "Effector", "active": false,
            "components": [{"type": "ParticleEffect", "killAfterLifetime": false}]}]})");
        Prefab("ItemMix", R"({"components": [{"type": "IMixableChipMix"}]})");
        MakeContent({"ScoreLabel", "BigMix", "Lane", "Plus", "Beam", "ItemMix", "Slot"});
        MakeCells(std::vector<std::string>(9, "#########"));
        session.active = {{0, 0}, {9, 9}};
        Slot::CalculateActiveSlots();
        session.playing = false; // chips stay in their cells
    }

    template <class T = TestChip>
    T& Chip(int2 at) {
        return Put<T>(At(at), "Chip_" + std::to_string(at.x) + "x" + std::to_string(at.y));
    }
    // Only empty cells are filled, so a test places its two mixed chips first and calls this
    // afterwards.
    void FillBoard() {
        for (const auto& [at, cell] : Slot::all)
            if (!cell->chip())
                Chip(at);
    }
    // A destroyed chip leaves its cell, so an empty cell counts as hit too. The answer therefore
    // means something only for cells that had a chip to begin with.
    static bool Hit(int2 at) {
        const IChip* chip = At(at).chip();
        return !chip || chip->destroying();
    }
    static int HitCount() {
        int count = 0;
        for (const auto& [at, cell] : Slot::all)
            count += Hit(at) ? 1 : 0;
        return count;
    }
    // The mix's own score labels: every hit cell shows its score at scale 1, the mix at 2.
    static std::size_t Labels() {
        return ILiveContent::Count<ScoreEffect>([](ScoreEffect& e) { return e.transform().localScale().x == 2.0f; });
    }
    // There has to be a label already: `front()` on an empty list is undefined, so the test
    // asserts the count first.
    static ScoreEffect* Label() {
        return ILiveContent::GetAll<ScoreEffect>([](ScoreEffect& e) { return e.transform().localScale().x == 2.0f; })
            .front();
    }
    // The result is null when the mix ends before Mix returns, as an item mix of two plain chips
    // does.
    IChipMix* Mix(const char* name, IChip& first, IChip& second) {
        return IChipMix::Mix(*Content::GetTemplate<IChipMix>(name), first, second);
    }
};

TEST_F(MixesTest, BigMixInACornerHitsItsTwoRingsThenShowsTheScore) {
    IChip& first = Chip({1, 0});
    IChip& second = Chip({0, 0});
    FillBoard();
    // The mix kills itself when it is done, so the test follows it through a handle that can tell
    // when it has gone.
    engine::Ref<IChipMix> mix(Mix("BigMix", first, second));
    ASSERT_TRUE(mix.IsValid());
    EXPECT_TRUE(ISlotContent::IsGravityLocked());
    // The rings lie around the second chip at (0, 0). In the corner ring 1 keeps three cells, one
    // of them the first chip, and ring 2 keeps five, so 3 + 5 cells and the second chip make the
    // nine counted below. Ring 1 is hit inside Mix, before a frame has passed.
    const std::vector<int2> ring1{{0, 1}, {1, 1}}, ring2{{2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}};
    for (const int2 at : ring1)
        EXPECT_TRUE(Hit(at)) << at.ToString();
    for (const int2 at : ring2)
        EXPECT_FALSE(Hit(at)) << at.ToString();
    const float start = engine::Time::time();
    while (!Hit({2, 2}))
        RunFrames(1);
    EXPECT_NEAR(engine::Time::time() - start, 0.1f, kFrame);
    EXPECT_EQ(HitCount(), 9) << "the two chips and the eight ring cells, nothing further";
    EXPECT_EQ(Labels(), 0u);
    // A second wait of 0.1 s follows ring 2, and the label appears only when the mix ends.
    while (mix.IsValid())
        RunFrames(1);
    EXPECT_NEAR(engine::Time::time() - start, 0.2f, kFrame);
    ASSERT_EQ(Labels(), 1u);
    const ScoreEffect& label = *Label();
    // The sum covers the two mixed chips, 10 each; the ring cells show their scores on labels of
    // their own.
    EXPECT_EQ(label.label->text, "20");
    EXPECT_EQ(label.transform().position(), At({0, 0}).transform().position());
    EXPECT_EQ(label.transform().localScale().x, 2.0f);
    EXPECT_FALSE(ISlotContent::IsGravityLocked());
}

TEST_F(MixesTest, BigMixOfChipsWithoutRewardShowsNoLabel) {
    // A hit on a statue scores 0, so the sum is 0 and there is nothing to show.
    IChip& first = Chip<TestStatue>({4, 4});
    IChip& second = Chip<TestStatue>({4, 5});
    engine::Ref<IChipMix> mix(Mix("BigMix", first, second));
    while (mix.IsValid())
        RunFrames(1);
    EXPECT_EQ(Labels(), 0u);
}

TEST_F(MixesTest, OneLaneHitsItsColumnEveryStepAndEndsOneStepAfterLeavingTheBoard) {
    IChip& first = Chip({4, 3});
    IChip& second = Chip({4, 4});
    FillBoard();
    // Casting a null pointer this way gives null again, so the assertion below still catches a mix
    // that was not made.
    auto* lane = static_cast<CrossExplosionMix*>(Mix("Lane", first, second));
    ASSERT_NE(lane, nullptr);
    std::vector<int2> context;
    for (const engine::Ref<Slot>& cell : lane->ContextGroup())
        context.push_back(cell->position);
    // The lane starts just past the second chip at (4, 4) and lists its cells outwards to the edge
    // of the board.
    EXPECT_EQ(context, (std::vector<int2>{{4, 5}, {4, 6}, {4, 7}, {4, 8}}));

    engine::Ref<IChipMix> alive(lane);
    const float start = engine::Time::time();
    std::map<int, float> hitAt;
    // The cells are looked at before each frame and only the first time is kept, so `hitAt` holds
    // when a cell was hit and not when its chip vanished.
    while (alive.IsValid()) {
        for (int y = 5; y < 9; ++y)
            if (!hitAt.count(y) && Hit({4, y}))
                hitAt[y] = engine::Time::time() - start;
        RunFrames(1);
    }
    const float end = engine::Time::time() - start;
    ASSERT_EQ(hitAt.size(), 4u);
    for (int y = 5; y < 9; ++y) {
        // The lane moves one cell per 0.06 s: y = 5 is due at 0.06 s and y = 8 at 0.24 s.
        const float step = 0.06f * static_cast<float>(y - 4);
        EXPECT_GE(hitAt[y], step - 1e-4f) << y;
        EXPECT_LE(hitAt[y], step + 0.06f) << y; // each 0.06 s wait ends on a frame
    }
    // Six steps of 0.06 s make 0.36 s: four for the cells, one that leaves the board and one more
    // before the mix ends. Each step may run over by a frame, hence the six frames allowed.
    EXPECT_GE(end, 0.36f - 1e-4f);
    EXPECT_LE(end, 0.36f + 6 * kFrame);
    EXPECT_EQ(HitCount(), 6) << "the two chips and four lane cells";
}

TEST_F(MixesTest, WideCrossHitsAPlusThreeCellsWideOncePerCellAndPaintsItsBeams) {
    TestChip& first = Chip({4, 3});
    first.paint = ItemColor::Uncolored; // not a real colour: the second chip's colour goes to the beams
    TestChip& second = Chip({4, 4});
    second.paint = ItemColor::Blue;
    FillBoard();
    int hits = 0;
    engine::EventToken token = Project::onHitSolution.Add([&hits](HitContext&) { ++hits; });
    engine::Ref<IChipMix> mix(Mix("Plus", first, second));
    ASSERT_TRUE(mix.IsValid());
    ASSERT_EQ(ILiveContent::Count<LineExplosionEffect>(), 1u);
    const LineExplosionEffect& beam = *ILiveContent::GetAll<LineExplosionEffect>().front();
    // The prefab has a single Effector child, so the other three must have been added for the
    // remaining lanes.
    EXPECT_EQ(beam.transform().childCount(), 4) << "one effector per lane";
    EXPECT_EQ(beam.GetComponent<engine::SpriteRenderer>()->color.b, RealColors::Get(ItemColor::Blue).b);
    while (mix.IsValid())
        RunFrames(1);
    // The listener holds a reference to the local `hits`, so it is removed before that variable
    // goes out of scope.
    Project::onHitSolution.Remove(token);
    // Three full columns and three full rows share a 3 by 3 square: 27 + 27 - 9 = 45.
    EXPECT_EQ(HitCount(), 45);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            EXPECT_EQ(Hit({x, y}), (x >= 3 && x <= 5) || (y >= 3 && y <= 5)) << x << "," << y;
    EXPECT_EQ(hits, 2) << "one group for the two chips, one for the lanes";
}

TEST_F(MixesTest, CrossColourComesFromTheFirstRealColouredChip) {
    struct Case {
        ItemColor first, second, expected;
    };
    // Universal and Uncolored are not real colours: the second chip is asked next, and with no
    // real colour in either the result is Unknown.
    for (const Case c : {Case{ItemColor::Green, ItemColor::Red, ItemColor::Green},
                         Case{ItemColor::Universal, ItemColor::Red, ItemColor::Red},
                         Case{ItemColor::Uncolored, ItemColor::Universal, ItemColor::Unknown}}) {
        TestChip& first = Chip({0, 0});
        TestChip& second = Chip({1, 0});
        first.paint = c.first;
        second.paint = c.second;
        // The mix is a plain local that belongs to no game object; Prepare alone sets the colour
        // and the position, so nothing has to run.
        CrossExplosionMix mix;
        mix.Prepare(first, second);
        EXPECT_EQ(mix.color, c.expected);
        // The mix stands in the second chip's cell.
        EXPECT_EQ(mix.position, int2(1, 0));
        first.Kill();
        second.Kill();
        // The killed chips get a frame to leave their cells before the next case fills them again.
        RunFrames(1);
    }
}

TEST_F(MixesTest, ItemMixHandsTheWorkToTheLeadingChip) {
    struct Case {
        std::optional<int> first, second; // a priority: mixable; none: a plain chip
        const char* led;
    };
    // The higher priority leads. On a tie, as with 4 and 4, the second chip does, and a mixable
    // chip leads a plain one whichever comes first.
    const Case cases[] = {
        {5, 3, "A>B"}, {3, 5, "B>A"}, {4, 4, "B>A"}, {1, std::nullopt, "A>B"}, {std::nullopt, 1, "B>A"}};
    for (const Case& c : cases) {
        Led().clear();
        IChip* chips[2];
        const std::optional<int> priorities[2] = {c.first, c.second};
        for (int i = 0; i < 2; ++i) {
            const std::string name = i == 0 ? "A" : "B";
            // This asks whether there is a priority, not whether it is nonzero, so a chip of
            // priority 0 would still be mixable.
            if (priorities[i]) {
                MixChip& chip = Put<MixChip>(At({i, 0}), name);
                chip.priority = *priorities[i];
                chips[i] = &chip;
            } else {
                chips[i] = &Put<TestChip>(At({i, 0}), name);
            }
        }
        engine::Ref<IChipMix> mix(Mix("ItemMix", *chips[0], *chips[1]));
        ASSERT_TRUE(mix.IsValid());
        EXPECT_TRUE(ISlotContent::IsGravityLocked());
        const float start = engine::Time::time();
        // Mix returns with the lock already held; the loop ends when the leader's 0.1 s routine is
        // over, and the lock must be gone with the mix.
        while (mix.IsValid())
            RunFrames(1);
        EXPECT_EQ(Led(), std::vector<std::string>{c.led});
        EXPECT_NEAR(engine::Time::time() - start, 0.1f, kFrame) << "the lock lasts the leader's routine";
        EXPECT_FALSE(ISlotContent::IsGravityLocked());
        chips[0]->Kill();
        chips[1]->Kill();
        RunFrames(1);
    }
}

TEST_F(MixesTest, ItemMixOfPlainChipsIsKilledAtOnceHoldingNoLock) {
    TestChip& first = Chip({0, 0});
    TestChip& second = Chip({1, 0});
    // With no mixable chip the mix ends inside Mix, so null comes back and no frame is needed
    // before the checks.
    EXPECT_EQ(Mix("ItemMix", first, second), nullptr);
    EXPECT_FALSE(ISlotContent::IsGravityLocked());
    EXPECT_EQ(ILiveContent::Count<IChipMix>(), 0u);
    EXPECT_FALSE(first.destroying()) << "nothing was hit";
    EXPECT_TRUE(log.Contains(IMixableChipMix::kNoMixable));
}

TEST_F(MixesTest, PairTableTemplatesAreChecked) {
    EXPECT_NE(IChipMix::FindTemplate("BigMix"), nullptr);
    EXPECT_EQ(IChipMix::FindTemplate("NoSuchMix"), nullptr);
    // Slot is a registered template without an IChipMix component, so the lookup fails for another
    // reason than with the unknown name and logs a different line.
    EXPECT_EQ(IChipMix::FindTemplate("Slot"), nullptr);
    EXPECT_TRUE(log.Contains("Mix template 'NoSuchMix' is not in the content registry"));
    EXPECT_TRUE(log.Contains("Mix template 'Slot' has no IChipMix"));
}

TEST_F(MixesTest, RemovingTheBoardClearsTheLocks) {
    IChip& first = Chip({4, 3});
    IChip& second = Chip({4, 4});
    engine::Ref<IChipMix> mix(Mix("Lane", first, second));
    ASSERT_TRUE(ISlotContent::IsGravityLocked());
    // This FieldAssistant never built the board; RemoveField still has to clear the lockers,
    // because they are static and not its own.
    engine::GameObject::Create("Field").AddComponent<FieldAssistant>().RemoveField();
    // The list must be empty as soon as RemoveField returns, while the mix itself is checked a
    // frame later.
    EXPECT_TRUE(ISlotContent::gravityLockers.empty());
    RunFrames(1);
    EXPECT_FALSE(mix.IsValid());
}

} // namespace
