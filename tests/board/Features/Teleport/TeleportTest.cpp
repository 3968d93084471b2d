/*
 * Checks how a teleport is linked to its exit cell from level data, and when it passes a chip
 * along. SetUp lays out three cells, MakeTeleport takes a teleport through set-up from a level
 * entry and reports whether it survived, and PutChip supplies the chips. The moves then happen
 * while RunFrames runs, and depend on the session's playing mode, an empty exit cell and the
 * teleport's delay.
 */
#include "board/Features/Teleport/Teleport.h"

#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/BoardContentFixture.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/SlotContent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

class TeleportTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        Prefab("Teleport", R"({"components": [{"type": "Teleport", "enter": {"path": "Enter"},
            "exit": {"path": "Exit"}}], "children": [{"name": "Enter"}, {"name": "Exit"}]})");
        MakeContent({"Slot", "SimpleChip", "Block", "Teleport"});
        // A column of two cells on the left (the entrance at its foot) and one on the right (the exit).
        MakeCells({"#.", "##"});
        Slot::InitializeAll();
    }

    // A teleport in `cell` set up from an entry whose "target" is `target` (none: no parameter).
    static Teleport* MakeTeleport(Slot& cell, std::optional<int2> target) {
        auto* teleport = dynamic_cast<Teleport*>(
            FieldAssistant::CreateNewContent(Content::GetTemplate<Teleport>(), &cell, {}, ItemColor::Unknown));
        SlotContent entry("Teleport", SlotContent::Type::Modifier);
        if (target)
            entry.Item(Teleport::target_parameter).Coordinate = *target;
        // Set-up may kill the teleport, so the result is read through a Ref: IsValid comes first,
        // because IsKilled can only be asked of an object that still exists.
        const engine::Ref<Teleport> kept(*teleport);
        teleport->OnSetupByContentInfo(cell, entry);
        return kept.IsValid() && !kept->IsKilled() ? kept.Get() : nullptr;
    }

    static IChip& PutChip(Slot& cell) { return *FieldAssistant::Add<SimpleChip>(&cell, ItemColor::Red); }
};

TEST_F(TeleportTest, SetUpLinksItsExitOrLeavesTheBoard) {
    const struct {
        const char* name;
        std::optional<int2> target;
        bool kept;
        const char* warning; // part of the warning logged; null for none
    } cases[] = {
        {"AnExitCell", int2{1, 0}, true, nullptr},
        {"NoTarget", std::nullopt, false, nullptr},
        {"OffTheBoard", int2{5, 5}, false, "is no cell of the board"},
        {"ItsOwnCell", int2{0, 0}, false, "the teleport's own cell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        // The listener is in place only around MakeTeleport, so just the set-up's warnings are
        // gathered. It writes to a local vector and must be unsubscribed before that goes out of
        // scope.
        const int token = engine::Log::Subscribe([&warnings](engine::LogType type, const std::string& line) {
            if (type == engine::LogType::Warning)
                warnings.push_back(line);
        });
        Teleport* teleport = MakeTeleport(At({0, 0}), c.target);
        engine::Log::Unsubscribe(token);
        EXPECT_EQ(teleport != nullptr, c.kept);
        if (teleport) {
            EXPECT_EQ(teleport->target.Get(), &At({1, 0}));
            EXPECT_EQ(teleport->target_postion, int2(1, 0));
            // The exit part becomes a child of the target cell with no offset, so it sits exactly
            // on that cell.
            EXPECT_EQ(teleport->exit->parent(), &At({1, 0}).transform());
            EXPECT_EQ(teleport->exit->localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
            EXPECT_EQ(At({0, 0}).modifiers.size(), 1u);
            // The surviving teleport is taken out by hand, so that the next case starts with no
            // modifiers in (0, 0).
            At({0, 0}).DetachContent(teleport);
            teleport->Kill();
        } else {
            EXPECT_TRUE(At({0, 0}).modifiers.empty());
        }
        // The count is exact: a missing target removes the teleport silently, while a bad one
        // gives a single warning.
        ASSERT_EQ(warnings.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_NE(warnings.front().find(c.warning), std::string::npos) << warnings.front();
        }
        RunFrames(1);
    }
}

TEST_F(TeleportTest, MovesASettledChipOnlyWhileTheBoardSettlesAndTheExitIsFree) {
    ASSERT_NE(MakeTeleport(At({0, 0}), int2{1, 0}), nullptr);
    IChip& chip = PutChip(At({0, 0}));
    IChip& blocker = PutChip(At({1, 0}));

    session.mode = PlayingMode::Wait;
    RunFrames(20);
    EXPECT_EQ(At({0, 0}).chip(), &chip) << "nothing moves while the board waits for a move";

    session.mode = PlayingMode::Gravity;
    RunFrames(20);
    EXPECT_EQ(At({0, 0}).chip(), &chip) << "an occupied exit waits";

    // Detaching empties the exit cell at once, which is the last condition the waiting chip needs.
    At({1, 0}).DetachContent(&blocker);
    blocker.Kill();
    RunFrames(2);
    EXPECT_EQ(At({1, 0}).chip(), &chip);
    // Both directions of the link are checked, the cell's chip and the chip's slot, as a move has
    // to change them together.
    EXPECT_EQ(chip.slot.Get(), &At({1, 0}));
    EXPECT_EQ(chip.transform().position(), At({1, 0}).transform().position());
}

TEST_F(TeleportTest, TwoChipsArrivingTogetherMoveAtLeastTheDelayApart) {
    Teleport& teleport = *MakeTeleport(At({0, 0}), int2{1, 0});
    // The exit cell empties itself: what comes out of the teleport is taken away at once.
    std::vector<float> moved;
    IChip* first = &PutChip(At({0, 0}));
    PutChip(At({0, 1}));
    const float start = engine::Time::time();
    // The exit is looked at after every frame, so each arrival is timed to the frame. The 3 s
    // limit ends the loop if a chip never comes out.
    while (moved.size() < 2 && engine::Time::time() - start < 3.0f) {
        RunFrames(1);
        if (IChip* out = At({1, 0}).chip()) {
            moved.push_back(engine::Time::time());
            // With the exit freed in the same pass, an occupied cell cannot be what holds the
            // second chip back.
            At({1, 0}).DetachContent(out);
            out->Kill();
        }
    }
    ASSERT_EQ(moved.size(), 2u);
    // The small allowance covers float rounding in the difference of two times.
    EXPECT_GE(moved[1] - moved[0], teleport.delay - 1e-4f);
    EXPECT_NE(first, nullptr);
}
