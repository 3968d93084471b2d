#include "board/Effects/AnimationEffect.h"

#include "engine/data/FieldCodec.h"

#include "board/Items/Presentation/ContentAnimator.h"

ENGINE_REGISTER(AnimationEffect) {}

void AnimationEffect::Launch() {
    if (!animator)
        Initialize();
    if (ContentAnimator* clips = animator.Get())
        clips->Play(clipName);
}

bool AnimationEffect::IsComplete() {
    const ContentAnimator* clips = animator.Get();
    return !clips || !clips->IsPlaying();
}

void AnimationEffect::OnKill() {
    if (OnDone) {
        // Taken out first: a callback that kills its own effect again must not run twice.
        std::function<void()> done = std::move(OnDone);
        OnDone = nullptr;
        done();
    }
    IEffect::OnKill();
}
