/*
 * Checks that the notification service logs scheduled and cancelled requests, and that the text
 * goes to a console instead once one is installed. The clock and the console are static state, so
 * a test installs what it needs before the calls that depend on it. The fixture's log recorder
 * then shows which requests got through.
 */
#include "services/Features/Notifications/Notifications.h"

#include "engine/EngineFixture.h"
#include "engine/base/Ticks.h"

#include <string>

namespace {

class NotificationsTest : public EngineTest {
protected:
    static constexpr std::int64_t kNow = 638448912000000000; // 2024-03-01 12:00:00 UTC

    /// The timed-feature clock knows the time `kNow`, two hours east of UTC.
    static void KnownClock() {
        Notifications::SetClock({[] { return std::optional<engine::DateTime>(engine::DateTime(kNow)); },
                                 [] { return engine::TimeSpan(2, 0, 0); }});
    }
};

TEST_F(NotificationsTest, WithNoClockInstalledDatedRequestsAreDropped) {
    // Without a clock there is no current time to compare a date with, so even a date three days
    // after `kNow` leaves no line.
    Notifications::ScheduleNotification("IMissYou1", engine::DateTime(kNow) + engine::TimeSpan(3, 0, 0, 0), "t", "m");
    Notifications::ScheduleNotificationUTC("Lives", engine::DateTime(kNow), "t", "m");
    Notifications::ScheduleNotification("IMissYou2", engine::TimeSpan(1, 0, 0), "t", "m");
    EXPECT_TRUE(log.Lines().empty());

    // Cancelling needs no time, so it works without a clock and logs the key behind its N@ prefix.
    Notifications::CancelNotification("Lives");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Notifications: N@Lives: REMOVED");
}

TEST_F(NotificationsTest, KnownClockLogsRequestsThatAreNotInThePast) {
    KnownClock();
    Notifications::ScheduleNotificationUTC("Lives", engine::DateTime(kNow) + engine::TimeSpan(1, 30, 0), "Full",
                                           "All lives are back");
    // One tick before the clock's time is already past and is dropped, while the next request, at
    // exactly `kNow`, is kept.
    Notifications::ScheduleNotificationUTC("Late", engine::DateTime(kNow - 1), "t", "m");
    Notifications::ScheduleNotificationUTC("Now", engine::DateTime(kNow), "t", "m");
    // A local date is converted to UTC with the clock's zone.
    Notifications::ScheduleNotification("IMissYou1", engine::DateTime(2024, 3, 4, 14, 0, 0), "Come back",
                                        "We miss you");
    // A span goes to the device request at once, which has no back end.
    Notifications::ScheduleNotification("IMissYou2", engine::TimeSpan(1, 0, 0), "t", "m");

    std::vector<std::string> lines;
    for (const auto& line : log.Lines())
        lines.push_back(line.text);
    // The 14:00 local date appears as 12:00 because the two-hour offset is subtracted.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Notifications: N@Lives: (03/01/2024 13:30:00)\n\tFull\n\tAll lives are back",
                         "Notifications: N@Now: (03/01/2024 12:00:00)\n\tt\n\tm",
                         "Notifications: N@IMissYou1: (03/04/2024 12:00:00)\n\tCome back\n\tWe miss you",
                     }));
}

TEST_F(NotificationsTest, AnInstalledConsoleReceivesTheValues) {
    KnownClock();
    std::vector<std::string> shown;
    Notifications::SetConsole([&](std::string_view name, std::string_view category, std::string_view text) {
        shown.push_back(std::string(category) + "/" + std::string(name) + "=" + std::string(text));
    });
    Notifications::CancelNotification("IMissYou3");
    EXPECT_EQ(shown, (std::vector<std::string>{"Notifications/N@IMissYou3=REMOVED"}));
    // The console takes the place of the log line; it does not add to it.
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
