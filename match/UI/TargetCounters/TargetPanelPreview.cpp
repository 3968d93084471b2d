/*
 * Supplies the inherited panel with counters for the selected level instead of the running game.
 * EmitCounters first collects goals, from the session or from the registered templates depending
 * on the preview type, then pairs each goal with a goal entry of the level and asks it for preview
 * counters. Unlike the base version it does not register the counters with their goals.
 */
#include "match/UI/TargetCounters/TargetPanelPreview.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"

#include "board/LevelDesign.h"
#include "board/LevelGoalInfo.h"
#include "core/Assistants/GameCore/Content.h"
#include "match/LevelGoals/ILevelGoal.h"
#include "match/SessionInfo.h"
#include "match/UI/TargetCounters/TargetCounter.h"

#include <algorithm>
#include <memory>

// "type" names the component in the object format, so the field is written "previewType".
ENGINE_REGISTER(TargetPanelPreview) { type.Field("previewType", &TargetPanelPreview::type); }

std::vector<TargetCounter*> TargetPanelPreview::EmitCounters() {
    std::vector<TargetCounter*> result;
    const std::shared_ptr<LevelDesign> level = LevelDesign::selected;
    // The selected level is needed for Current too, since its entries are what the session's goals
    // are paired with.
    if (!level)
        return result;

    std::vector<ILevelGoal*> goals;
    if (type == PreviewType::Current) {
        if (SessionInfo* session = SessionInfo::current.get())
            for (const engine::Ref<ILevelGoal>& ref : session->GetGoals())
                if (ILevelGoal* goal = ref.Get())
                    goals.push_back(goal);
    } else {
        // Walking the templates rather than the entries adds a template once even if two entries
        // name it; the counters follow the template list's order, not the level's.
        for (ILevelGoal* goalTemplate : Content::GetTemplateList<ILevelGoal>()) {
            const bool named = std::any_of(level->goals.begin(), level->goals.end(),
                                           [goalTemplate](const std::shared_ptr<LevelGoalInfo>& entry) {
                                               // Compares object identity: the entry must refer to
                                               // this very template object.
                                               return entry && entry->type.Get() == &goalTemplate->gameObject();
                                           });
            if (named)
                goals.push_back(goalTemplate);
        }
    }

    for (ILevelGoal* goal : goals) {
        // Goals are matched by EqualContent, not by address, since a session's goal need not be
        // the template object the entry refers to.
        const auto entry =
            std::find_if(level->goals.begin(), level->goals.end(), [goal](const std::shared_ptr<LevelGoalInfo>& info) {
                const ILevelGoal* origin = info ? info->type.Get<ILevelGoal>() : nullptr;
                return origin && goal->EqualContent(origin);
            });
        if (entry == level->goals.end())
            continue;
        // The double dereference is valid because the search accepts only non-null entries.
        for (TargetCounter* counter : goal->GetPreviewCounters(goal, *level, **entry, type))
            if (counter)
                result.push_back(counter);
    }
    return result;
}
