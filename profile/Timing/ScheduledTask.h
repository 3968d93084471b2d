#pragma once

#include "engine/base/Ticks.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace pugi {
class xml_node;
} // namespace pugi

/// Base of the timed tasks that `TrueTime` ticks on the trusted current time. A task runs its
/// next call once that call's time has come; the call then sets the one after it.
class ScheduledTask {
public:
    /// A time and what to do then.
    struct NextCall {
        engine::DateTime time;
        std::function<void()> action;
    };

    explicit ScheduledTask(std::string id) : uniqueID(std::move(id)) {}
    virtual ~ScheduledTask() = default;
    ScheduledTask(const ScheduledTask&) = delete;
    ScheduledTask& operator=(const ScheduledTask&) = delete;

    std::string uniqueID;             // a task scheduled again replaces the one with the same id
    std::optional<NextCall> nextCall; // none: the task unschedules itself at its next update

    /// The first call, when the clock starts the task. None in the base.
    virtual std::optional<NextCall> OnStart(engine::DateTime time);
    /// Writes the task's state into `element`. Empty in the base.
    virtual void Serialize(pugi::xml_node& element) const;
    /// Reads the task's state from `element`. Empty in the base. Throws std::invalid_argument
    /// naming the bad attribute when the state cannot be read.
    virtual void Deserialize(const pugi::xml_node& element);
    /// The task's state as named values. Empty in the base.
    virtual std::map<std::string, std::string> Serialize() const;
    /// Reads the named values of `Serialize()`. Empty in the base.
    virtual void Deserialize(const std::map<std::string, std::string>& values);

    /// `nextCall` = `OnStart(time)`.
    void Initialize(engine::DateTime time);
    /// Run by the clock every frame while the time is known. Without a next call the task
    /// unschedules itself; once the next call is due it is taken and its action runs. An error
    /// raised by the action is logged and does not stop the clock.
    void Update(engine::DateTime currentTime);

    /// The next call at `time`.
    void SetNextCall(std::function<void()> action, engine::DateTime time);
    /// The next call at `TrueTime::Now()` + `span`. Throws when the time is unknown.
    void SetNextCall(std::function<void()> action, engine::TimeSpan span);
    /// The next call at `TrueTime::Now()` + `seconds`, rounded to whole milliseconds, halves to
    /// even. Throws when the time is unknown.
    void SetNextCall(std::function<void()> action, double seconds);
};
