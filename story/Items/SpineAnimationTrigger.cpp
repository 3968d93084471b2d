/*
 * Drives track 0 of a skeleton player from three configured states and a saved flag. `Start` picks
 * the state to show, while `OnEnable` and outside callers go through `PlayAnimation`. The flag's
 * key is built from `ParentId`, which must be set before the flag is read.
 */
#include "story/Items/SpineAnimationTrigger.h"

#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"

#include "story/Items/ItemStoryProgress.h"

ENGINE_REGISTER(SpineAnimationTrigger) {
    type.Field("skeletonAnimation", &SpineAnimationTrigger::skeletonAnimation)
        .Field("Independant", &SpineAnimationTrigger::Independant)
        .Field("GoesToLoop", &SpineAnimationTrigger::GoesToLoop)
        .Field("initialState", &SpineAnimationTrigger::initialState)
        .Field("animState", &SpineAnimationTrigger::animState)
        .Field("animStateAfter", &SpineAnimationTrigger::animStateAfter)
        .Field("ParentId", &SpineAnimationTrigger::ParentId);
    type.Method("PlayAnimation", &SpineAnimationTrigger::PlayAnimation);
}

namespace {

using State = SpineAnimationTrigger::ZLTAnimState;

std::string NameOf(State state) { return kZLTAnimStateTable.ToString(state); }

} // namespace

engine::SkeletonAnimation* SpineAnimationTrigger::Skeleton() {
    if (engine::SkeletonAnimation* set = skeletonAnimation.Get())
        return set;
    engine::SkeletonAnimation* found = GetComponentInChildren<engine::SkeletonAnimation>(true);
    // Storing the result means the search is repeated only while no player is known.
    skeletonAnimation = found;
    return found;
}

std::string SpineAnimationTrigger::GetAnimId() const {
    // With `ParentId` "sofa2" on an object named "door", this gives "sofa2" when independent and
    // "sofa2door" otherwise.
    return Independant ? ParentId : ParentId + gameObject().GetName();
}

void SpineAnimationTrigger::Start() {
    engine::SkeletonAnimation* skeleton = Skeleton();
    if (!skeleton || initialState == State::none)
        return;
    if (!ItemStoryProgress::GetItemAnimPlayed(GetAnimId())) {
        if (Independant)
            PlayAnimation();
        else
            skeleton->state().SetAnimation(0, NameOf(initialState), false);
        return;
    }
    // Tries the latest state first: with `animStateAfter` none and `animState` idle, idle is
    // shown. Only `loop` repeats.
    for (State shown : {animStateAfter, animState, initialState})
        if (shown != State::none) {
            skeleton->state().SetAnimation(0, NameOf(shown), shown == State::loop);
            return;
        }
}

void SpineAnimationTrigger::OnEnable() { PlayAnimation(); }

void SpineAnimationTrigger::PlayAnimation() {
    engine::SkeletonAnimation* skeleton = Skeleton();
    if (!skeleton)
        return;
    // The other triggers skip this test and replay on every call, whatever their flag says.
    if (Independant && (!ItemStoryProgress::HasController() || ItemStoryProgress::GetItemAnimPlayed(GetAnimId())))
        return;
    if (animState == State::none)
        return;
    const std::string played = NameOf(animState);
    engine::Log::Info(played);
    // Must come before the queued state, because setting an animation replaces what the track
    // holds, including its queue.
    skeleton->state().SetAnimation(0, played, animState == State::loop);
    if (animStateAfter != State::none)
        skeleton->state().AddAnimation(0, NameOf(animStateAfter), animStateAfter == State::loop, 0.0f);
}
