#pragma once

#include "engine/base/Ticks.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/SingletonAssistant.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class ScheduledTask;

namespace engine {
class UdpTransport;
} // namespace engine

/// The clock of the timed features (life refill, unlimited lives, reminders): it ticks its
/// scheduled tasks on a trusted current time once that time is known.
///
/// Nothing in the game obtains that time: the clock records the device's time-zone offset when
/// it starts and then waits in steps of 20 s, so every feature that needs the time stays idle.
/// `SetTime` is the seam for a time source (for example `GetNetworkTime` against `ntpServers`);
/// once it has been called the clock advances the time every frame by the unscaled frame time
/// and ticks its tasks.
///
/// A per-scene object (`main`), but its state is static and outlives scenes.
class TrueTime : public SingletonAssistant<TrueTime> {
    ENGINE_OBJECT(TrueTime, engine::Behaviour)

public:
    static constexpr const char* kUnknownMessage = "Current time is unknow. NTP servers are not avaliable.";

    /// Raised by `Now` and everything that needs it while the time is unknown.
    class UnknownTime : public std::runtime_error {
    public:
        UnknownTime() : std::runtime_error(kUnknownMessage) {}
    };

    TrueTime() = default;

    // --- Settings (scene data) ---
    std::vector<std::string> ntpServers{"time.google.com", "time.cloudflare.com"}; // network time servers

    /// Whether the trusted time is known.
    static bool IsKnown();
    /// The trusted time (UTC). Throws `UnknownTime`.
    static engine::DateTime Now();
    /// `Now()` + `Zone()`. Throws `UnknownTime`.
    static engine::DateTime NowLocal();
    /// The device's local time minus UTC, recorded when the clock started (zero before).
    static engine::TimeSpan Zone();

    /// When the time is known: replaces any scheduled task with the same id by `task` and
    /// starts it (`Initialize(Now())`). Otherwise waits for the time and does that then (a
    /// task of the same id that was waiting already is replaced in the wait).
    static void Schedule(std::shared_ptr<ScheduledTask> task);
    /// Drops `task` at the next tick.
    static void Unschedule(const ScheduledTask& task);

    /// Makes the trusted time known as `utc` (a time source's answer) and starts the tasks
    /// waiting for it.
    static void SetTime(engine::DateTime utc);

    /// The scheduled tasks, in the order scheduled.
    static std::vector<std::shared_ptr<ScheduledTask>> Tasks();
    /// The tasks waiting for the time to become known.
    static std::size_t WaitingCount();

    /// One SNTP query (RFC 4330) to port 123 of `server`'s first address, waiting at most 3 s
    /// (it blocks the caller): the server's UTC time at millisecond precision. Any failure is
    /// logged and gives none. Nothing in the game calls it.
    static std::optional<engine::DateTime> GetNetworkTime(const std::string& server);
    /// The network the query goes through (tests give a scripted one); null: the machine's.
    static void SetTransport(std::shared_ptr<engine::UdpTransport> transport);

    /// Starts the clock's routine: records the zone, then waits in 20 s steps.
    void Awake() override;
    /// Development builds: the console values "True Time", "True Time Local" and "Time Zone" in
    /// "System". Once the time is known (and this is `main`): the tick.
    void Update() override;

private:
    // Member, not static: clang 14 cannot compile a free coroutine under -fsanitize=function.
    engine::Routine ClockRoutine();
    /// Advances the time by `seconds`, drops unscheduled tasks and updates every task.
    static void Tick(double seconds);
};
