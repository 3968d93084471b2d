/*
 * Marks the graphic dirty in each late update in which the direct parent is animating, and does
 * nothing in the others. The parent is asked anew every frame, so no state has to be reset when an
 * animation stops.
 */
#include "core/UI/UIAnimationIssue.h"

#include "engine/anim/Animation.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Graphic.h"

#include "core/UI/CPanel.h"

ENGINE_REGISTER(UIAnimationIssue) {
    type.Field("vertices", &UIAnimationIssue::vertices)
        .Field("layout", &UIAnimationIssue::layout)
        .Field("material", &UIAnimationIssue::material);
}

bool UIAnimationIssue::ParentAnimates() const {
    const engine::Transform* parent = transform().parent();
    if (!parent)
        return false;
    // An Animation that is present but idle does not settle the matter: the parent's CPanel is
    // still asked, as it can be playing by itself.
    if (const auto* animation = parent->GetComponent<engine::Animation>(); animation && animation->isPlaying())
        return true;
    const auto* panel = parent->GetComponent<CPanel>();
    return panel && panel->isPlaying();
}

void UIAnimationIssue::LateUpdate() {
    auto* graphic = GetComponent<engine::Graphic>();
    if (!graphic || !ParentAnimates())
        return;
    if (vertices)
        graphic->SetVerticesDirty();
    if (layout)
        graphic->SetLayoutDirty();
    if (material)
        graphic->SetMaterialDirty();
}
