#pragma once

#include "engine/runtime/Ref.h"

#include "match/LevelGoals/ILevelGoal.h"

/// Reach the level's third star score. The counter shows the stars still missing while the
/// session plays ("3" before), and refreshes on every star reached.
class StarsGoal : public ILevelGoal {
    ENGINE_OBJECT(StarsGoal, ILevelGoal)

public:
    StarsGoal() = default;

    engine::Ref<TargetCounter> counter; // the counter template (template data)

    /// A current session exists and its score reaches the third star score.
    bool IsComplete() override;
    bool IsFailed() override { return false; }
    /// `Project::onReachedTheStar`.
    engine::Event<>* GetControlEvent() override;
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const LevelDesign& design, LevelGoalInfo& info,
                                                   PreviewType type) override;
    void ShowValue(TargetCounter& counter) override;
    /// The destroy rewards of every destroyable content of the cell.
    int GetAssess(Slot& slot) override;

    static constexpr const char* kAllStars = "3";
};
