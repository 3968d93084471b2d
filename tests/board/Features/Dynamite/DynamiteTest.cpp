// The dynamite chip: its counter and warning, level data, hits and the counters drawn in play.

#include "board/Features/Dynamite/Dynamite.h"

#include "engine/base/Log.h"

#include "board/BoardContentFixture.h"
#include "board/Items/FieldAssistant.h"
#include "board/SlotContent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Dynamites here come either from a level entry, through FromLevel(), or from play, through
// FieldAssistant::Add. The fixture listens to the log for its whole life and gathers warnings in
// `logged`, which lets a test count what one bad level value reports. Two cells exist but only (0,
// 0) is active, so (1, 0) serves for hits that must be refused.
class DynamiteTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        // The counter and the warning object are found by child path, so the names in "children"
        // must match those paths. The Warning child starts inactive.
        Prefab("Dynamite", R"({"components": [{"type": "Dynamite", "shortName": "Dynamite",
            "counter": {"path": "Counter", "component": "TextMesh"}, "warningObject": {"path": "Warning"}}],
            "children": [{"name": "Counter", "components": [{"type": "TextMesh"}]},
                         {"name": "Warning", "active": false}]})");
        MakeContent({"Slot", "Dynamite"});
        MakeCells({"##"});
        session.active = {{0, 0}, {1, 1}}; // (1, 0) is out of play
        Slot::InitializeAll();
        session.playing = false;
        // The listener captures `this`, so it must be removed before the fixture goes away. Lines
        // of other log types are dropped.
        warnings = engine::Log::Subscribe([this](engine::LogType type, const std::string& line) {
            if (type == engine::LogType::Warning)
                logged.emplace_back(line);
        });
    }
    void TearDown() override {
        // Unsubscribing comes first, so nothing logged by the base teardown reaches this fixture.
        engine::Log::Unsubscribe(warnings);
        BoardContentTest::TearDown();
    }

    // A dynamite set up from a level entry with these parameters.
    Dynamite& FromLevel(int2 at, ItemColor color, int layer) {
        Dynamite* dynamite = Content::Emit<Dynamite>("Dynamite");
        // The cell is set before the level data is read; the warnings checked below name that
        // cell.
        dynamite->Setup(&At(at));
        SlotContent entry("Dynamite", SlotContent::Type::Chip);
        entry.Item("color").ItemColor = color;
        entry.Item("layer").SetInt(layer);
        dynamite->OnSetupByContentInfo(At(at), entry);
        return *dynamite;
    }

    // The handle Subscribe() returned, kept for Unsubscribe(); it is not a count of warnings.
    int warnings = 0;
    std::vector<std::string> logged;
};

TEST_F(DynamiteTest, TheLabelShowsTheCounterAndTheWarningShowsBelowFour) {
    struct Case {
        int layer;
        bool warning;
    };
    Dynamite& dynamite = FromLevel({0, 0}, ItemColor::Blue, 9);
    EXPECT_EQ(dynamite.color(), ItemColor::Blue);
    // One dynamite takes all the values in turn. 4 and 3 sit on either side of the limit, and the
    // final 5 comes after the warning has been shown, so it proves that the warning is hidden
    // again.
    for (const Case c : {Case{9, false}, Case{4, false}, Case{3, true}, Case{1, true}, Case{5, false}}) {
        SCOPED_TRACE(c.layer);
        dynamite.SetLayer(c.layer);
        dynamite.OnChangeLayer(c.layer);
        EXPECT_EQ(dynamite.CounterText(), std::to_string(c.layer));
        EXPECT_EQ(dynamite.WarningShown(), c.warning);
    }
}

TEST_F(DynamiteTest, LevelValuesOutsideTheirRangeAreKeptInItAndLogged) {
    struct Case {
        ItemColor color;
        int layer;
        // The counter expected once the level's value has been brought into 1 to 99.
        int counter;
        bool warned;
    };
    // 0 and -4 rise to 1, and 100000 falls to 99. Colour 57 and Uncolored are refused while their
    // counter of 6 is kept. No case breaks both limits, so one warning at most is due.
    const std::vector<Case> cases = {
        {ItemColor::Red, 7, 7, false},
        {ItemColor::Red, 0, 1, true},
        {ItemColor::Red, -4, 1, true},
        {ItemColor::Red, 100000, 99, true},
        {static_cast<ItemColor>(57), 6, 6, true},
        {ItemColor::Uncolored, 6, 6, true},
    };
    // With Green as the mask's only entry, the replacement for a refused colour is certain. Red is
    // not in the mask, yet a level may still ask for it.
    session.mask = InsertionOrderedMap<ItemColor, ItemColor>{};
    session.mask->Set(ItemColor::Green, ItemColor::Green);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.color)) + "/" + std::to_string(c.layer));
        // Without this, warnings from earlier cases would be counted again.
        logged.clear();
        Dynamite& dynamite = FromLevel({0, 0}, c.color, c.layer);
        EXPECT_EQ(dynamite.layer(), c.counter);
        EXPECT_EQ(dynamite.CounterText(), std::to_string(c.counter));
        const ItemColor expected = c.color == ItemColor::Red ? ItemColor::Red : ItemColor::Green; // else from the mask
        EXPECT_EQ(dynamite.color(), expected);
        ASSERT_EQ(logged.size(), c.warned ? 1u : 0u);
        for (const std::string& line : logged)
            EXPECT_NE(line.find("Dynamite at (0, 0)"), std::string::npos) << line;
        // Takes the dynamite off the board before the next case uses the same cell.
        dynamite.Hide();
    }
}

TEST_F(DynamiteTest, AnyHitDefusesItButARefusedHitLeavesTheCounter) {
    struct Case {
        const char* name;
        std::optional<HitReason> reason; // none: a hit without context
    };
    for (const Case c : {Case{"no context", std::nullopt}, Case{"match", HitReason::Matching},
                         Case{"bomb", HitReason::BombExplosion}}) {
        SCOPED_TRACE(c.name);
        Dynamite& dynamite = FromLevel({0, 0}, ItemColor::Red, 8);
        // The context lives in a local because Hit() takes a pointer, which must stay valid during
        // the call; the case without a reason passes null.
        const std::optional<HitContext> context =
            c.reason ? std::optional<HitContext>(HitContext(*c.reason)) : std::nullopt;
        // The result is 1 although the counter stands at 8: a hit does not count down, it defuses
        // at once.
        EXPECT_EQ(dynamite.Hit(context ? &*context : nullptr), 1);
        EXPECT_TRUE(dynamite.destroying());
        dynamite.Hide();
    }
    Dynamite& outside = FromLevel({1, 0}, ItemColor::Red, 8);
    EXPECT_EQ(outside.Hit(nullptr), 0);
    EXPECT_EQ(outside.layer(), 8) << "inactive cell";
    Dynamite& young = FromLevel({0, 0}, ItemColor::Red, 8);
    // A birth date equal to the session's date marks it as made in the current pass, and such a
    // dynamite refuses hits even in an active cell.
    young.birthDate = session.date;
    EXPECT_EQ(young.Hit(nullptr), 0);
    EXPECT_EQ(young.layer(), 8) << "born in this pass";
}

TEST_F(DynamiteTest, DefusedItScoresOneAndLeaves) {
    const engine::Ref<Dynamite> dynamite(FromLevel({0, 0}, ItemColor::Red, 8));
    dynamite->Hit(nullptr);
    RunFrames(10);
    EXPECT_FALSE(dynamite.IsValid());
    EXPECT_EQ(session.score, 1);
}

TEST_F(DynamiteTest, OneMadeInPlayDrawsItsCounterFromFiveToTenAndItsColourFromTheMask) {
    session.mask = InsertionOrderedMap<ItemColor, ItemColor>{};
    session.mask->Set(ItemColor::Yellow, ItemColor::Yellow);
    session.mask->Set(ItemColor::Purple, ItemColor::Purple);
    // Eleven places let the counter itself be the index, up to 10; places 0 to 4 stay at zero.
    std::vector<int> seen(11, 0);
    // Both ends of the range must turn up. If the six values are equally likely, 60 draws leave
    // out a given one about once in 56,000 runs.
    for (int i = 0; i < 60; ++i) {
        // Red is asked for but is not in the mask, so Yellow or Purple shows that the draw decides
        // and not the request.
        Dynamite* dynamite = FieldAssistant::Add<Dynamite>(&At({0, 0}), ItemColor::Red);
        ASSERT_NE(dynamite, nullptr);
        ASSERT_GE(dynamite->layer(), 5);
        ASSERT_LE(dynamite->layer(), 10);
        ++seen[static_cast<std::size_t>(dynamite->layer())];
        EXPECT_TRUE(dynamite->color() == ItemColor::Yellow || dynamite->color() == ItemColor::Purple);
        EXPECT_EQ(dynamite->CounterText(), std::to_string(dynamite->layer()));
    }
    EXPECT_GT(seen[5], 0);
    EXPECT_GT(seen[10], 0);
}
