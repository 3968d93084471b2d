/*
 * Checks that a pearl keeps the universal colour through repainting and stack changes, and listens
 * to the stack count only between press and unpress.
 */
#include "board/Items/Chips/Pearl.h"

#include "board/BoardFixture.h"
#include "core/Assistants/Project.h"

#include <gtest/gtest.h>

class PearlTest : public BoardTest {};

TEST_F(PearlTest, AlwaysUniversalAndListensToTheChainOnlyWhilePressed) {
    MakeCells({"#"});
    Slot::InitializeAll();
    Pearl& pearl = Put<Pearl>(At({0, 0}));
    ISlotContent::Repaint(pearl, ItemColor::Red);
    EXPECT_EQ(pearl.color(), ItemColor::Universal);
    EXPECT_EQ(At({0, 0}).color(), ItemColor::Universal);

    At({0, 0}).OnPress();
    EXPECT_EQ(Project::onStackCountChanged.Count(), 1u);
    Project::onStackCountChanged.Raise();
    EXPECT_EQ(pearl.color(), ItemColor::Universal);
    At({0, 0}).OnUnpress();
    EXPECT_EQ(Project::onStackCountChanged.Count(), 0u);

    // Pressed again so that the hit destroys a pearl that is still subscribed; the ten frames let
    // the destruction finish before the count is read.
    At({0, 0}).OnPress();
    EXPECT_EQ(pearl.Hit(nullptr), 1);
    RunFrames(10);
    EXPECT_EQ(Project::onStackCountChanged.Count(), 0u) << "destroying unpresses it";
    EXPECT_EQ(session.score, 0) << "no score point";
}
