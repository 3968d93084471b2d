#pragma once

#include "engine/base/Ticks.h"
#include "engine/runtime/Behaviour.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// The facade through which the game asks for local reminders ("Lives" when every life is back,
/// "IMissYou1".."IMissYou3" to bring the player back). There is no device back end: a request
/// is checked against the timed-feature clock, written to the debug console and dropped.
///
/// The clock and the console live in higher layers, which install themselves here; with nothing
/// installed the time is unknown (every dated request is dropped) and console lines go to the
/// engine's log. It is also a scene component with no members of its own. Main thread only.
class Notifications : public engine::Behaviour {
    ENGINE_OBJECT(Notifications, engine::Behaviour)

public:
    /// What the facade asks the timed-feature clock.
    struct Clock {
        std::function<std::optional<engine::DateTime>()> now; // trusted UTC time; none while unknown
        std::function<engine::TimeSpan()> zone;               // local time minus UTC
    };
    /// Writes one value to the debug console: its name, category and text.
    using Console = std::function<void(std::string_view name, std::string_view category, std::string_view text)>;

    static constexpr const char* kCategory = "Notifications";

    /// Installs the clock; an empty one (or one with a part missing) means "time unknown".
    static void SetClock(Clock clock);
    /// Installs the console; an empty one goes back to the engine's log.
    static void SetConsole(Console console);

    /// A reminder after `span`: handed to `Notification` at once.
    static void ScheduleNotification(std::string_view name, engine::TimeSpan span, std::string_view title,
                                     std::string_view message);
    /// A reminder at the local time `when`: only while the clock knows the true time, converted
    /// to UTC with the clock's zone and passed to `ScheduleNotificationUTC`.
    static void ScheduleNotification(std::string_view name, engine::DateTime when, std::string_view title,
                                     std::string_view message);
    /// A reminder at the UTC time `when`: only while the clock knows the true time and `when`
    /// is not before it. Logs "({0})\n\t{1}\n\t{2}" (date, title, message) under "N@" + name in
    /// the category "Notifications", then calls `Notification` with the time left.
    static void ScheduleNotificationUTC(std::string_view name, engine::DateTime when, std::string_view title,
                                        std::string_view message);
    /// The device request; no effect (there is no device back end).
    static void Notification(std::string_view name, engine::TimeSpan span, std::string_view title,
                             std::string_view message);
    /// Logs "REMOVED" under "N@" + name in the category "Notifications"; no device call.
    static void CancelNotification(std::string_view name);
    /// A repeating device reminder; no effect.
    static void AndroidRepeatingNotification(std::string_view name, engine::TimeSpan delay, engine::TimeSpan repeat,
                                             std::string_view title, std::string_view message);
};
