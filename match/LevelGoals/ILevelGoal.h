#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

#include "board/BoardSession.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "match/LevelGoals/PreviewType.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
} // namespace pugi
namespace engine {
class TypeInfo;
} // namespace engine

class ContentSound;
class LevelDesign;
class LevelGoalInfo;
class SessionInfo;
class Slot;
class TargetCounter;

/// Base of the level goals: live objects made from goal templates when a session is baked and
/// killed with the board. The session calls `SetInfo` on every goal first, then `Initialize` on
/// every goal. A goal counts what happens on the board through the game events, keeps its own
/// remaining amount, fills its counter widgets and answers the session's questions.
class ILevelGoal : public ILiveContent {
    ENGINE_OBJECT(ILevelGoal, ILiveContent)

public:
    ILevelGoal() = default;

    /// The class-name suffix of goals.
    static constexpr const char* postfix = "Goal";

    std::vector<engine::Ref<TargetCounter>> counters; // the counters showing this goal
    engine::Ref<ContentSound> sound;                  // the object's sound player; looked up by Initialize
    engine::Event<>* control = nullptr;               // refreshes the counters on every raise; null when none

    /// Looks up `sound`, then takes `GetControlEvent()` as `control` and listens to it with `Control`.
    void Initialize() override;
    /// Stops listening to `control`.
    void OnKill() override;

    virtual bool IsComplete() = 0;
    /// What `IsComplete` would answer now, without latching anything (for readers that must
    /// leave the state as it is, such as the automation dump).
    virtual bool PeekComplete() { return IsComplete(); }
    virtual bool IsFailed() = 0;
    /// The event whose raises refresh the counters; null for goals that refresh themselves.
    virtual engine::Event<>* GetControlEvent() { return nullptr; }
    /// New counters for the running session, each showing this goal. Valid for the current call.
    virtual std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) = 0;
    /// New counters for a level that is not running, called on the goal template with the level's
    /// goal entry (`Target`, `Complete`) or on a running goal (`Current`). Valid for the current call.
    virtual std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const LevelDesign& design,
                                                           LevelGoalInfo& info, PreviewType type) = 0;
    /// Reads the goal's parameters and subscribes to the game events. Empty in the base.
    virtual void SetInfo(LevelGoalInfo& info, SessionInfo& session);
    /// Shows the remaining amount on `counter`, or completes it when nothing remains.
    virtual void ShowValue(TargetCounter& counter) = 0;
    /// How much destroying the cell helps this goal (0: not at all).
    virtual int GetAssess(Slot& slot) = 0;
    /// Writes the goal's live amounts as attributes of `xml`. Empty in the base.
    virtual void Serialize(pugi::xml_node& xml) const;
    /// Reads such attributes back into the entry's parameters. Empty in the base.
    virtual void Deserialize(const pugi::xml_node& xml, LevelGoalInfo& info);

    /// What the board sees of this goal when it collects pieces of the short name `shortName`;
    /// none when this goal collects no such pieces (every goal but the collection goal).
    virtual std::optional<BoardSession::CollectionGoal> CollectionFor(std::string_view shortName);

    /// Appends `counter` to `counters`.
    void SubsribeToUpdate(TargetCounter& counter);
    /// Drops destroyed counters, shows the value on every counter not yet complete, and stops
    /// listening to `control` once the goal is complete.
    void Control();
    void ForceUpdateCounters() { Control(); }

    /// The display name of a goal class: its name without "Goal", words spaced; "" for a type
    /// that is not a goal.
    static std::string GetName(const engine::TypeInfo& type);

private:
    engine::EventToken controlToken = engine::kNoEventToken;
};
