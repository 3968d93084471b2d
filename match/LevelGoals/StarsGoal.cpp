/*
 * Compares the session's score with the level's third star score and shows how many stars are
 * missing. Nothing is stored here: `IsComplete` and `ShowValue` read the current session on each
 * call. The star event drives the inherited `Control`, which redraws the counters and stops
 * listening once the third star's score is reached.
 */
#include "match/LevelGoals/StarsGoal.h"

#include "engine/data/FieldCodec.h"

#include "board/Items/IDestroyable.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/Project.h"
#include "match/LevelGoals/GoalCounters.h"
#include "match/SessionInfo.h"
#include "match/UI/TargetCounters/TargetCounter.h"

#include <string>

ENGINE_REGISTER(StarsGoal) { type.Field("counter", &StarsGoal::counter); }

bool StarsGoal::IsComplete() {
    const SessionInfo* session = SessionInfo::current.get();
    if (!session)
        return false;
    // A session without a design counts as not complete, as does having no session.
    const std::shared_ptr<LevelDesign> level = session->design();
    return level && session->GetScore() >= level->thirdStarScore;
}

engine::Event<>* StarsGoal::GetControlEvent() { return &Project::onReachedTheStar; }

std::vector<TargetCounter*> StarsGoal::GetCurrentCounters(SessionInfo& /*session*/) {
    return GoalCounters::MakeList(counter, *this);
}

std::vector<TargetCounter*> StarsGoal::GetPreviewCounters(ILevelGoal* goal, const LevelDesign& /*design*/,
                                                          LevelGoalInfo& /*info*/, PreviewType type) {
    std::vector<TargetCounter*> result = GoalCounters::MakeList(counter, *this);
    for (TargetCounter* made : result) {
        switch (type) {
        case PreviewType::Target:
            made->ShowValue(kAllStars);
            break;
        case PreviewType::Complete:
            made->Complete();
            break;
        case PreviewType::Current:
            // A null `goal` or one of another class fails the cast, and the counter stays as it
            // was made.
            if (auto* running = dynamic_cast<StarsGoal*>(goal))
                running->ShowValue(*made);
            break;
        }
    }
    return result;
}

void StarsGoal::ShowValue(TargetCounter& shown) {
    if (IsComplete()) {
        shown.Complete();
        return;
    }
    const SessionInfo* session = SessionInfo::current.get();
    // With one star reached during play the counter shows "2". Completion was handled above by
    // score, so the finished state doesn't depend on the star count.
    if (session && session->isPlaying())
        shown.ShowValue(std::to_string(3 - session->GetStarCount()));
    else
        shown.ShowValue(kAllStars);
}

int StarsGoal::GetAssess(Slot& slot) {
    int sum = 0;
    // Null contents and those that aren't destroyable add nothing; rewards of 10 and 20 in one
    // cell give 30.
    for (ISlotContent* content : slot.Content())
        if (IDestroyable* destroyable = content ? content->destroyable() : nullptr)
            sum += destroyable->destroyReward();
    return sum;
}
