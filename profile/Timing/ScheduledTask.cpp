/*
 * Holds at most one pending call per task and runs it when its time comes. `Initialize` takes the
 * first call from `OnStart`; after that `Update` clears the call before running it, and the action
 * keeps the task going by calling `SetNextCall`. A task left without a call asks `TrueTime` to
 * drop it at its next update.
 */
#include "profile/Timing/ScheduledTask.h"

#include "engine/base/Log.h"

#include "profile/Timing/TrueTime.h"

#include <cmath>
#include <exception>
#include <utility>

std::optional<ScheduledTask::NextCall> ScheduledTask::OnStart(engine::DateTime) { return std::nullopt; }

void ScheduledTask::Serialize(pugi::xml_node&) const {}

void ScheduledTask::Deserialize(const pugi::xml_node&) {}

std::map<std::string, std::string> ScheduledTask::Serialize() const { return {}; }

void ScheduledTask::Deserialize(const std::map<std::string, std::string>&) {}

void ScheduledTask::Initialize(engine::DateTime time) { nextCall = OnStart(time); }

void ScheduledTask::Update(engine::DateTime currentTime) {
    if (!nextCall) {
        TrueTime::Unschedule(*this);
        return;
    }
    if (nextCall->time > currentTime)
        return;
    // Taken before it runs: the action sets the call after it (a one-shot leaves none).
    NextCall call = std::move(*nextCall);
    // Clearing after the action instead would erase the call it had just set.
    nextCall.reset();
    try {
        if (call.action)
            call.action();
    } catch (const std::exception& e) {
        engine::Log::Error("Scheduled task \"" + uniqueID + "\": " + e.what());
    }
}

void ScheduledTask::SetNextCall(std::function<void()> action, engine::DateTime time) {
    nextCall = NextCall{time, std::move(action)};
}

void ScheduledTask::SetNextCall(std::function<void()> action, engine::TimeSpan span) {
    SetNextCall(std::move(action), TrueTime::Now() + span);
}

void ScheduledTask::SetNextCall(std::function<void()> action, double seconds) {
    // 0.0625 s is 62.5 ms and becomes 62; 0.1875 s is 187.5 ms and becomes 188.
    const double milliseconds = std::nearbyint(seconds * 1000.0); // halves to even
    SetNextCall(std::move(action), engine::TimeSpan::FromMilliseconds(milliseconds));
}
