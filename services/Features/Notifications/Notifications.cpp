/*
 * Checks reminder requests against an installed clock and reports them as console lines. A local
 * date is converted to UTC and then takes the UTC path, which drops past dates, writes the line
 * and passes the remaining time to the device request, an empty function here. Clock and console
 * are process-wide hooks that can be replaced at any time.
 */
#include "services/Features/Notifications/Notifications.h"

#include "engine/base/Log.h"

#include <string>
#include <utility>

ENGINE_REGISTER(Notifications) {}

namespace {

// A function-local static exists from the first call, so a hook can be installed during static
// initialisation.
Notifications::Clock& InstalledClock() {
    static Notifications::Clock clock;
    return clock;
}

Notifications::Console& InstalledConsole() {
    static Notifications::Console console;
    return console;
}

// Both parts must be set even for callers that need just the time. An installed clock may still
// answer with no value.
std::optional<engine::DateTime> KnownNow() {
    const Notifications::Clock& clock = InstalledClock();
    if (!clock.now || !clock.zone)
        return std::nullopt;
    return clock.now();
}

void WriteConsole(std::string_view name, std::string_view text) {
    const std::string key = "N@" + std::string(name);
    if (const Notifications::Console& console = InstalledConsole())
        console(key, Notifications::kCategory, text);
    else
        engine::Log::Info(std::string(Notifications::kCategory) + ": " + key + ": " + std::string(text));
}

} // namespace

void Notifications::SetClock(Clock clock) { InstalledClock() = std::move(clock); }

void Notifications::SetConsole(Console console) { InstalledConsole() = std::move(console); }

void Notifications::ScheduleNotification(std::string_view name, engine::TimeSpan span, std::string_view title,
                                         std::string_view message) {
    Notification(name, span, title, message);
}

void Notifications::ScheduleNotification(std::string_view name, engine::DateTime when, std::string_view title,
                                         std::string_view message) {
    // Checked before the conversion because calling an empty zone function would throw.
    if (!KnownNow())
        return;
    // The date is marked as local first, whatever kind it came with, so the zone is applied: with
    // a zone of +2 hours, 18:00 becomes 16:00 UTC.
    const engine::DateTime utc =
        engine::DateTime::SpecifyKind(when, engine::DateTimeKind::Local).ToUniversalTime(InstalledClock().zone());
    ScheduleNotificationUTC(name, utc, title, message);
}

void Notifications::ScheduleNotificationUTC(std::string_view name, engine::DateTime when, std::string_view title,
                                            std::string_view message) {
    const std::optional<engine::DateTime> now = KnownNow();
    // A date equal to now passes and leaves a zero span.
    if (!now || when < *now)
        return;
    WriteConsole(name, "(" + when.ToString() + ")\n\t" + std::string(title) + "\n\t" + std::string(message));
    Notification(name, when - *now, title, message);
}

void Notifications::Notification(std::string_view, engine::TimeSpan, std::string_view, std::string_view) {}

// Needs no clock, so the line is written even while the time is unknown.
void Notifications::CancelNotification(std::string_view name) { WriteConsole(name, "REMOVED"); }

void Notifications::AndroidRepeatingNotification(std::string_view, engine::TimeSpan, engine::TimeSpan, std::string_view,
                                                 std::string_view) {}
