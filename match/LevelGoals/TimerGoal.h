#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/Items/ISounded.h"
#include "match/LevelGoals/ILevelGoal.h"

#include <string>

/// Meet every other goal before the clock runs out. The clock counts down once a second of game
/// time while the session plays (so it stands still while paused or between sessions), ticks
/// "TickTock" over the last ten seconds and, when it runs out, waits for the board to settle
/// (`Wait`) before it asks for the target check.
class TimerGoal : public ILevelGoal, public ISounded {
    ENGINE_OBJECT(TimerGoal, ILevelGoal)

public:
    static constexpr const char* timer_parameter = "timer";
    static constexpr const char* kTickSound = "TickTock";
    static constexpr int kTickFrom = 10; // seconds left from which every second ticks

    TimerGoal() = default;

    engine::Ref<TargetCounter> counter; // the counter template (template data)
    int time = 0;                       // seconds left
    bool complete = false;              // latched once every other goal was met in time

    /// Reads "timer" and starts the clock on the goal's object.
    void SetInfo(LevelGoalInfo& info, SessionInfo& session) override;
    /// Latched: true once no other goal of the current session is incomplete (other timer goals
    /// are not asked, so two timers never ask each other). False without a session.
    bool IsComplete() override;
    /// The latch, or whether every other goal is met now; the latch is left as it is.
    bool PeekComplete() override;
    bool IsFailed() override { return !complete && time < 1; }
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const LevelDesign& design, LevelGoalInfo& info,
                                                   PreviewType type) override;
    void ShowValue(TargetCounter& counter) override;
    int GetAssess(Slot& /*slot*/) override { return 0; }
    /// Writes "timer", the seconds left.
    void Serialize(pugi::xml_node& xml) const override;
    /// Reads "timer" back into the entry's parameter.
    void Deserialize(const pugi::xml_node& xml, LevelGoalInfo& info) override;
    std::vector<std::string> GetSoundNames() const override { return {kTickSound}; }

    /// "M:SS": whole minutes, then the seconds in two digits; negative values read as 0.
    static std::string TimerFormat(int seconds);

private:
    engine::Routine TimerRoutine();
    /// No other goal of the current session is incomplete (timer goals skipped); false without a
    /// session. `peek` asks the others with `PeekComplete`.
    static bool OthersMet(bool peek);
};
