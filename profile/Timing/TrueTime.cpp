/*
 * Keeps one shared UTC time and the list of tasks that run on it. Until `SetTime` supplies the
 * time, `Schedule` only queues callbacks; `SetTime` then runs them, and each one schedules its
 * task for real. From there the main clock's `Update` calls `Tick`, which advances the time,
 * removes the tasks marked by `Unschedule` and updates the rest. `Schedule` and `Unschedule` may
 * be called from inside a task's action, which is why removal is delayed and the ticking walks a
 * copy.
 */
#include "profile/Timing/TrueTime.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/platform/NetworkTime.h"
#include "engine/runtime/Time.h"

#include "core/DebugPanel/DebugPanel.h"
#include "profile/Timing/ScheduledTask.h"
#include "services/Features/Notifications/Notifications.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

ENGINE_REGISTER(TrueTime) { type.Field("ntpServers", &TrueTime::ntpServers); }

namespace {

struct ClockState {
    std::optional<engine::DateTime> now;                        // trusted UTC time; none while unknown
    engine::TimeSpan timeZone;                                  // local minus UTC, recorded at start
    std::vector<std::shared_ptr<ScheduledTask>> tasks;          // in the order scheduled
    // Weak, so that a mark does not keep alive a task that has already been replaced.
    std::vector<std::weak_ptr<ScheduledTask>> unscheduledTasks; // dropped at the next tick
    struct Waiting {
        std::string taskID; // empty for a plain callback
        std::function<void()> callback;
    };
    std::vector<Waiting> onGetTime;                  // run once the time is known
    std::shared_ptr<engine::UdpTransport> transport; // of the network query; null: the machine's
};

// Built on first use, so start-up code in other source files can use the clock whatever the order
// of static initialization.
ClockState& State() {
    static ClockState state;
    return state;
}

// The reminder facade asks this clock; installed whenever the clock is linked in.
[[maybe_unused]] const bool kInstalled = [] {
    // Both functions read the state when they are called, so reminders see the current time and
    // zone, not those at installation.
    Notifications::SetClock(Notifications::Clock{[] { return State().now; }, [] { return State().timeZone; }});
    Notifications::SetConsole([](std::string_view name, std::string_view category, std::string_view text) {
        DebugPanel::Log(name, category, text);
        engine::Log::Info(std::string(category) + ": " + std::string(name) + ": " + std::string(text));
    });
    return true;
}();

} // namespace

bool TrueTime::IsKnown() { return State().now.has_value(); }

engine::DateTime TrueTime::Now() {
    if (!State().now)
        throw UnknownTime();
    return *State().now;
}

engine::DateTime TrueTime::NowLocal() { return Now() + State().timeZone; }

engine::TimeSpan TrueTime::Zone() { return State().timeZone; }

void TrueTime::Schedule(std::shared_ptr<ScheduledTask> task) {
    if (!task)
        return;
    ClockState& s = State();
    if (!s.now) {
        // Scheduled again before the time is known: only the latest task of an id waits, as it
        // would replace the others anyway.
        s.onGetTime.erase(std::remove_if(s.onGetTime.begin(), s.onGetTime.end(),
                                         [&](const ClockState::Waiting& w) { return w.taskID == task->uniqueID; }),
                          s.onGetTime.end());
        s.onGetTime.push_back({task->uniqueID, [task] { Schedule(task); }});
        return;
    }
    // Matched by id and not by address, so a new object takes over from the old one. The new task
    // goes to the end of the list even when it replaces an earlier entry.
    s.tasks.erase(
        std::remove_if(s.tasks.begin(), s.tasks.end(),
                       [&](const std::shared_ptr<ScheduledTask>& t) { return t->uniqueID == task->uniqueID; }),
        s.tasks.end());
    // Listed before it is initialized, because `Unschedule` finds only listed tasks and `OnStart`
    // may already call it.
    s.tasks.push_back(task);
    task->Initialize(*s.now);
}

// Marks by address, so a task that was replaced under the same id cannot remove its successor. A
// task that is not in the list is ignored. The list itself stays as it is until the next tick.
void TrueTime::Unschedule(const ScheduledTask& task) {
    ClockState& s = State();
    for (const auto& t : s.tasks)
        if (t.get() == &task)
            s.unscheduledTasks.push_back(t);
}

void TrueTime::SetTime(engine::DateTime utc) {
    ClockState& s = State();
    // Must be set before the callbacks run: they call `Schedule`, which would put the tasks back
    // in the queue if the time were still unknown.
    s.now = engine::DateTime::SpecifyKind(utc, engine::DateTimeKind::Utc);
    // The queue is emptied first, so each waiting task is started once, and a later `SetTime` only
    // corrects the time.
    std::vector<ClockState::Waiting> waiting = std::move(s.onGetTime);
    s.onGetTime.clear();
    for (const auto& w : waiting)
        w.callback();
}

std::vector<std::shared_ptr<ScheduledTask>> TrueTime::Tasks() { return State().tasks; }

std::size_t TrueTime::WaitingCount() { return State().onGetTime.size(); }

// Needs a known time, since `now` is read without a check here; `Update` makes sure of it.
void TrueTime::Tick(double seconds) {
    ClockState& s = State();
    s.now = s.now->AddTicks(static_cast<std::int64_t>(std::llround(seconds * engine::kTicksPerSecond)));
    for (const auto& gone : s.unscheduledTasks) {
        // A task destroyed in the meantime locks to null. `Schedule` lets no null into the list,
        // so the removal then finds nothing.
        const std::shared_ptr<ScheduledTask> task = gone.lock();
        s.tasks.erase(std::remove(s.tasks.begin(), s.tasks.end(), task), s.tasks.end());
    }
    s.unscheduledTasks.clear();
    // A task's call may schedule or unschedule tasks: walk a copy.
    const std::vector<std::shared_ptr<ScheduledTask>> current = s.tasks;
    // The copy also keeps its tasks alive. A task replaced during this loop can still get its
    // update for this tick, while one added during it waits for the next tick.
    for (const auto& task : current)
        task->Update(*s.now);
}

engine::Routine TrueTime::ClockRoutine() {
    // Local 14:00 at 12:00 UTC records +2 hours. The offset is taken once per start of a clock,
    // not in the loop below.
    State().timeZone = engine::TimeSpan(engine::Time::LocalNowTicks() - engine::Time::UtcNowTicks());
    while (true)
        co_yield engine::WaitForSeconds(20.0f);
}

void TrueTime::Awake() { StartCoroutine(ClockRoutine()); }

void TrueTime::Update() {
    if (DebugPanel::kDevelopmentBuild) {
        const ClockState& s = State();
        DebugPanel::Log("True Time", "System", s.now ? s.now->ToString() : "Is Unknown");
        DebugPanel::Log("True Time Local", "System", s.now ? (*s.now + s.timeZone).ToString() : "Is Unknown");
        DebugPanel::Log("Time Zone", "System", s.timeZone.ToString());
    }
    // The state is shared: only one clock of the scene advances it.
    if (IsKnown() && main.Get() == this)
        Tick(engine::Time::unscaledDeltaTime());
}

void TrueTime::SetTransport(std::shared_ptr<engine::UdpTransport> transport) {
    State().transport = std::move(transport);
}

std::optional<engine::DateTime> TrueTime::GetNetworkTime(const std::string& server) {
    ClockState& s = State();
    engine::NetworkTime query(s.transport ? s.transport : std::make_shared<engine::PosixUdpTransport>());
    const std::optional<std::int64_t> ticks = query.GetNetworkTime(server);
    if (!ticks)
        return std::nullopt;
    // Checked before a `DateTime` is built from the answer; zero and the maximum itself are
    // accepted.
    if (*ticks < 0 || *ticks > engine::kMaxDateTimeTicks) {
        engine::Log::Warning("TrueTime: the time of " + server + " is outside the calendar");
        return std::nullopt;
    }
    return engine::DateTime(*ticks, engine::DateTimeKind::Utc);
}
