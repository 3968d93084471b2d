/*
 * Drives one goal's counter: its value labels, its ingredient icon and its completion. SetGoal
 * ties the counter to a goal, ShowValue then writes each new value, and Complete ends the display.
 * The ingredient kind is kept in the IngredientId field, and the icon is chosen from that field on
 * SetGoal with a kind and again on each ShowValue.
 */
#include "match/UI/TargetCounters/TargetCounter.h"

#include "engine/base/Log.h"
#include "engine/base/TextCase.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "board/Items/Presentation/ContentAnimator.h"
#include "match/LevelGoals/ILevelGoal.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

ENGINE_REGISTER(TargetCounter) {
    type.Field("BoosterCounter", &TargetCounter::BoosterCounter)
        .Field("counter", &TargetCounter::counter)
        .Field("nodeTarget", &TargetCounter::nodeTarget)
        .Field("IngredientId", &TargetCounter::IngredientId)
        .Field("IngredientSprites", &TargetCounter::IngredientSprites);
}

namespace {} // namespace

void TargetCounter::Awake() {
    animator = GetComponent<ContentAnimator>();
    // Only lowers the limit: 72 becomes 50, while 40 stays 40.
    if (engine::Text* label = counter.Get())
        label->SetResizeTextMaxSize(std::min(label->resizeTextMaxSize(), kMaxFontSize));
}

void TargetCounter::SetGoal(ILevelGoal& goal) { mode = goal; }

void TargetCounter::SetGoal(ILevelGoal& goal, ::IngredientId iId) {
    mode = goal;
    // Must be stored before the next call, which reads the field and ignores its argument.
    IngredientId = iId;
    SetupIngredientSprite(iId);
}

void TargetCounter::ShowValue(const std::string& value, ::IngredientId /*iId*/) {
    if (engine::Text* label = counter.Get())
        label->SetText(value);
    if (engine::Text* booster = BoosterCounter.Get())
        booster->SetText("X" + value);
    SetupIngredientSprite(IngredientId);
}

void TargetCounter::Complete() {
    // TargetPanel::Place reads this flag and deactivates a counter that is already complete when
    // it is placed.
    complete = true;
    if (engine::Text* label = counter.Get())
        label->gameObject().SetActive(false);
    if (ContentAnimator* clips = animator.Get())
        clips->Play(kCompleteClip);
}

void TargetCounter::SetupIngredientSprite(::IngredientId /*iId*/) {
    if (IngredientId == ::IngredientId::None)
        return;
    const std::string kind = kIngredientIdTable.ToString(IngredientId);
    // Failures end here, so a wrongly built icon does not stop ShowValue's caller, whose label
    // text is already set.
    try {
        const std::string wanted = engine::LowerCase(kind);
        // The first match in list order wins, so order matters when one kind's name is part of
        // another's: a kind "Nut" would take "icon_peanut" if that came before "icon_nut".
        const auto found =
            std::find_if(IngredientSprites.begin(), IngredientSprites.end(), [&](const std::string& sprite) {
                return engine::LowerCase(sprite).find(wanted) != std::string::npos;
            });
        // Tested before the child lookup, so a counter without a fitting sprite needs no icon
        // child.
        if (found == IngredientSprites.end())
            return;
        engine::Transform* icon = transform().Find(kIconChild);
        if (!icon)
            throw std::runtime_error(std::string("no child \"") + kIconChild + "\" under " + gameObject().GetName());
        engine::Image* image = icon->gameObject().GetComponent<engine::Image>();
        if (!image)
            throw std::runtime_error(std::string("the child \"") + kIconChild + "\" has no Image");
        image->SetSprite(*found);
    } catch (const std::exception& failure) {
        engine::Log::Error("Failed to set ingredient target Icon for " + kind + "\n" + failure.what());
    }
}
