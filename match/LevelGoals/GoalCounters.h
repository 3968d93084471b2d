#pragma once

#include "engine/runtime/Ref.h"

#include <vector>

class ILevelGoal;
class TargetCounter;

/// Making a goal's counter widgets from its counter template.
struct GoalCounters {
    /// A new copy of `counterTemplate` (at the scene root) showing `goal`; null, with a logged
    /// error naming the goal, when the template is missing. Valid for the current call.
    static TargetCounter* Make(const engine::Ref<TargetCounter>& counterTemplate, ILevelGoal& goal);
    /// `Make` as a list: empty when no counter could be made.
    static std::vector<TargetCounter*> MakeList(const engine::Ref<TargetCounter>& counterTemplate, ILevelGoal& goal);
};
