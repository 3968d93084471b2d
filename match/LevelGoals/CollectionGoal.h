#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

#include "match/LevelGoals/IDeepLevelGoal.h"
#include "match/LevelGoals/ILevelGoal.h"

namespace engine {
class Transform;
} // namespace engine

class CollectionEffect;
class ISlotContent;

/// Collect a number of pieces of one kind (`target`), or destroy every piece of that kind
/// (`toDestroyAllTargets`). Each piece about to be destroyed counts; with a flying icon
/// (`collectionEffect`) it counts when its icon reaches the counter, else at once.
class CollectionGoal : public ILevelGoal, public IDeepLevelGoal {
    ENGINE_OBJECT(CollectionGoal, ILevelGoal)

public:
    static constexpr const char* targetCount_parameter = "count";

    CollectionGoal() = default;

    // --- Settings (template data) ---
    engine::Ref<TargetCounter> counter;             // the counter template
    engine::Ref<CollectionEffect> collectionEffect; // the flying-icon template; null: amounts drop at once
    engine::Ref<ISlotContent> target;               // the piece template to collect
    bool toDestroyAllTargets = false;               // destroy every piece of the kind instead of a count

    // --- State ---
    int count = 0;                       // pieces still wanted (not with `toDestroyAllTargets`)
    engine::Ref<TargetCounter> _counter; // the in-game counter the icons fly to; null before the panel

    /// Reads "count" and listens to `Project::onSlotContentPrepareToDestroy`.
    void SetInfo(LevelGoalInfo& info, SessionInfo& session) override;
    /// Stops listening, then the base's clean-up.
    void OnKill() override;
    bool IsComplete() override;
    bool IsFailed() override { return false; }
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const LevelDesign& design, LevelGoalInfo& info,
                                                   PreviewType type) override;
    void ShowValue(TargetCounter& counter) override;
    /// 10 for every content of the cell made from the target template, plus the destroy
    /// reward of the cell's current content (0 when it has none or cannot be destroyed).
    int GetAssess(Slot& slot) override;
    /// Writes "count" (not with `toDestroyAllTargets`).
    void Serialize(pugi::xml_node& xml) const override;
    /// Reads "count" back into the entry's parameter; a missing attribute is skipped.
    void Deserialize(const pugi::xml_node& xml, LevelGoalInfo& info) override;
    /// The board's view of this goal for pieces of the target's short name.
    std::optional<BoardSession::CollectionGoal> CollectionFor(std::string_view shortName) override;

    DeepLevelDirection GetDirection() const override { return DeepLevelDirection::Down; }
    /// Rows to the lowest target still below the window: the greatest y of a shell holding
    /// the target, else 0 when a target is in play, else the greatest y of a target piece;
    /// minus `deepIndex` and 2. 0 when no target piece is left.
    int ChangeDeepIndex() override;

    /// Counts `content` as collected, when the goal still wants pieces: launches its icon at
    /// the counter (the amount drops when it arrives, also when the counter died meanwhile), or
    /// takes one off the amount at once without an icon template or without a counter to aim at.
    void Collect(ISlotContent& content);
    /// The node target of the in-game counter, where icons fly; null without a counter or node.
    engine::Transform* GetNodeTarget() const;
    /// The remaining amount: live target pieces not being destroyed (`toDestroyAllTargets`)
    /// or `count`.
    int Remaining() const;

private:
    void OnPrepareToDestroy(ISlotContent& content);
    /// Launches the icon of `content` at the counter; false when there is no icon template, no
    /// counter to aim at, or the icon cannot be made.
    bool Launch(ISlotContent& content);
    void Arrived();

    engine::EventToken prepareToken = engine::kNoEventToken;
};
