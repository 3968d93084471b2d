/*
 * Runs the common life of an effect: `Play` activates it, calls the derived `Launch` and starts a
 * timer that polls `IsComplete` and kills the effect. `isStarted` is shared by a direct `Play` and
 * the one from `Start`, so whichever comes first launches it. Killing also takes the effect out of
 * the gravity lockers.
 */
#include "board/Effects/IEffect.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/TrailRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/Items/FieldAssistant.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/Items/Presentation/SetSpriteColor.h"

ENGINE_REGISTER(IEffect) { type.Field("killAfterLifetime", &IEffect::killAfterLifetime); }

void IEffect::Initialize() {
    sound = engine::Ref<ContentSound>(GetComponent<ContentSound>());
    animator = engine::Ref<ContentAnimator>(GetComponent<ContentAnimator>());
}

void IEffect::Start() { Play(); }

void IEffect::OnKill() { ISlotContent::RemoveLocker(*this); }

void IEffect::Play() {
    if (isStarted)
        return;
    gameObject().SetActive(true);
    if (engine::TrailRenderer* trail = GetComponent<engine::TrailRenderer>())
        trail->Clear();
    // Set before `Launch`, so a launch that leads back into `Play` returns at the top.
    isStarted = true;
    Launch();
    // `Launch` may already have destroyed the effect, and then no timer is started.
    if (killAfterLifetime && !IsDestroyed())
        StartCoroutine(KillTimer());
    if (!transform().parent())
        PutUnderBoard(transform());
}

void IEffect::PutUnderBoard(engine::Transform& effect) {
    const FieldAssistant* field = FieldAssistant::main.Get();
    // A missing board and a board without a folder end alike: the parent stays unchanged.
    if (engine::Transform* folder = field ? field->sceneFolder.Get() : nullptr)
        effect.SetParent(folder, true);
}

void IEffect::Repaint(ItemColor color) {
    for (SetSpriteColor* painter : gameObject().GetComponentsInChildren<SetSpriteColor>(true))
        painter->SetColor(color, false);
}

engine::Routine IEffect::KillTimer() {
    // The routine belongs to the effect: it stops with it, so `this` stays valid across yields.
    while (!IsComplete())
        co_yield engine::Yield();
    // An effect that is complete at the first check gets here without a yield.
    Kill();
}
