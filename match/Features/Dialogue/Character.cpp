/*
 * Shows and hides a portrait and keeps at most one of its pose objects on. `FindPoses` gathers the
 * poses and the animator first; `SetPose` and the two routines work from those handles. Without an
 * animator the routines only switch the object.
 */
#include "match/Features/Dialogue/Character.h"

#include "engine/runtime/GameObject.h"

#include "board/Items/Presentation/ContentAnimator.h"
#include "match/Features/Dialogue/CharacterPose.h"

ENGINE_REGISTER(Character) {}

void Character::FindPoses() {
    animator = gameObject().GetComponent<ContentAnimator>();
    poses.clear();
    for (CharacterPose* pose : gameObject().GetComponentsInChildren<CharacterPose>(true)) {
        poses.emplace_back(*pose);
        // Inactive children are searched too, so poses switched off here are found again by a
        // later call.
        pose->gameObject().SetActive(false);
    }
    currentPose = nullptr;
}

void Character::SetPose(std::string_view pose) {
    currentPose = nullptr;
    for (const engine::Ref<CharacterPose>& ref : poses)
        if (CharacterPose* p = ref.Get(); p && !currentPose && p->gameObject().GetName() == pose)
            currentPose = ref;
    // A second pass sets every live pose, so the old one goes off; with no match all go off.
    for (const engine::Ref<CharacterPose>& ref : poses)
        if (CharacterPose* p = ref.Get())
            p->gameObject().SetActive(ref == currentPose);
}

// Both routines run on the script's object, not the portrait's: the portrait may die while one
// waits, so after a wait only the handle is trusted.
engine::Routine Character::Show() {
    gameObject().SetActive(true);
    if (ContentAnimator* player = animator.Get())
        co_yield engine::Yield(player->PlayAndWait("Show"));
}

engine::Routine Character::Hide() {
    // The handle lives in the routine itself and stays readable after the portrait is gone, unlike
    // `this`.
    const engine::Ref<Character> self(*this);
    if (ContentAnimator* player = animator.Get())
        co_yield engine::Yield(player->PlayAndWait("Hide"));
    if (Character* me = self.Get())
        me->gameObject().SetActive(false);
}

bool Character::IsAnimating() const {
    const ContentAnimator* player = animator.Get();
    return player && player->IsPlaying();
}
