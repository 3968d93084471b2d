/*
 * Picks one of the inner boosters at initialisation and forwards the run and the first message to
 * it. `Initialize` must therefore come before `Logic` and `FirstMessage`, which otherwise fall
 * back to a warning and the surprise's own message. The inner copy lives under this object and is
 * killed with it.
 */
#include "match/Features/Boosters/Surprise/SurpriseBooster.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "core/Assistants/GameCore/Content.h"
#include "match/Features/Boosters/BoosterPanel.h"

#include <stdexcept>
#include <string>

ENGINE_REGISTER(SurpriseBooster) { type.Field("boostersInside", &SurpriseBooster::boostersInside); }

void SurpriseBooster::Initialize() {
    IBooster::Initialize();
    // The assistant initialises the copy once more after making it: the choice is made once.
    if (chosen)
        return;
    // Set before the choice is tried, so a failed attempt is not repeated and `logic` stays null.
    chosen = true;
    std::vector<const ISingleUseBooster*> valid;
    // Empty references, the surprise itself and boosters the panel does not validate are left out;
    // the rest have equal chances.
    for (const engine::Ref<ISingleUseBooster>& ref : boostersInside)
        if (const ISingleUseBooster* inside = ref.Get(); inside && inside != this && BoosterPanel::Validate(*inside))
            valid.push_back(inside);
    if (valid.empty())
        return;
    const ISingleUseBooster* pick =
        valid[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(valid.size())))];
    ISingleUseBooster* inner = nullptr;
    try {
        inner = Content::Emit<ISingleUseBooster>(pick);
    } catch (const std::invalid_argument& error) {
        engine::Log::Error(std::string("SurpriseBooster: the booster inside could not be made: ") + error.what());
    }
    if (!inner)
        return;
    inner->transform().SetParent(&transform(), false);
    inner->transform().ResetLocal();
    logic = engine::Ref<ISingleUseBooster>(*inner);
}

void SurpriseBooster::OnKill() {
    // The check keeps an inner booster that was already killed from being killed twice.
    if (ISingleUseBooster* inner = logic.Get(); inner && !inner->IsKilled())
        inner->Kill();
    IBooster::OnKill();
}

engine::Routine SurpriseBooster::Logic() {
    if (ISingleUseBooster* inner = logic.Get())
        return inner->Logic();
    engine::Log::Warning(kNoChoice);
    return {};
}

std::string SurpriseBooster::FirstMessage() const {
    if (const ISingleUseBooster* inner = logic.Get())
        return inner->FirstMessage();
    return IBooster::FirstMessage();
}

bool SurpriseBooster::ConsumesItem() const { return logic.IsValid(); }
