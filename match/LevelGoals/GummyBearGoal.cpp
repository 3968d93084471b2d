/*
 * Shows on a counter how many bear objects are left on the board. The number is not stored:
 * LiveBears counts the live contents of the bear type each time ShowValue runs. GetCurrentCounters
 * keeps the in-game counter in _counter, which CollectionEffect uses both as the aim of the flying
 * icon and as the counter to refresh on arrival. A target preview counts differently, from the big
 * objects listed in the level design.
 */
#include "match/LevelGoals/GummyBearGoal.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/runtime/TypeInfo.h"

#include "board/BigObjectSettings.h"
#include "board/Effects/CollectionEffect.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "match/LevelGoals/GoalCounters.h"
#include "match/UI/TargetCounters/TargetCounter.h"

#include <algorithm>
#include <string>

ENGINE_REGISTER(GummyBearGoal) {
    type.Field("counter", &GummyBearGoal::counter).Field("collectionEffect", &GummyBearGoal::collectionEffect);
}

namespace {

// A null type, as from a failed TypeInfo lookup, matches nothing, so callers need not test it
// first.
bool IsA(const engine::Object& object, const engine::TypeInfo* type) { return type && object.GetType().IsA(*type); }

} // namespace

const engine::TypeInfo* GummyBearGoal::BearType() { return engine::TypeInfo::Find(kBearType); }

int GummyBearGoal::LiveBears() {
    const engine::TypeInfo* bear = BearType();
    if (!bear)
        return 0;
    return static_cast<int>(
        ILiveContent::Count<ILiveContent>([bear](ILiveContent& content) { return IsA(content, bear); }));
}

std::vector<TargetCounter*> GummyBearGoal::GetCurrentCounters(SessionInfo& /*session*/) {
    std::vector<TargetCounter*> result = GoalCounters::MakeList(counter, *this);
    if (!result.empty())
        _counter = result.front();
    return result;
}

std::vector<TargetCounter*> GummyBearGoal::GetPreviewCounters(ILevelGoal* goal, const LevelDesign& design,
                                                              LevelGoalInfo& /*info*/, PreviewType type) {
    std::vector<TargetCounter*> result = GoalCounters::MakeList(counter, *this);
    for (TargetCounter* made : result) {
        switch (type) {
        case PreviewType::Target: {
            const engine::TypeInfo* bear = BearType();
            std::vector<std::string> bearTemplates;
            // The design refers to contents by name, so the names of the bear templates are
            // gathered first and each big object's content name is looked up among them. Three
            // records of which two name a bear template give 2.
            for (ILiveContent* kind : Content::GetTemplateList<ILiveContent>())
                if (IsA(*kind, bear))
                    bearTemplates.push_back(kind->gameObject().GetName());
            int bears = 0;
            for (const std::shared_ptr<BigObjectSettings>& record : *design.bigObjects)
                if (record && record->content &&
                    std::find(bearTemplates.begin(), bearTemplates.end(), record->content->name) != bearTemplates.end())
                    ++bears;
            made->ShowValue(std::to_string(bears));
            break;
        }
        case PreviewType::Complete:
            made->Complete();
            break;
        case PreviewType::Current:
            // Any running goal is asked, of whatever class.
            if (goal)
                goal->ShowValue(*made);
            break;
        }
    }
    return result;
}

void GummyBearGoal::ShowValue(TargetCounter& shown) {
    const int bears = LiveBears();
    if (bears >= 1)
        shown.ShowValue(std::to_string(bears));
    else
        shown.Complete();
}

void GummyBearGoal::CollectionEffect(ISlotContent& /*bear*/, engine::SpriteRenderer& icon) {
    const ::CollectionEffect* flightTemplate = collectionEffect.Get();
    const TargetCounter* aim = _counter.Get();
    engine::Transform* node = aim ? aim->nodeTarget.Get() : nullptr;
    ::CollectionEffect* flight = flightTemplate && node ? Content::Emit<::CollectionEffect>(flightTemplate) : nullptr;
    // With no template or no counter to aim at, nothing flies and Control runs now.
    if (!flight) {
        Control();
        return;
    }
    IEffect::PutUnderBoard(flight->transform());
    flight->transform().ResetLocal();
    flight->transform().SetPosition(icon.transform().position());
    flight->SetTarget(*node);
    flight->Play();
    if (engine::SpriteRenderer* flying = flight->icon.Get()) {
        flying->sprite = icon.sprite;
        flying->transform().SetRotation(icon.transform().rotation());
        // Gives the flying picture the world scale of the original icon, whatever its parents'
        // scale. With a wanted x of 2, a present world x of 0.5 and a local x of 1, the new local
        // x is 1 * 2 / 0.5 = 4. The test below keeps a zero scale from being divided by.
        const engine::Vector3 wanted = icon.transform().lossyScale();
        const engine::Vector3 now = flying->transform().lossyScale();
        const engine::Vector3 local = flying->transform().localScale();
        if (now.x != 0.0f && now.y != 0.0f)
            flying->transform().SetLocalScale({local.x * wanted.x / now.x, local.y * wanted.y / now.y, 1.0f});
    }
    // The goal or its counter may be gone on arrival, so both are tested then. The number shown is
    // counted at that moment and not at launch.
    const engine::Ref<GummyBearGoal> self(this);
    flight->onReach = [self] {
        GummyBearGoal* goal = self.Get();
        if (TargetCounter* shown = goal ? goal->_counter.Get() : nullptr)
            goal->ShowValue(*shown);
    };
    if (ContentAnimator* clips = flight->animator.Get())
        clips->Stop(StrikeEffect::kOnAwake);
}

int GummyBearGoal::GetAssess(Slot& slot) {
    const engine::TypeInfo* dirt = engine::TypeInfo::Find("Dirt");
    // One matching content is enough, so a cell with two gives the same value as a cell with one.
    // If the type lookup finds nothing, the result is 0.
    for (ISlotContent* content : slot.Content())
        if (content && IsA(*content, dirt))
            return kDirtAssess;
    return 0;
}
