/*
 * Checks which chips water drowns, how the drowning looks and sounds, how water cells share one
 * mesh, and where the water's reaction stands among the others. Drown runs a WaterReaction as a
 * coroutine on a host object, with Recorded wrapped around it to catch the result it yields and to
 * flag its end. Sounds are read back from the audio records, which SetUp clears before each test.
 * The mesh renderer is static state of Water, so one test follows it from one board to the next.
 */
#include "board/Features/Water/Water.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/runtime/TypeInfo.h"

#include "board/BoardContentFixture.h"
#include "board/Features/Water/WaterReaction.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/Items/Reaction.h"
#include "board/SlotContent.h"
#include "board/SlotSettings.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/WavFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// Runs a routine on its own object.
class WaterRoutineHost : public engine::Behaviour {
    ENGINE_OBJECT(WaterRoutineHost, engine::Behaviour)
};

// Runs `inner` and keeps the last reaction result it yields in `result`.
engine::Routine Recorded(engine::Routine inner, std::shared_ptr<std::optional<ReactionResult>> result,
                         std::shared_ptr<bool> done) {
    // The inner routine is stepped by hand and each wait is passed on to the host, so its timing
    // stays that of the reaction. A yield that carries no ReactionResult leaves `result` as it
    // was.
    while (inner.MoveNext()) {
        engine::Yield wait = std::move(inner.Current());
        if (const std::optional<ReactionResult> r = wait.ValueAs<ReactionResult>())
            *result = *r;
        co_yield wait;
    }
    *done = true;
}

} // namespace

ENGINE_REGISTER(WaterRoutineHost) {}

class WaterTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        // A short silent file gives the clip name Drop something real to load.
        temp.Write("sounds/Drop.wav", SilentWav(0.05f));
        engine::AudioClip::SetFolder(temp / "sounds");
        engine::Audio::Reset();
        // Drops counts over all the records, so those of an earlier test have to go.
        engine::Audio::ClearRecords();
        AudioAssistant::mixBuffer.clear();
        engine::GameObject& audio = engine::GameObject::Create("Audio");
        // The object stays inactive until its two sources and the sound list are in place, so the
        // AudioAssistant goes active with its set-up complete.
        audio.SetActive(false);
        audio.AddComponent<engine::AudioSource>();
        audio.AddComponent<engine::AudioSource>();
        audio.AddComponent<AudioAssistant>().sounds = {{"Drop", "", "", {"Drop"}, 1}};
        audio.SetActive(true);

        Prefab("WaterMesh", R"({"components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
            {"type": "SlotRenderer"}]})");
        // The clip name Drop here is the name of the sound given to the AudioAssistant above.
        Prefab("Water", R"({"components": [{"type": "Water", "slotRenderer": {"prefab": "WaterMesh"}},
            {"type": "ContentSound", "clips": [{"name": "Drop", "clip": "Drop"}]}]})");
        MakeContent({"Slot", "SimpleChip", "Block", "Water", "WaterMesh"});
    }
    void TearDown() override {
        BoardContentTest::TearDown();
        engine::Audio::Reset();
        // The clip folder is set through a static call and would otherwise outlast this fixture's
        // temporary files.
        engine::AudioClip::SetFolder({});
    }

    // Water added into `cell` as in play.
    static Water& AddWater(Slot& cell) {
        return *dynamic_cast<Water*>(FieldAssistant::Add(Content::GetTemplate<Water>(), &cell, ItemColor::Unknown));
    }

    // Runs the water's reaction to its end (at most 2 s); the last result it yielded.
    std::optional<ReactionResult> Drown(const std::function<void()>& midway = {}) {
        // The result and the flag are shared with the coroutine, which holds its own pointers to
        // them and does not depend on this function's locals for its output.
        auto result = std::make_shared<std::optional<ReactionResult>>();
        auto done = std::make_shared<bool>(false);
        WaterReaction reaction;
        auto& host = engine::GameObject::Create("Host").AddComponent<WaterRoutineHost>();
        host.StartCoroutine(Recorded(reaction.React(), result, done));
        const float start = engine::Time::time();
        bool calledMidway = false;
        while (!*done && engine::Time::time() - start < 2.0f) {
            RunFrames(1);
            // `midway` is called once, on the first frame at or after 0.3 s, half of the 0.6 s
            // drowning time.
            if (!calledMidway && midway && engine::Time::time() - start >= 0.3f) {
                calledMidway = true;
                midway();
            }
        }
        EXPECT_TRUE(*done);
        return *result;
    }

    static int Drops() {
        int drops = 0;
        // Only one-shot plays of the clip count, so other kinds of audio record do not affect the
        // number.
        for (const engine::AudioRecord& r : engine::Audio::Records())
            if (r.kind == engine::AudioRecord::Kind::OneShot && r.clip == "Drop")
                ++drops;
        return drops;
    }
};

TEST_F(WaterTest, DrownsOnlyUncoveredChipsInPlayWithoutScoreOrEvents) {
    // (0, 0) water; (1, 0) water under a block; (2, 0) dry; (3, 0) water outside the active area.
    MakeCells({"####"});
    // The active area takes in x 0 to 2, which leaves (3, 0) outside it.
    session.active = {{0, 0}, {3, 1}};
    Slot::InitializeAll();
    for (const auto& [at, cell] : Slot::all)
        FieldAssistant::Add<SimpleChip>(cell.Get(), ItemColor::Red);
    FieldAssistant::Add(Content::GetTemplate<ISlotContent>("Block"), &At({1, 0}), ItemColor::Unknown);
    for (const int2 at : {int2{0, 0}, int2{1, 0}, int2{3, 0}})
        AddWater(At(at));
    // The Ref lets the test see the chip both halfway, while it shrinks, and after it is gone.
    const engine::Ref<IChip> drowned(*At({0, 0}).chip());
    int announced = 0;
    // One counter serves both events, so a single zero at the end shows that neither was raised.
    Project::onSlotContentPrepareToDestroy.Add([&announced](ISlotContent&) { ++announced; });
    Project::onSlotContentDestroyed.Add([&announced](ISlotContent&) { ++announced; });

    float midwayScale = 0.0f;
    const float start = engine::Time::time();
    float midwayTime = 0.0f;
    const std::optional<ReactionResult> result = Drown([&] {
        // -1 marks a chip that vanished too early, a value no shrinking scale can reach.
        midwayScale = drowned.IsValid() ? drowned->transform().localScale().x : -1.0f;
        midwayTime = engine::Time::time() - start;
    });

    EXPECT_EQ(result, ReactionResult::Gravity);
    // Linearly from its own size to nothing over 0.6 s (within a frame of the reaction's start).
    EXPECT_NEAR(midwayScale, 1.0f - midwayTime / WaterReaction::kDrownTime, 1.0f / 60.0f / 0.6f + 1e-3f);
    EXPECT_GT(midwayScale, 0.3f);
    EXPECT_EQ(At({0, 0}).chip(), nullptr);
    // The cell is empty as soon as the reaction ends, but the chip object itself is given one more
    // frame to go.
    RunFrames(1);
    EXPECT_FALSE(drowned.IsValid());
    for (const int2 at : {int2{1, 0}, int2{2, 0}, int2{3, 0}}) {
        SCOPED_TRACE(at.ToString());
        ASSERT_NE(At(at).chip(), nullptr);
        // A full scale shows that the spared chips were not even partly shrunk.
        EXPECT_EQ(At(at).chip()->transform().localScale().x, 1.0f);
    }
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(session.score, 0);
    // Three cells hold water, but only (0, 0) drowns a chip.
    EXPECT_EQ(Drops(), 1) << "one drop per drowning water cell";
}

TEST_F(WaterTest, DryWaterEndsAtOnceWithoutAResult) {
    MakeCells({"##"});
    Slot::InitializeAll();
    AddWater(At({0, 0}));
    FieldAssistant::Add<SimpleChip>(&At({1, 0}), ItemColor::Red);
    // The only chip stands beside the water, not in it. Drown also checks that the routine
    // finished, so an empty result means it ended without yielding one.
    EXPECT_EQ(Drown(), std::nullopt);
    EXPECT_EQ(Drops(), 0);
}

TEST_F(WaterTest, OneSharedMeshOverTheLevelsWaterCellsRemadeByTheNextBoard) {
    MakeCells({"###"});
    Slot::InitializeAll();
    // The level lists water in (0, 0) and (2, 0); the builder sets each one up from its entry.
    for (const std::shared_ptr<SlotSettings>& settings : session.level->slots)
        if (settings->position.x != 1)
            settings->content.push_back(std::make_shared<SlotContent>("Water", SlotContent::Type::Modifier));
    for (const int2 at : {int2{0, 0}, int2{2, 0}}) {
        Water& water = *dynamic_cast<Water*>(
            FieldAssistant::CreateNewContent(Content::GetTemplate<Water>(), &At(at), {}, ItemColor::Unknown));
        // The last entry of the first listed slot serves for both waters; the cell comes from the
        // first argument.
        water.OnSetupByContentInfo(At(at), *session.level->slots.front()->content.back());
    }
    ASSERT_NE(Water::LiveRenderer(), nullptr);
    // The Ref is copied because Water::renderer is replaced later, and the old mesh is still
    // needed for comparison.
    const engine::Ref<SlotRenderer> first = Water::renderer;
    EXPECT_EQ(ILiveContent::Count<SlotRenderer>(), 1u);
    // Two waters were set up, yet each cell is listed once.
    EXPECT_EQ(first->slots, (std::vector<int2>{{0, 0}, {2, 0}}));

    // Water added in play joins the mesh.
    AddWater(At({1, 0}));
    // The new cell goes at the end of the list; it is not sorted by position.
    EXPECT_EQ(first->slots, (std::vector<int2>{{0, 0}, {2, 0}, {1, 0}}));

    // The board is removed: the killed mesh is not drawn into again, even before it is destroyed.
    first->Kill();
    // LiveRenderer gives null for a killed renderer, so the next water has to make a new mesh.
    EXPECT_EQ(Water::LiveRenderer(), nullptr);
    AddWater(At({1, 0}));
    ASSERT_NE(Water::LiveRenderer(), nullptr);
    EXPECT_NE(Water::LiveRenderer(), first.Get());
}

TEST_F(WaterTest, TakesPartInEverySessionAheadOfTheSodaChips) {
    // The session's reactions by class name, in run order, on a level without any water.
    const auto names = [] {
        std::vector<std::string> list;
        for (const std::unique_ptr<Reaction>& reaction : Reaction::GetReactions()) {
            const Reaction& made = *reaction;
            // typeid on a reference to a polymorphic object gives its actual class, so the list
            // shows the concrete reactions. Each "::" becomes ".", which gives nested names such
            // as RocketChip.RocketChipStackCleaner.
            std::string name = engine::detail::DemangledName(typeid(made));
            for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1))
                name.replace(at, 2, ".");
            list.push_back(std::move(name));
        }
        return list;
    };
    MakeCells({"##"});
    const std::vector<std::string> withoutFlood{
        "IngredientReaction", "WaterReaction", "RocketChip.RocketChipStackCleaner",
        "LavaChipReaction",   "IceReaction",   "DynamiteReaction"};
    EXPECT_EQ(names(), withoutFlood);

    // With a flood goal the soda chips' reaction follows the water.
    struct FloodSession : TestSession {
        bool HasGoal(std::string_view typeName) const override { return typeName == "FloodGoal"; }
    } flood;
    // The flood session shares the level, so the goal is what makes the difference between the two
    // lists.
    flood.level = session.level;
    BoardSession::SetCurrent(flood);
    std::vector<std::string> withFlood = withoutFlood;
    // Index 2 is the place right after WaterReaction, which stands at index 1.
    withFlood.insert(withFlood.begin() + 2, "SodaGoalReaction");
    EXPECT_EQ(names(), withFlood);
    // `flood` is a local, so the fixture's session must be current again before it goes out of
    // scope.
    BoardSession::SetCurrent(session);
}
