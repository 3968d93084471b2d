/*
 * Covers the two ends of having a current `BoardSession`: what callers get when there is none, and
 * when a session stops being current. `Current` returns a usable object even with none set, so
 * board code can query it without checking first.
 */
#include "board/BoardSession.h"

#include "engine/base/Log.h"

#include "board/Items/IChipPhysic.h"
#include "core/Assistants/Project.h"

#include <gtest/gtest.h>

#include <memory>

TEST(BoardSessionTest, WithNoneCurrentTheBoardSeesNoSession) {
    engine::LogRecorder log;
    // A session left current by an earlier test would make the checks below meaningless, so the
    // test stops here.
    ASSERT_FALSE(BoardSession::HasCurrent());
    BoardSession& none = BoardSession::Current();
    int changes = 0;
    const engine::EventToken token = Project::onPlayingModeChanged.Add([&changes](PlayingMode) { ++changes; });

    EXPECT_FALSE(none.isPlaying());
    EXPECT_EQ(none.GetMode(), PlayingMode::NA);
    // The mode is NA rather than Wait, so the change is refused: a warning is logged, the mode
    // stays NA and no change event is raised.
    EXPECT_FALSE(none.SetMode(PlayingMode::Gravity));
    EXPECT_TRUE(log.Contains("You can change playing mode only when current mode is Wait"));
    EXPECT_EQ(none.GetMode(), PlayingMode::NA);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(none.matchDate(), 0);
    // With no level design to restrict it, the mask holds the full six colours.
    EXPECT_EQ(none.colorMask().size(), 6u);
    EXPECT_EQ(none.design(), nullptr);
    EXPECT_EQ(none.slotRenderer(), nullptr);
    EXPECT_FALSE(none.stackColor().has_value());
    EXPECT_FALSE(none.HasGoal("FloodGoal"));
    EXPECT_TRUE(none.CollectionGoals("Ice").empty());
    EXPECT_TRUE(none.Goals().empty()) << "no goal is open without a session";
    EXPECT_EQ(&none.chipPhysic(), &IChipPhysic::defaultPhysic());
    // There is no fixture here to clear the delegates, and the handler refers to a local, so it is
    // removed by hand.
    Project::onPlayingModeChanged.Remove(token);
}

TEST(BoardSessionTest, ASessionIsCurrentUntilItGoes) {
    auto session = std::make_unique<BoardSession>();
    BoardSession::SetCurrent(*session);
    EXPECT_EQ(&BoardSession::Current(), session.get());

    BoardSession other;
    BoardSession::ClearCurrent(other);
    EXPECT_EQ(&BoardSession::Current(), session.get()) << "only the current one can step down";

    // Destroyed without a prior `ClearCurrent`, so the session's own destruction has to take it
    // out of the current place.
    session.reset();
    EXPECT_FALSE(BoardSession::HasCurrent()) << "a destroyed session is never read";
}
