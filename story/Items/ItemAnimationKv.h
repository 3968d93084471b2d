#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/TypeInfo.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class Component;
} // namespace engine

class SpineAnimationTrigger;

/// One triggerable animation of a renovation item, held in lists.
struct ItemAnimationKv {
    ENGINE_STRUCT(ItemAnimationKv)

    std::string Key; // the animation's name
    engine::Ref<engine::Animator> animator;
    engine::Ref<SpineAnimationTrigger> spineAnimator;
    std::string RemoteTrigger; // `Key` of a sibling animation that must also have been played
    bool DestroyAuto = false;  // remove the animation's object once triggered
    float DestroyTime = 10.0f; // seconds of game time before that removal
    bool Disabled = false;     // played and switched off

    /// `spineAnimator` when set, else `animator`; null when neither is. Valid for the current call.
    engine::Component* Value() const;
    /// The first of `siblings` whose `Key` equals `RemoteTrigger`; null when none. Valid while
    /// `siblings` is unchanged.
    const ItemAnimationKv* RemoteTriggeringAnim(const std::vector<ItemAnimationKv>& siblings) const;
};
