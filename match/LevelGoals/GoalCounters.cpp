/*
 * Copies a goal's counter template and ties the copy to that goal, with MakeList wrapping the
 * result so that callers can loop over it without a null test.
 */
#include "match/LevelGoals/GoalCounters.h"

#include "engine/base/Log.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/GameObject.h"

#include "match/LevelGoals/ILevelGoal.h"
#include "match/UI/TargetCounters/TargetCounter.h"

TargetCounter* GoalCounters::Make(const engine::Ref<TargetCounter>& counterTemplate, ILevelGoal& goal) {
    const TargetCounter* original = counterTemplate.Get();
    if (!original) {
        engine::Log::Error("The goal " + goal.gameObject().GetName() + " has no counter template");
        return nullptr;
    }
    TargetCounter& copy = engine::Instantiate(*original);
    copy.SetGoal(goal);
    return &copy;
}

std::vector<TargetCounter*> GoalCounters::MakeList(const engine::Ref<TargetCounter>& counterTemplate,
                                                   ILevelGoal& goal) {
    std::vector<TargetCounter*> result;
    // A failed Make adds nothing, so the list holds one counter or none, but no null.
    if (TargetCounter* made = Make(counterTemplate, goal))
        result.push_back(made);
    return result;
}
