/*
 * Fills a panel with goal counters each time it is enabled. Fill clears the old children, gets the
 * new counters from EmitCounters and hands each to Place, which resets its transform and picks the
 * label to show. EmitCounters also registers the counters with their goals, so values arrive from
 * the goals afterwards and not from this panel.
 */
#include "match/UI/TargetCounters/TargetPanel.h"

#include "engine/base/Math.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Text.h"

#include "match/LevelGoals/ILevelGoal.h"
#include "match/SessionInfo.h"
#include "match/UI/TargetCounters/TargetCounter.h"

ENGINE_REGISTER(TargetPanel) { type.Field("isBoosterPanel", &TargetPanel::isBoosterPanel); }

void TargetPanel::OnEnable() { Fill(); }

void TargetPanel::Fill() {
    engine::Transform& panel = transform();
    // Children are gathered before the first is destroyed, so the walk by index does not depend on
    // when Destroy changes the child list.
    std::vector<engine::GameObject*> old;
    for (int i = 0; i < panel.childCount(); ++i)
        old.push_back(&panel.GetChild(i).gameObject());
    for (engine::GameObject* child : old)
        engine::Destroy(*child);
    // EmitCounters is virtual: TargetPanelPreview replaces the source of the counters and keeps
    // the clearing and placing. It runs after the old children were listed, so new counters are
    // not among those destroyed.
    for (TargetCounter* counter : EmitCounters())
        if (counter)
            Place(*counter);
}

void TargetPanel::Place(TargetCounter& counter) {
    engine::Transform& placed = counter.transform();
    // The parent comes first because the position and scale set next are relative to it.
    placed.SetParent(&transform(), false);
    placed.SetLocalPosition({0.0f, 0.0f, 0.0f});
    placed.SetLocalScale({1.0f, 1.0f, 1.0f});
    // Returns before the label choice, so a finished counter's labels stay as they were.
    if (counter.complete) {
        counter.gameObject().SetActive(false);
        return;
    }
    engine::Text* booster = counter.BoosterCounter.Get();
    engine::Text* value = counter.counter.Get();
    if (isBoosterPanel) {
        if (booster)
            booster->gameObject().SetActive(true);
        if (value)
            value->gameObject().SetActive(false);
    } else {
        if (booster)
            booster->gameObject().SetActive(false);
        if (value) {
            value->gameObject().SetActive(true);
            value->SetColor(engine::Color{kLabelRed, kLabelGreen, kLabelBlue, 1.0f});
        }
    }
}

std::vector<TargetCounter*> TargetPanel::EmitCounters() {
    std::vector<TargetCounter*> result;
    SessionInfo* session = SessionInfo::current.get();
    if (!session)
        return result;
    // A goal's counters may be made while the list is read: walk a copy.
    const std::vector<engine::Ref<ILevelGoal>> goals = session->GetGoals();
    for (const engine::Ref<ILevelGoal>& ref : goals) {
        ILevelGoal* goal = ref.Get();
        if (!goal)
            continue;
        for (TargetCounter* counter : goal->GetCurrentCounters(*session)) {
            if (!counter)
                continue;
            // Registration comes before ForceUpdateCounters below, so that update reaches the new
            // counters and gives them their first values.
            goal->SubsribeToUpdate(*counter);
            result.push_back(counter);
        }
        goal->ForceUpdateCounters();
    }
    return result;
}
