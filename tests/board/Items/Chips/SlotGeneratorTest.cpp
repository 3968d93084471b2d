/*
 * Checks what the two generators drop into an empty cell. The plain one uses up its charge first,
 * then tries the chips that have a chance, then falls back on the main chip; the extended one
 * draws from weighted cases read from XML. Once the session is complete, both give the main chip.
 * Tests that need several drops take each chip out through NextDrop, so that the cell is empty
 * again and the next drop follows. The probability tables are static and built from the content
 * registry, so MakeContent has to come before the generators.
 */
#include "board/Items/Chips/SlotGenerator.h"

#include "engine/base/Random.h"
#include "engine/runtime/Time.h"

#include "board/BoardContentFixture.h"
#include "board/Items/Chips/GeneratedWithProbability.h"
#include "board/Items/Chips/LifeBuoyChip.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/Chips/SlotGeneratorExtended.h"
#include "board/Items/Chips/StoneChip.h"
#include "board/Items/IColored.h"
#include "board/Items/ItemColorUtils.h"
#include "board/SlotContent.h"
#include "core/Assistants/Project.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tavrik::GameCore::int2;

class SlotGeneratorTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        Prefab("Lava", R"({"components": [{"type": "LavaChip", "shortName": "Lava"}]})");
        Prefab("Dynamite", R"({"components": [{"type": "Dynamite", "shortName": "Dynamite"}]})");
        // Lava and Dynamite have prefabs but are left out of this registry, so SodaChip and Stone
        // are the only chips with a chance until a test registers others.
        MakeContent({"Slot", "SimpleChip", "SodaChip", "Stone", "Generator", "GeneratorExtended"});
        MakeCells({"#", "#"});
        Slot::InitializeAll();
    }

    template <class T>
    T& MakeGenerator(Slot& cell, SlotContent& entry, const std::string& name) {
        T* generator = Content::Emit<T>(name);
        // The generator is tied to its cell before it reads the level data. It also writes missing
        // chances into entry, so two generators given the same entry share those values.
        generator->Setup(&cell);
        generator->OnSetupByContentInfo(cell, entry);
        return *generator;
    }

    // Runs frames until the cell holds a chip (at most a second); the chip, taken out again.
    ISlotContent* NextDrop(Slot& cell) {
        for (int i = 0; i < 60 && !cell.chip(); ++i)
            RunFrames(1);
        ISlotContent* chip = cell.chip();
        // Detaching empties the cell, which lets the generator drop again. A null result means
        // that nothing came within the 60 frames.
        if (chip) {
            cell.DetachContent(chip);
            chip->Hide();
        }
        return chip;
    }

    static ItemColor ColorOf(ISlotContent* content) {
        // Null content and content without a colour both give Uncolored, so a missing drop fails a
        // colour check instead of crashing.
        const IColored* colored = content ? content->colored() : nullptr;
        return colored ? colored->color() : ItemColor::Uncolored;
    }
};

TEST_F(SlotGeneratorTest, AnEmptyCellInWaitStartsGravityAndGetsTheMainChip) {
    session.mode = PlayingMode::Wait;
    session.playing = false; // the dropped chip stays where it is dropped
    // -1 means that no switch was seen, and fails the comparison with start below.
    float switched = -1.0f;
    Project::onPlayingModeChanged.Add([&switched](PlayingMode mode) {
        if (mode == PlayingMode::Gravity)
            switched = engine::Time::time();
    });
    SlotContent entry("Generator", SlotContent::Type::Modifier);
    const float start = engine::Time::time();
    MakeGenerator<SlotGenerator>(At({0, 1}), entry, "Generator");

    // 14 frames are 0.233 seconds, enough for the wait of at most 0.2 seconds and the drop after
    // it.
    RunFrames(14);
    EXPECT_EQ(session.mode, PlayingMode::Gravity);
    EXPECT_GT(switched, start);
    EXPECT_LE(switched - start, 0.2f + 1.0f / 60.0f);
    const ISlotContent* chip = At({0, 1}).chip();
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->gameObject().GetName(), "SimpleChip");
    EXPECT_NE(ColorOf(At({0, 1}).chip()), ItemColor::Unknown) << "the chip chose a session colour";
    EXPECT_TRUE(entry.HasParameter("probability_SodaChip")) << "an absent chance is added with 0";
}

TEST_F(SlotGeneratorTest, ChargeThenChanceThenCompleteGoals) {
    session.playing = false;
    SlotContent entry("Generator", SlotContent::Type::Modifier);
    // 0.6 * 1.8 = 1.08 is more than a full chance, so a soda chip is certain whenever the chances
    // are tried.
    entry.Item("probability_SodaChip").Float = 0.6f;
    SlotGenerator& generator = MakeGenerator<SlotGenerator>(At({0, 1}), entry, "Generator");
    // Charged colours go out in order, one for each drop, and come before the chances even though
    // the soda chip would win.
    generator.charge = {ItemColor::Red, ItemColor::Blue};

    EXPECT_EQ(ColorOf(NextDrop(At({0, 1}))), ItemColor::Red);
    EXPECT_EQ(ColorOf(NextDrop(At({0, 1}))), ItemColor::Blue);
    for (int i = 0; i < 5; ++i) {
        const ISlotContent* drop = NextDrop(At({0, 1}));
        ASSERT_NE(drop, nullptr);
        EXPECT_NE(dynamic_cast<const LifeBuoyChip*>(drop), nullptr) << "0.6 always wins";
    }
    // Completion passes over even a certain chance, and the main chip comes out universal.
    session.complete = true;
    const ISlotContent* last = NextDrop(At({0, 1}));
    EXPECT_NE(dynamic_cast<const SimpleChip*>(last), nullptr);
    EXPECT_EQ(ColorOf(const_cast<ISlotContent*>(last)), ItemColor::Universal);
}

TEST_F(SlotGeneratorTest, StonesWaitWhileTheirGoalIsComplete) {
    session.playing = false;
    SlotContent entry("Generator", SlotContent::Type::Modifier);
    // A chance this high always wins, which leaves the goal as the only thing that can hold a
    // stone back.
    entry.Item("probability_Stone").Float = 1.0f;
    MakeGenerator<SlotGenerator>(At({0, 1}), entry, "Generator");
    session.goals = {{0, true, {}}};
    EXPECT_EQ(NextDrop(At({0, 1}))->gameObject().GetName(), "SimpleChip");
    session.goals = {{4, false, {}}};
    EXPECT_EQ(NextDrop(At({0, 1}))->gameObject().GetName(), "Stone");
    // With no goal in the list there is nothing to wait for, so stones drop.
    session.goals = {};
    EXPECT_EQ(NextDrop(At({0, 1}))->gameObject().GetName(), "Stone");
}

TEST(GeneratedWithProbabilityTest, ChanceIsOnePointEightTimesTheProbability) {
    // The fixed seed makes the share of wins repeatable. 0.3 * 1.8 = 0.54, and over 4000 draws the
    // standard deviation is about 0.008, so a band of 0.03 is wide enough and still tells 0.54
    // from a plain 0.3.
    engine::Random::InitState(12345);
    GeneratedWithProbability chance;
    chance.SetProbabilityMask({0, 0}, 0.3f);
    chance.SetProbabilityMask({1, 0}, 0.6f);
    chance.SetProbabilityMask({2, 0}, 0.0f);
    chance.SetProbabilityMask({3, 0}, 7.0f);
    int wins = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        wins += chance.CanItBeGenerated({0, 0}) ? 1 : 0;
        EXPECT_TRUE(chance.CanItBeGenerated({1, 0}));
        EXPECT_FALSE(chance.CanItBeGenerated({2, 0}));
        EXPECT_FALSE(chance.CanItBeGenerated({9, 9})) << "a cell without a value";
    }
    EXPECT_NEAR(static_cast<double>(wins) / draws, 0.54, 0.03);
    EXPECT_EQ(chance.GetMask({3, 0}), 1.0f) << "clamped";
}

TEST_F(SlotGeneratorTest, ExtendedCasesByWeight) {
    session.playing = false;
    SlotContent entry("GeneratorExtended", SlotContent::Type::Modifier);
    entry.Item("a").Text =
        R"xml(<c name="SimpleChip" type="0"><p name="_weight" value="1" coord="(0, 0)" color="2" ingredientId="0"/></c>)xml";
    // This entry leaves no gap in the list: SodaChip gets index 1 and Stone index 2.
    entry.Item("b").Text = "not a case";
    entry.Item("c").Text =
        R"xml(<c name="SodaChip" type="0"><p name="_weight" value="3" coord="(0, 0)" color="100" ingredientId="0"/></c>)xml";
    entry.Item("d").Text = R"(<c name="Stone" type="0"/>)";
    SlotGeneratorExtended& generator = MakeGenerator<SlotGeneratorExtended>(At({0, 1}), entry, "GeneratorExtended");

    ASSERT_EQ(generator.cases.size(), 3u);
    EXPECT_TRUE(log.Contains("the case is skipped")) << "the text that is not XML";
    EXPECT_EQ(generator.cases[2].weight, 0.0f) << "no weight: 0";
    struct Pick {
        float r;
        std::size_t index;
    };
    // The weights 1, 3 and 0 give the running sums 1, 4 and 4, upper bounds included: 1.0 still
    // picks the first case, 1.01 the second. 4.5 lies past the total and falls back on the last
    // case that has a weight, not on Stone.
    for (const Pick& p : {Pick{0.0f, 0}, Pick{1.0f, 0}, Pick{1.01f, 1}, Pick{4.0f, 1}, Pick{4.5f, 1}}) {
        SCOPED_TRACE(p.r);
        EXPECT_EQ(generator.Pick(p.r), &generator.cases[p.index]);
    }

    const ISlotContent* first = NextDrop(At({0, 1}));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->gameObject().GetName(), "Stone") << "a weight of 0 is never drawn";

    // On completion the extended generator gives its main chip a physical colour, where the plain
    // one makes it universal.
    session.complete = true;
    const ISlotContent* main = NextDrop(At({0, 1}));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->gameObject().GetName(), "SimpleChip");
    EXPECT_TRUE(ItemColorUtils::IsPhysicalColor(ColorOf(const_cast<ISlotContent*>(main))));
}

TEST_F(SlotGeneratorTest, TablesAreReadAgainFromANewRegistry) {
    SlotContent entry("Generator", SlotContent::Type::Modifier);
    MakeGenerator<SlotGenerator>(At({0, 1}), entry, "Generator");
    EXPECT_EQ(SlotGenerator::probabilityTemplates.size(), 2u) << "SodaChip and Stone";

    // Another scene's registry, without special chips.
    MakeContent({"Slot", "SimpleChip", "Generator"});
    // The entry still carries the SodaChip chance written by the first generator; the tables must
    // follow the new registry and not the entry.
    MakeGenerator<SlotGenerator>(At({0, 0}), entry, "Generator");
    EXPECT_TRUE(SlotGenerator::probabilityTemplates.empty());
    EXPECT_TRUE(SlotGenerator::generatedChips.empty());
}

TEST_F(SlotGeneratorTest, LavaDropsAtItsChanceOnlyWhereTheLevelGivesOne) {
    // The hazard chips are generated like the other chips with a chance.
    MakeContent({"Slot", "SimpleChip", "Lava", "Dynamite", "Generator"});
    session.playing = false;
    // Seeded so that the share counted over 400 drops repeats; its standard deviation is about
    // 0.02, against a band of 0.05.
    engine::Random::InitState(7);
    SlotContent lavaEntry("Generator", SlotContent::Type::Modifier);
    lavaEntry.Item("probability_Lava").Float = 0.1f;
    MakeGenerator<SlotGenerator>(At({0, 1}), lavaEntry, "Generator");
    SlotContent plainEntry("Generator", SlotContent::Type::Modifier);
    // Both generators share the static tables, but each takes its chances from its own entry, and
    // here they are filled in as 0.
    MakeGenerator<SlotGenerator>(At({0, 0}), plainEntry, "Generator");
    EXPECT_EQ(SlotGenerator::probabilityTemplates.size(), 2u) << "Lava and Dynamite";
    EXPECT_TRUE(plainEntry.HasParameter("probability_Dynamite"));

    const auto lavaShare = [this](Slot& cell, int drops) {
        int lava = 0;
        for (int i = 0; i < drops; ++i) {
            const ISlotContent* drop = NextDrop(cell);
            // -1 matches neither expected share, so a generator that stalls fails the test without
            // a null access.
            if (!drop)
                return -1.0;
            lava += drop->gameObject().GetName() == "Lava" ? 1 : 0;
        }
        return static_cast<double>(lava) / drops;
    };
    EXPECT_NEAR(lavaShare(At({0, 1}), 400), 0.18, 0.05) << "1.8 times its probability";
    EXPECT_EQ(lavaShare(At({0, 0}), 100), 0.0) << "no chance on this generator";
}
