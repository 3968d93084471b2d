/*
 * Keeps a goal's counter widgets in step with its progress. `Initialize` hooks `Control` to the
 * event the subclass names, and each raise redraws the unfinished counters through the subclass's
 * `ShowValue`, until completion or `OnKill` unhooks it. A subclass that names no event has to call
 * `Control` itself whenever its amount changes.
 */
#include "match/LevelGoals/ILevelGoal.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeInfo.h"

#include "board/Items/Presentation/ContentSound.h"
#include "core/Assistants/GameCore/Utils.h"
#include "match/UI/TargetCounters/TargetCounter.h"

#include <algorithm>

ENGINE_REGISTER(ILevelGoal) {}

void ILevelGoal::Initialize() {
    ILiveContent::Initialize();
    sound = gameObject().GetComponent<ContentSound>();
    control = GetControlEvent();
    // The token test keeps a repeated `Initialize` from adding a second listener, which would
    // redraw everything twice per raise.
    if (control && controlToken == engine::kNoEventToken)
        controlToken = control->Add(engine::Ref<engine::Object>(this), [this] { Control(); });
}

void ILevelGoal::OnKill() {
    if (control)
        control->Remove(controlToken);
    controlToken = engine::kNoEventToken;
}

void ILevelGoal::SetInfo(LevelGoalInfo& /*info*/, SessionInfo& /*session*/) {}

void ILevelGoal::Serialize(pugi::xml_node& /*xml*/) const {}

void ILevelGoal::Deserialize(const pugi::xml_node& /*xml*/, LevelGoalInfo& /*info*/) {}

std::optional<BoardSession::CollectionGoal> ILevelGoal::CollectionFor(std::string_view /*shortName*/) {
    return std::nullopt;
}

void ILevelGoal::SubsribeToUpdate(TargetCounter& counter) { counters.emplace_back(counter); }

void ILevelGoal::Control() {
    counters.erase(std::remove_if(counters.begin(), counters.end(),
                                  [](const engine::Ref<TargetCounter>& c) { return !c.IsValid(); }),
                   counters.end());
    // ShowValue may complete a counter; walk a copy so the list may change under it.
    const std::vector<engine::Ref<TargetCounter>> shown = counters;
    for (const engine::Ref<TargetCounter>& ref : shown)
        if (TargetCounter* counter = ref.Get(); counter && !counter->complete)
            ShowValue(*counter);
    // Tested after the loop, so the raise that completes the goal still draws the final state
    // before listening stops.
    if (IsComplete() && control) {
        control->Remove(controlToken);
        controlToken = engine::kNoEventToken;
    }
}

std::string ILevelGoal::GetName(const engine::TypeInfo& type) {
    // The base passes `IsA` on itself, hence the separate test that gives it "" too.
    if (!type.IsA(ILevelGoal::StaticType()) || &type == &ILevelGoal::StaticType())
        return "";
    return Tavrik::GameCore::Utils::NameFormat(type.GetName(), "", postfix, true);
}
