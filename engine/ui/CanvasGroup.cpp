/*
 * Registers the CanvasGroup fields and answers, for a single object, what the groups at and above
 * it add up to. The three queries share Fold, which climbs the parents on each call and keeps no
 * cached result.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/anim/AnimationProperties.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"

namespace engine {

ENGINE_REGISTER(CanvasGroup) {
    type.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// The constant exists so that its initializer runs the registration during static initialization.
const bool alphaAnimated = [] {
    AnimationProperties::Register("CanvasGroup", "alpha",
                                  [](Component& c, float v) { static_cast<CanvasGroup&>(c).alpha = v; });
    return true;
}();
} // namespace

namespace {

// Folds `take` over the enabled groups from `go` upwards until a group ignores its parents.
template <class T, class Fn>
T Fold(const GameObject& go, T start, Fn take) {
    // All enabled groups on an object count before the climb stops, including the one that ignores
    // its parents. Alphas 0.5 here, 0.8 on an ignoring parent and 0.1 above that give 0.5 * 0.8 =
    // 0.4.
    T value = start;
    for (const GameObject* at = &go; at; at = at->Parent()) {
        bool stop = false;
        for (const CanvasGroup* g : at->GetComponents<CanvasGroup>()) {
            if (!g->enabled())
                continue;
            value = take(value, *g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop)
            break;
    }
    return value;
}

} // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
    return Fold(go, true, [](bool v, const CanvasGroup& g) { return v && g.interactable; });
}

bool CanvasGroup::BlocksRaycasts(const GameObject& go) {
    return Fold(go, true, [](bool v, const CanvasGroup& g) { return v && g.blocksRaycasts; });
}

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
    return Fold(go, 1.0f, [](float v, const CanvasGroup& g) { return v * g.alpha; });
}

} // namespace engine
