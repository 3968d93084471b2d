#pragma once

#include "engine/runtime/Behaviour.h"

namespace engine {

class GameObject;

/// Settings for a whole subtree of UI, starting at its own object: `alpha` multiplies the
/// alpha of every graphic below (and the alphas of groups above, unless `ignoreParentGroups`),
/// `interactable` false makes every Selectable below non-interactable, and `blocksRaycasts`
/// false lets pointer events pass through every graphic below to what lies behind.
/// A disabled group has no effect.
class CanvasGroup : public Behaviour {
    ENGINE_OBJECT(CanvasGroup, Behaviour)

public:
    CanvasGroup() = default;

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false; // this group's values replace those of the groups above

    /// Whether the enabled groups at and above `go` allow interaction.
    static bool AllowsInteraction(const GameObject& go);
    /// Whether the enabled groups at and above `go` let its graphics receive ray casts.
    static bool BlocksRaycasts(const GameObject& go);
    /// The product of the group alphas at and above `go`.
    static float EffectiveAlpha(const GameObject& go);
};

} // namespace engine
