/*
 * Adds falling to the sandwich block by running the shared motion routine beside the inherited
 * layer handling, and answers a landing with a clip and a sound.
 */
#include "board/DLC/Sandwich/SandwichEx.h"

#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"

ENGINE_REGISTER(SandwichEx) {}

void SandwichEx::Initialize() {
    // The base goes first, so the destruction listener is in place before the motion starts.
    Sandwich::Initialize();
    StartCoroutine(FallingBody::Motion(engine::Ref<ISlotContent>(*this)));
}

void SandwichEx::OnLand() {
    if (ContentAnimator* clips = animator.Get())
        clips->Play("Landing");
    if (ContentSound* sounds = sound.Get(); sounds && isActiveContent())
        sounds->Play("Landing");
}
