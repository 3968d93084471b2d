#include "match/UI/TargetCounters/TargetCounter.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Text.h"

#include "board/Items/Presentation/ContentAnimator.h"
#include "match/LevelGoals/ILevelGoal.h"

ENGINE_REGISTER(TargetCounter) {
    type.Field("BoosterCounter", &TargetCounter::BoosterCounter)
        .Field("counter", &TargetCounter::counter)
        .Field("nodeTarget", &TargetCounter::nodeTarget);
}

void TargetCounter::Awake() { animator = gameObject().GetComponent<ContentAnimator>(); }

void TargetCounter::SetGoal(ILevelGoal& goal) { mode = goal; }

void TargetCounter::ShowValue(const std::string& value) {
    if (engine::Text* label = counter.Get())
        label->SetText(value);
    if (engine::Text* label = BoosterCounter.Get())
        label->SetText("X" + value);
}

void TargetCounter::Complete() {
    complete = true;
    if (engine::Text* label = counter.Get())
        label->gameObject().SetActive(false);
    if (ContentAnimator* clips = animator.Get())
        clips->Play("Complete");
}
