/*
 * Chooses the component that stands for an animation, the spine trigger first, and finds the
 * sibling that the animation depends on by key.
 */
#include "story/Items/ItemAnimationKv.h"

#include "engine/anim/Animator.h"
#include "engine/data/FieldCodec.h"

#include "story/Items/SpineAnimationTrigger.h"

ENGINE_STRUCT_REGISTER(ItemAnimationKv) {
    type.Field("Key", &ItemAnimationKv::Key)
        .Field("animator", &ItemAnimationKv::animator)
        .Field("spineAnimator", &ItemAnimationKv::spineAnimator)
        .Field("RemoteTrigger", &ItemAnimationKv::RemoteTrigger)
        .Field("DestroyAuto", &ItemAnimationKv::DestroyAuto)
        .Field("DestroyTime", &ItemAnimationKv::DestroyTime)
        .Field("Disabled", &ItemAnimationKv::Disabled);
}

engine::Component* ItemAnimationKv::Value() const {
    if (SpineAnimationTrigger* spine = spineAnimator.Get())
        return spine;
    return animator.Get();
}

const ItemAnimationKv* ItemAnimationKv::RemoteTriggeringAnim(const std::vector<ItemAnimationKv>& siblings) const {
    // The match is exact and the first hit wins. An unset `RemoteTrigger` has no special case, so
    // it finds nothing unless a sibling's `Key` is empty too.
    for (const ItemAnimationKv& sibling : siblings)
        if (sibling.Key == RemoteTrigger)
            return &sibling;
    return nullptr;
}
